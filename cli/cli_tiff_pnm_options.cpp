// Options of the portable bitmap and TIFF writers, `convert --all-images`,
// which copies every image of a multi-image file into one TIFF file, and the
// ".pnm" output, which picks PBM, PGM or PPM by the picture's colours.

#include "cli_io.h"
#include "cli_outputs.h"
#include "cli_report.h"
#include "formats/pnm/pnm.h"
#include "formats/tiff/tiff.h"

namespace {

bool gAllImages = false;

// Hands each page to the TIFF writer's WriteImage through the usual save
// negotiation, so every page is stored at a resolution TIFF can hold.
class TPageWriter : public TFileFormatWriter {
 public:
  explicit TPageWriter(TFileFormatWriter& multi) : fMulti(multi) {
    Extension = multi.Extension;
    Description = multi.Description;
    CanWriteResolutions = multi.CanWriteResolutions;
  }
  std::string ClassName() const override { return fMulti.ClassName(); }
  void Write(TStream& stream, TPixelGraphic& graphic) override { fMulti.WriteImage(stream, graphic); }

 private:
  TFileFormatWriter& fMulti;
};

// A failure while reading the pages is IN's.
template <class Read>
void ReadPages(const std::string& in, Read&& read) {
  try {
    read();
  } catch (const EPixelGraphic& e) {
    throw TCliFileError(CliDisplayName(in), CliFailureText(e));
  }
}

void WriteAllImages(TCliJob& job, TStream& out) {
  TFileFormatWriter* multi = FindWriter(job.outputExt);
  TFileInfo info;
  std::string format;
  ReadPages(job.input, [&] {
    const std::unique_ptr<TStream> in = OpenCliInput(job.input);
    if (!GetFileInfo(*in, job.inputExt, 0, info, format)) info.ImageCount = 1;
  });
  TPageWriter pages(*multi);
  const std::unique_lock<std::mutex> lock = CliStatefulWriterLock();
  multi->BeginFile(out);
  for (int i = 0; i < info.ImageCount; ++i) {
    TPixelGraphic page;
    page.ReadWarningAction = job.image.ReadWarningAction;
    page.SaveColorResWarningAction = job.image.SaveColorResWarningAction;
    ReadPages(job.input, [&] {
      const std::unique_ptr<TStream> in = OpenCliInput(job.input);
      page.LoadFromStreamExt(*in, job.inputExt, i);
      for (auto& step : job.steps) step(job, page);
    });
    SaveWithWriter(page, out, pages);
  }
  multi->EndFile(out);
}

void WriteTiffOutput(TCliJob& job, TStream& out) {
  if (gAllImages)
    WriteAllImages(job, out);
  else
    SaveCliImage(job.image, out, job.outputExt);
}

// PBM for a picture of black and white only, PGM for grays, PPM otherwise.
std::string PnmKind(const TPixelGraphic& image) {
  bool blackWhite = true, gray = true;
  for (int y = 0; y < image.Height() && gray; ++y)
    for (int x = 0; x < image.Width() && gray; ++x) {
      const TRGB c = image.Colors(x, y);
      gray = RedOf(c) == GreenOf(c) && GreenOf(c) == BlueOf(c);
      blackWhite = blackWhite && (c == 0 || c == 0xFFFFFF);
    }
  return blackWhite && gray ? "pbm" : gray ? "pgm" : "ppm";
}

void WritePnmOutput(TCliJob& job, TStream& out) { SaveCliImage(job.image, out, PnmKind(job.image)); }

const TCliOutputRegistration kTifOutput("tif", WriteTiffOutput);
const TCliOutputRegistration kTiffOutput("tiff", WriteTiffOutput);
const TCliOutputRegistration kPnmOutput("pnm", WritePnmOutput);

const TCliOptionRegistration kTiffPnmOptions({
    {"--pxm-binary", "", "write PBM, PGM and PPM files in the binary variant (P4, P5, P6; the default)",
     kCmdConvert, [](TCliJob&, const std::string&) { PxMWriteBinary = true; }},
    {"--pxm-ascii", "", "write PBM, PGM and PPM files in the text variant (P1, P2, P3)", kCmdConvert,
     [](TCliJob&, const std::string&) { PxMWriteBinary = false; }},
    {"--tiff-compression", "none|packbits", "compression of written TIFF files (default none)", kCmdConvert,
     [](TCliJob&, const std::string& arg) {
       TIFFCompression = ParseCliChoice("--tiff-compression", arg, {"none", "packbits"}) == 0
                             ? kTIFFCompressionNone
                             : kTIFFCompressionPackBits;
     }},
    {"--tiff-cmyk", "", "write true-colour TIFF images as CMYK", kCmdConvert,
     [](TCliJob&, const std::string&) { TIFFWriteCMYK = true; }},
    {"--tiff-white-is-zero", "", "write gray and black-and-white TIFF images with 0 as white", kCmdConvert,
     [](TCliJob&, const std::string&) { TIFFWhiteIsZero = true; }},
    {"--tiff-motorola", "", "write TIFF files in big-endian byte order (\"MM\")", kCmdConvert,
     [](TCliJob&, const std::string&) { TIFFByteOrderMotorola = true; }},
    {"--all-images", "", "copy every image of IN into the TIFF file OUT", kCmdConvert,
     [](TCliJob& job, const std::string&) {
       gAllImages = true;
       TIFFCountImages = true;
       // Only the TIFF writer takes several images.
       job.steps.push_back([](TCliJob& j, TPixelGraphic&) {
         if (j.outputExt != "tif" && j.outputExt != "tiff")
           throw TCliUsageError("--all-images: OUT must be a TIFF file (.tif, .tiff)");
       });
     }},
});

}  // namespace
