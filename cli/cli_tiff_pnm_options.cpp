// Options of the portable bitmap and TIFF writers, and `convert --all-images`,
// which copies every image of a multi-image file into one TIFF file.

#include "atomic_file.h"
#include "cli_outputs.h"
#include "cli_report.h"
#include "formats/pnm.h"
#include "formats/tiff.h"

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
    throw TCliFileError(in, CliFailureText(e));
  }
}

int WriteAllImages(TCliJob& job, const std::string& in, const std::string& out) {
  TFileFormatWriter* multi = FindWriter(LowerExtensionOf(out));
  if (!multi || !multi->MultiImage) throw TCliUsageError("--all-images: OUT must be a TIFF file (.tif, .tiff)");
  TFileInfo info;
  std::string format;
  if (!GetFileInfoByName(in, 0, info, format)) {
    ReadPages(in, [&] { job.image.LoadFromFile(in); });  // raises the reason
    info.ImageCount = 1;
  }
  TPageWriter pages(*multi);
  TAtomicFile file(out);
  {
    TFileStream stream(file.TempName(), TFileMode::Create);
    multi->BeginFile(stream);
    for (int i = 0; i < info.ImageCount; ++i) {
      TPixelGraphic page;
      page.ReadWarningAction = job.image.ReadWarningAction;
      page.SaveColorResWarningAction = job.image.SaveColorResWarningAction;
      ReadPages(in, [&] {
        page.LoadFromFileIndexed(in, i);
        for (auto& step : job.steps) step(job, page);
      });
      SaveWithWriter(page, stream, pages);
    }
    multi->EndFile(stream);
    stream.Flush();
  }
  file.Commit();
  return 0;
}

int WriteTiffOutput(TCliJob& job, const std::string& out) {
  if (gAllImages) return WriteAllImages(job, job.files[0], out);
  job.image.SaveToFile(out);
  return 0;
}

const TCliOutputRegistration kTifOutput("tif", WriteTiffOutput);
const TCliOutputRegistration kTiffOutput("tiff", WriteTiffOutput);

const TCliOptionRegistration kTiffPnmOptions({
    {"--pxm-binary", "", "write PBM, PGM and PPM files in the binary variant (P4, P5, P6)", kCmdConvert,
     [](TCliJob&, const std::string&) { PxMWriteBinary = true; }},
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
         const std::string ext = j.files.size() == 2 ? LowerExtensionOf(j.files[1]) : "";
         if (ext != "tif" && ext != "tiff") throw TCliUsageError("--all-images: OUT must be a TIFF file (.tif, .tiff)");
       });
     }},
});

}  // namespace
