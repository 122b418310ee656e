// TIFF reader on hostile bytes with the directory chain walked: image
// number (last byte mod 4) is read, then GetInfo. Each picture is written
// back with writer options picked by the last byte's upper bits and must
// read back unchanged.
#include "formats/tiff/tiff.h"
#include "fuzz_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  static TTIFFileFormatReader reader;
  static TTIFFileFormatWriter writer;
  const std::uint8_t last = size ? data[size - 1] : 0;
  TIFFCountImages = true;
  TIFFMaxImages = 64;
  const int index = last & 3;
  TPixelGraphic graphic;
  graphic.ReadWarningAction = (last & 4) ? pgwaIgnore : pgwaOKCancelBox;
  if (FuzzRead(reader, data, size, graphic, index)) {
    TIFFCompression = (last & 8) ? kTIFFCompressionPackBits : kTIFFCompressionNone;
    TIFFByteOrderMotorola = last & 16;
    TIFFWhiteIsZero = last & 32;
    TIFFWriteCMYK = last & 64;
    FuzzRoundTrip(graphic, writer, reader);
  }
  FuzzGetInfo(reader, data, size, index);
  return 0;
}
