// The engine's numbered message table and its exception family.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

constexpr int kEngineMessageCount = 85;
constexpr int kEngineLanguageCount = 6;

// Column of the message table: 0 English (the program never changes it).
extern std::uint8_t EngineLanguage;

std::string EngineMessage(int no);
// Leaves `out` as it was when EngineLanguage is above the last column.
void EngineMessage(int no, std::string& out);
std::string EngineMessageFmt(int no, const std::string& s1);
std::string EngineMessageFmt(int no, const std::string& s1, const std::string& s2);
std::string EngineMessageFmt(int no, const std::string& s1, const std::string& s2, const std::string& s3);

// Replaces the first occurrence of `placeholder` in `text` (absent: unchanged).
std::string ReplaceFirst(std::string text, const std::string& placeholder, const std::string& value);

// Checks that entry i carries number i; raises EPixelGraphic otherwise.
void CheckEngineMessageTable();

class EPixelGraphic : public std::runtime_error {
 public:
  explicit EPixelGraphic(const std::string& message) : std::runtime_error(message) {}
};

#define VISTAMO_DECLARE_PG_EXCEPTION(Name) \
  class Name : public EPixelGraphic {      \
   public:                                 \
    using EPixelGraphic::EPixelGraphic;    \
  };

VISTAMO_DECLARE_PG_EXCEPTION(EPGXYIndexOutOfRange)
VISTAMO_DECLARE_PG_EXCEPTION(EPGNoPalette)
VISTAMO_DECLARE_PG_EXCEPTION(EPGInvalidPaletteIndex)
VISTAMO_DECLARE_PG_EXCEPTION(EPGEmpty)
VISTAMO_DECLARE_PG_EXCEPTION(EPGCanWriteResolutionsEmpty)
VISTAMO_DECLARE_PG_EXCEPTION(EPGCannotWriteColorRes)
VISTAMO_DECLARE_PG_EXCEPTION(EPGFileFormatWritersEmpty)
VISTAMO_DECLARE_PG_EXCEPTION(EPGUnknownExtension)
VISTAMO_DECLARE_PG_EXCEPTION(EPGUnknownFileFormat)
VISTAMO_DECLARE_PG_EXCEPTION(EPGUnknownClipboardFormat)
VISTAMO_DECLARE_PG_EXCEPTION(EPGBMPFileFormatReader)
VISTAMO_DECLARE_PG_EXCEPTION(EPGJPGFileFormatReaderWriter)
VISTAMO_DECLARE_PG_EXCEPTION(EPGPNGFileFormatReaderWriter)
VISTAMO_DECLARE_PG_EXCEPTION(EPGPCXFileFormatReader)
VISTAMO_DECLARE_PG_EXCEPTION(EPGPxMFileFormatReader)
VISTAMO_DECLARE_PG_EXCEPTION(EPGPxMFileFormatWriter)
VISTAMO_DECLARE_PG_EXCEPTION(EPGTGAFileFormatReader)
VISTAMO_DECLARE_PG_EXCEPTION(EPGTIFFileFormatReader)
VISTAMO_DECLARE_PG_EXCEPTION(EPGTIFFileFormatWriter)
VISTAMO_DECLARE_PG_EXCEPTION(EPGInvalidBitCountNum)
VISTAMO_DECLARE_PG_EXCEPTION(EPGInvalidSize)
VISTAMO_DECLARE_PG_EXCEPTION(EPGFilter)
VISTAMO_DECLARE_PG_EXCEPTION(EPGSaturationHue)
VISTAMO_DECLARE_PG_EXCEPTION(EPGConvFilter)

#undef VISTAMO_DECLARE_PG_EXCEPTION

// Warning boxes. The engine never opens a window itself: it asks one
// installable handler, which the GUI points at a message box. The default
// handler (headless use) answers OK.
enum class TWarningButtons { OK, OKCancel };
enum class TWarningAnswer { OK, Cancel };
using TWarningHandler =
    std::function<TWarningAnswer(const std::string& caption, const std::string& text, TWarningButtons buttons)>;

TWarningHandler SetWarningHandler(TWarningHandler handler);  // returns the previous one; an empty handler restores the default
TWarningAnswer Warning(const std::string& caption, const std::string& text, TWarningButtons buttons);
