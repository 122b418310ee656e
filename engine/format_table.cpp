// The engine's formats, in the order they are registered. This is the one
// place that names them: add a reader or writer with one line here (its
// header beside the others). The lists are sorted by extension afterwards.
#include "file_format.h"
#include "format_options.h"
#include "formats/bmp/bmp.h"
#include "formats/jpeg/jpeg.h"
#include "formats/metafile/pgmeta.h"
#include "formats/pcx/pcx.h"
#include "formats/gif/pggif.h"
#include "formats/ico/pgico.h"
#include "formats/png/png.h"
#include "formats/pnm/pnm.h"
#include "formats/tga/tga.h"
#include "formats/tiff/tiff.h"
#include "formats/webp/webp.h"
#include "formats/avif/avif.h"
#include "formats/heif/heif.h"
#include "formats/jxl/jxl.h"
#include "formats/svg/svg.h"

// Default-constructs a T and appends it; the list owns it through unique_ptr.
template <class T, class List>
static void Add(List& list) {
  // If a format's constructor throws, registration stops there, and the entries already appended
  // stay in the caller's vectors.
  list.push_back(std::make_unique<T>());
}

// Appends 25 readers and 14 writers in registration order. RLE, PCX, GIF, ICO, WMF, EMF, HEIC,
// HEIF, JXL, SVG and SVGZ get a reader only.
void RegisterFileFormats(std::vector<std::unique_ptr<TFileFormatReader>>& readers,
                         std::vector<std::unique_ptr<TFileFormatWriter>>& writers) {
  // ---- readers
  Add<TBMPFileFormatReader>(readers);
  Add<TDIBFileFormatReader>(readers);
  Add<TRLEFileFormatReader>(readers);
  Add<TJPGFileFormatReader>(readers);
  Add<TJPEGFileFormatReader>(readers);
  Add<TJIFFileFormatReader>(readers);
  Add<TPNGFileFormatReader>(readers);
  Add<TPCXFileFormatReader>(readers);
  Add<TPBMFileFormatReader>(readers);
  Add<TPGMFileFormatReader>(readers);
  Add<TPPMFileFormatReader>(readers);
  Add<TTGAFileFormatReader>(readers);
  Add<TTIFFileFormatReader>(readers);
  Add<TTIFFFileFormatReader>(readers);
  // Plug-in readers, appended after the built-in ones.
  Add<tGifFileFormatReader>(readers);
  Add<tIcoFileFormatReader>(readers);
  Add<tWMFFileFormatReader>(readers);
  Add<tEMFFileFormatReader>(readers);
  Add<TWEBPFileFormatReader>(readers);
  Add<TAVIFFileFormatReader>(readers);
  Add<THEICFileFormatReader>(readers);
  Add<THEIFFileFormatReader>(readers);
  Add<TJXLFileFormatReader>(readers);
  Add<TSVGFileFormatReader>(readers);
  Add<TSVGZFileFormatReader>(readers);

  // ---- writers
  Add<TBMPFileFormatWriter>(writers);
  Add<TDIBFileFormatWriter>(writers);
  Add<TJPGFileFormatWriter>(writers);
  Add<TJPEGFileFormatWriter>(writers);
  Add<TJIFFileFormatWriter>(writers);
  Add<TPNGFileFormatWriter>(writers);
  Add<TPBMFileFormatWriter>(writers);
  Add<TPGMFileFormatWriter>(writers);
  Add<TPPMFileFormatWriter>(writers);
  Add<TTGAFileFormatWriter>(writers);
  Add<TTIFFileFormatWriter>(writers);
  Add<TTIFFFileFormatWriter>(writers);
  // The writers keep the readers' relative order, skipping the reader-only formats.
  Add<TWEBPFileFormatWriter>(writers);
  Add<TAVIFFileFormatWriter>(writers);
}

// Constructed once on the first call, even when threads race, and shared by every caller until the
// program ends. It is a separate instance from the one in the writers list.
TFileFormatWriter& BMPStreamWriter() {
  static TBMPFileFormatWriter writer;
  return writer;
}

TFormatOptions CurrentFormatOptions() {
  // Starting from the defaults means a field added to TFormatOptions keeps its member initializer
  // in every snapshot unless a line below copies its global.
  TFormatOptions o;
  o.bmp16BitExpand = BMP16BitExpand;
  o.jpegReadDCTMethod = JPEGReadDCTMethod;
  o.pngUseFileBackground = PNGUseFileBackground;
  o.tiffCountImages = TIFFCountImages;
  o.tiffMaxImages = TIFFMaxImages;
  o.jpegWriteDCTMethod = JPEGWriteDCTMethod;
  o.jpegQuality = JPEGQuality;
  o.jpegProgressive = JPEGProgressive;
  o.pngWriteGamma = PNGWriteGamma;
  o.pxmWriteBinary = PxMWriteBinary;
  o.tiffCompression = TIFFCompression;
  o.tiffWriteCMYK = TIFFWriteCMYK;
  o.tiffWhiteIsZero = TIFFWhiteIsZero;
  o.tiffByteOrderMotorola = TIFFByteOrderMotorola;
  o.tiffResolutionUnit = TIFFResolutionUnit;
  o.tiffXResolutionNum = TIFFXResolutionNum;
  o.tiffXResolutionDen = TIFFXResolutionDen;
  o.tiffYResolutionNum = TIFFYResolutionNum;
  o.tiffYResolutionDen = TIFFYResolutionDen;
  o.webpQuality = WEBPQuality;
  o.webpLossless = WEBPLossless;
  o.avifQuality = AVIFQuality;
  // Returned by value, so later changes to the globals leave the caller's copy as it was.
  return o;
}
