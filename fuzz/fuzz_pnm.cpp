// PBM/PGM/PPM reader on hostile bytes (Read, then GetInfo); every picture it
// makes goes through the writer of its kind, ASCII or binary by the last
// byte, and must read back unchanged.
#include "formats/pnm.h"
#include "fuzz_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  static TPPMFileFormatReader reader;
  static TPBMFileFormatWriter pbm;
  static TPGMFileFormatWriter pgm;
  static TPPMFileFormatWriter ppm;
  TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
  TPixelGraphic graphic;
  graphic.BeginUpdate();
  bool read = false;
  try {
    reader.Read(stream, graphic, 0);
    read = true;
  } catch (const EPixelGraphic&) {
  }
  graphic.EndUpdate();
  if (read) {
    PxMWriteBinary = size > 0 && (data[size - 1] & 1);
    TFileFormatWriter& writer =
        graphic.ColorResolution() == cr1Bit ? static_cast<TFileFormatWriter&>(pbm)
        : graphic.ColorResolution() == cr8Bit ? static_cast<TFileFormatWriter&>(pgm)
                                              : static_cast<TFileFormatWriter&>(ppm);
    FuzzRoundTrip(graphic, writer, reader);
  }
  stream.SetPosition(0);
  TFileInfo info;
  try {
    reader.GetInfo(stream, 0, info);
  } catch (const EPixelGraphic&) {
  }
  return 0;
}
