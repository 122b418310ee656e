// Loading and saving a TPixelGraphic: files, streams, form data and the
// packed DIB of the clipboard.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "file_format.h"
#include "formats/bmp.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

// ---------------------------------------------------------------- loading

void TPixelGraphic::LoadFromFile(const std::string& fileName) { LoadFromFileIndexed(fileName, 0); }

void TPixelGraphic::LoadFromFileIndexed(const std::string& fileName, int index) {
  TFileStream stream(fileName, TFileMode::OpenRead);
  LoadFromStreamExt(stream, LowerExtensionOf(fileName), index);
}

void TPixelGraphic::LoadFromStream(TStream& stream) { LoadFromStreamExt(stream, "", 0); }

void TPixelGraphic::LoadFromStreamExt(TStream& stream, const std::string& ext, int index) {
  BeginUpdate();
  try {
    SetSize(0, 0, cr24Bit);
    Gamma = DisplayGamma;
    TFileFormatReader* reader = FindReader(stream, ext);
    if (!reader) throw EPGUnknownFileFormat(EngineMessage(6));
    reader->Read(stream, *this, index);
    ApplyGammaCorrection();
    IdentifyPalette();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ----------------------------------------------------------------- saving

namespace {

// A file written under a unique temporary name beside its target and moved
// over the target only when complete, so a failed save never touches an
// existing file and leaves nothing behind for a new one.
class TAtomicFile {
 public:
  explicit TAtomicFile(const std::string& target) {
    namespace fs = std::filesystem;
    fs::path path(target);
    // Replace the file a symbolic link points to, not the link.
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
      const fs::path resolved = fs::weakly_canonical(path, ec);
      if (!ec) path = resolved;
    }
    fTarget = path.string();
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string pattern = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw EStreamError("Cannot create file \"" + target + "\". " + std::strerror(errno));
    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones (0666 less the umask) instead of mkstemp's 0600.
    struct stat st;
    mode_t mode;
    if (stat(fTarget.c_str(), &st) == 0) {
      mode = st.st_mode & 07777;
    } else {
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    close(fd);
    fTemp = pattern;
  }
  ~TAtomicFile() {
    if (!fTemp.empty()) std::remove(fTemp.c_str());
  }
  const std::string& TempName() const { return fTemp; }
  void Commit() {
    if (std::rename(fTemp.c_str(), fTarget.c_str()) != 0)
      throw EStreamError("Cannot create file \"" + fTarget + "\". " + std::strerror(errno));
    fTemp.clear();
  }

 private:
  std::string fTarget, fTemp;
};

}  // namespace

void TPixelGraphic::SaveToFile(const std::string& fileName) {
  TAtomicFile file(fileName);
  {
    TFileStream stream(file.TempName(), TFileMode::Create);
    SaveToStreamByExtension(stream, LowerExtensionOf(fileName));
    stream.Flush();
  }
  file.Commit();
}

void TPixelGraphic::SaveToStreamByExtension(TStream& stream, const std::string& ext) {
  SaveByExtension(*this, stream, ext);
}

void TPixelGraphic::SaveToStream(TStream& stream) { BMPStreamWriter().Write(stream, *this); }

void TPixelGraphic::WriteData(TStream& stream) {
  TMemoryStream bmp;
  SaveToStream(bmp);
  stream.WriteU32LE(static_cast<std::uint32_t>(bmp.Size()));
  stream.WriteBuffer(bmp.Data().data(), bmp.Size());
}

void TPixelGraphic::ReadData(TStream& stream) {
  const std::int64_t length = stream.ReadU32LE();
  const std::int64_t start = stream.Position();
  try {
    LoadFromStreamExt(stream, "bmp", 0);
  } catch (...) {
    stream.SetPosition(start + length);
    throw;
  }
  stream.SetPosition(start + length);
}

// -------------------------------------------------------------- clipboard

std::vector<std::uint8_t> TPixelGraphic::SaveToClipboardFormat() {
  TMemoryStream dib;
  WriteDIBInfoHeader(dib, *this);
  dib.WriteBuffer(Bits(), ImageSize());
  return std::move(dib.Data());
}

void TPixelGraphic::LoadFromClipboardFormat(int format, const void* data, std::int64_t size) {
  if ((format != CF_BITMAP && format != CF_DIB) || !data || size <= 0)
    throw EPGUnknownClipboardFormat(EngineMessage(4));
  TBorrowedMemoryStream stream(data, size);
  BeginUpdate();
  try {
    SetSize(0, 0, cr24Bit);
    ReadDIB(stream, *this);
    Gamma = DisplayGamma;
    IdentifyPalette();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}
