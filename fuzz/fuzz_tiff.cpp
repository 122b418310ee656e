// TIFF reader on hostile bytes with the directory chain walked: image
// number (last byte mod 4) is read, then GetInfo. Each picture is written
// back with writer options picked by the last byte's upper bits and must
// read back unchanged.
#include "formats/tiff.h"
#include "fuzz_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  static TTIFFileFormatReader reader;
  static TTIFFileFormatWriter writer;
  const std::uint8_t last = size ? data[size - 1] : 0;
  TIFFCountImages = true;
  TIFFMaxImages = 64;
  const int index = last & 3;
  TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
  TPixelGraphic graphic;
  graphic.ReadWarningAction = (last & 4) ? pgwaIgnore : pgwaOKCancelBox;
  graphic.BeginUpdate();
  bool read = false;
  try {
    reader.Read(stream, graphic, index);
    read = true;
  } catch (const EPixelGraphic&) {
  }
  graphic.EndUpdate();
  if (read) {
    TIFFCompression = (last & 8) ? kTIFFCompressionPackBits : kTIFFCompressionNone;
    TIFFByteOrderMotorola = last & 16;
    TIFFWhiteIsZero = last & 32;
    TIFFWriteCMYK = last & 64;
    FuzzRoundTrip(graphic, writer, reader);
  }
  stream.SetPosition(0);
  TFileInfo info;
  try {
    reader.GetInfo(stream, index, info);
  } catch (const EPixelGraphic&) {
  }
  return 0;
}
