// Helpers shared by the test programs: the public image suites and temporary folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vt {

struct ManifestEntry {
  std::string suite, path, format;
  long long size = 0;
  std::string expected, note;
  std::filesystem::path FullPath() const;
};

// ../shared/testimages beside the source tree (or VISTAMO_TEST_IMAGES).
std::filesystem::path TestImagesDir();
bool HaveTestImages();
// All lines of MANIFEST.tsv (empty when the suites are absent).
const std::vector<ManifestEntry>& Manifest();

// A fresh temporary folder removed when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return fPath; }
  std::string File(const std::string& name) const { return (fPath / name).string(); }

 private:
  std::filesystem::path fPath;
};

// Runs a command (argv form, no shell); returns the exit status and captures
// standard output. Used to make reference pixels with independent decoders.
int RunCommand(const std::vector<std::string>& argv, std::string* output = nullptr);
// The same, also capturing standard error.
int RunCommand(const std::vector<std::string>& argv, std::string* output, std::string* errors);
bool HaveProgram(const std::string& name);

}  // namespace vt

// Skips the current test with a clear message when the image suites are absent.
#define VT_REQUIRE_TEST_IMAGES()                                                              \
  do {                                                                                        \
    if (!vt::HaveTestImages()) GTEST_SKIP() << "public test images not found at "            \
                                            << vt::TestImagesDir() << " (../shared absent)"; \
  } while (0)
