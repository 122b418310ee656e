// The file stream opens regular files only: a FIFO, a directory or a device
// ends at once in an error naming the path instead of blocking or reading
// without end.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "pg_stream.h"
#include "support/test_support.h"

TEST(FileStream, OpensRegularFilesOnly) {
  vt::TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("pipe.jpg").c_str(), 0600), 0);
  { TFileStream regular(dir.File("plain.bmp"), TFileMode::Create); }
  struct TCase {
    std::string path;
    TFileMode mode;
    std::string reason;  // empty: opens
  };
  const TCase cases[] = {
      {dir.File("pipe.jpg"), TFileMode::OpenRead, "Not a regular file"},
      {dir.File("pipe.jpg"), TFileMode::Create, "Not a regular file"},
      {dir.File("pipe.jpg"), TFileMode::OpenReadWrite, "Not a regular file"},
      {dir.Path().string(), TFileMode::OpenRead, "Is a directory"},
      {dir.Path().string(), TFileMode::Create, "Is a directory"},
      {"/dev/null", TFileMode::OpenRead, "Not a regular file"},
      {"/dev/zero", TFileMode::OpenRead, "Not a regular file"},
      {dir.File("missing.png"), TFileMode::OpenRead, "No such file or directory"},
      {dir.File("plain.bmp"), TFileMode::OpenRead, ""},
      {dir.File("plain.bmp"), TFileMode::OpenReadWrite, ""},
      {dir.File("new.bmp"), TFileMode::Create, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.path + " mode " + std::to_string(static_cast<int>(c.mode)));
    try {
      TFileStream s(c.path, c.mode);
      EXPECT_EQ(c.reason, "") << "opened";
    } catch (const EFileOpenError& e) {
      EXPECT_EQ(e.Reason(), c.reason);
      EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + c.path + "\". " + c.reason);
    }
  }
  // The FIFO was not replaced by a file.
  struct stat st;
  ASSERT_EQ(stat(dir.File("pipe.jpg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(FileStream, CheckRegularFileAcceptsFilesAndMissingPaths) {
  vt::TempDir dir;
  { TFileStream regular(dir.File("a.png"), TFileMode::Create); }
  EXPECT_NO_THROW(CheckRegularFile(dir.File("a.png")));
  EXPECT_NO_THROW(CheckRegularFile(dir.File("absent.png")));
  EXPECT_THROW(CheckRegularFile(dir.Path().string()), EFileOpenError);
}
