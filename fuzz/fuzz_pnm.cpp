// PBM/PGM/PPM reader on hostile bytes (Read, then GetInfo); every picture it
// makes goes through the writer of its kind, ASCII or binary by the last
// byte, and must read back unchanged.
#include "formats/pnm/pnm.h"
#include "fuzz_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  static TPPMFileFormatReader reader;
  static TPBMFileFormatWriter pbm;
  static TPGMFileFormatWriter pgm;
  static TPPMFileFormatWriter ppm;
  TPixelGraphic graphic;
  if (FuzzRead(reader, data, size, graphic)) {
    PxMWriteBinary = size > 0 && (data[size - 1] & 1);
    TFileFormatWriter& writer =
        graphic.ColorResolution() == cr1Bit ? static_cast<TFileFormatWriter&>(pbm)
        : graphic.ColorResolution() == cr8Bit ? static_cast<TFileFormatWriter&>(pgm)
                                              : static_cast<TFileFormatWriter&>(ppm);
    FuzzRoundTrip(graphic, writer, reader);
  }
  FuzzGetInfo(reader, data, size);
  return 0;
}
