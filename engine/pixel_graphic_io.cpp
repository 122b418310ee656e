// Loading and saving a TPixelGraphic: files, streams, form data and the
// packed DIB of the clipboard.

#include "atomic_file.h"
#include "file_format.h"
#include "format_options.h"
#include "formats/bmp/bmp.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

// ---------------------------------------------------------------- loading

void TPixelGraphic::LoadFromFile(const std::string& fileName) { LoadFromFileIndexed(fileName, 0); }

void TPixelGraphic::LoadFromFileIndexed(const std::string& fileName, int index) {
  // The lower-case extension of the file name is passed on as the hint FindReader uses to choose a
  // reader.
  TFileStream stream(fileName, TFileMode::OpenRead);
  LoadFromStreamExt(stream, LowerExtensionOf(fileName), index);
}

void TPixelGraphic::LoadFromStream(TStream& stream) { LoadFromStreamExt(stream, "", 0); }

void TPixelGraphic::LoadFromStreamExt(TStream& stream, const std::string& ext, int index) {
  const TFormatOptionsScope options(ActiveFormatOptions());
  // BeginUpdate is paired with exactly one EndUpdate on the normal path and on the exception path,
  // so the update count stays balanced.
  BeginUpdate();
  try {
    // The old image is dropped before reading, so a reader that fails never leaves the previous
    // pixels behind.
    SetSize(0, 0, cr24Bit);
    // Gamma is set before Read, so a value the reader stores replaces it and is the one
    // ApplyGammaCorrection sees.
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

void TPixelGraphic::SaveToFile(const std::string& fileName) {
  WriteFileAtomically(fileName, [&](TStream& stream) { SaveToStreamByExtension(stream, LowerExtensionOf(fileName)); });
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
  // The 32-bit length written by WriteData marks where the BMP ends. On success or failure the
  // position is set to that end, so the caller's next read starts after it even when the reader
  // stopped early.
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
  // A packed DIB is the info header and colour entries with no file header, then the ImageSize
  // pixel bytes exactly as held in memory, rows bottom-up.
  WriteDIBInfoHeader(dib, *this);
  dib.WriteBuffer(Bits(), ImageSize());
  return std::move(dib.Data());
}

void TPixelGraphic::LoadFromClipboardFormat(int format, const void* data, std::int64_t size) {
  // Only the two accepted formats with non-empty data are read, and both are parsed the same way,
  // as a packed DIB.
  if ((format != CF_BITMAP && format != CF_DIB) || !data || size <= 0)
    throw EPGUnknownClipboardFormat(EngineMessage(4));
  TBorrowedMemoryStream stream(data, size);
  BeginUpdate();
  try {
    SetSize(0, 0, cr24Bit);
    ReadDIB(stream, *this);
    // Unlike a file load, Gamma is set after reading and no gamma correction runs.
    Gamma = DisplayGamma;
    IdentifyPalette();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}
