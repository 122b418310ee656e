/*
 * Checks the engine's numbered message table: EngineMessageFmt fills placeholders in argument
 * order, EngineMessage looks a number up for the current EngineLanguage, CheckEngineMessageTable
 * verifies the table order, and reader exceptions derive from EPixelGraphic.
 */
#include <gtest/gtest.h>

#include "PGraphic.h"

// Each argument replaces the first remaining placeholder; arguments with no placeholder to fill
// are dropped.
TEST(EngineMessages, SubstitutesPlaceholdersInOrder) {
  EXPECT_EQ(EngineMessageFmt(19, "xyz"), "Unknown file extension \"xyz\"");
  EXPECT_EQ(EngineMessageFmt(17, "Portable Bitmap", "16.7 million colors", "black and white"),
            "The graphic cannot be saved to a Portable Bitmap file with the current color resolution "
            "(16.7 million colors).\r\rThe graphic will be saved with a different color resolution (black and white).");
  EXPECT_EQ("BMP: " + EngineMessageFmt(7, "BitmapInfoHeader.biPlanes"), "BMP: BitmapInfoHeader.biPlanes invalid");
  // A second occurrence of a placeholder stays.
  EXPECT_EQ(ReplaceFirst("%S1 and %S1", "%S1", "a"), "a and %S1");
  // An absent placeholder is skipped.
  EXPECT_EQ(EngineMessageFmt(6, "x", "y", "z"), "Unknown file format");
}

TEST(EngineMessages, LanguageAboveLastColumnLeavesOutputAlone) {
  const auto saved = EngineLanguage;
  // With language 6 the lookup leaves the output string as it was; restoring the saved language
  // gives the text again.
  EngineLanguage = 6;
  std::string s = "unchanged";
  EngineMessage(6, s);
  EXPECT_EQ(s, "unchanged");
  EngineLanguage = saved;
  EngineMessage(6, s);
  EXPECT_EQ(s, "Unknown file format");
}

TEST(EngineMessages, TableIsInOrderAndExceptionsShareTheBase) {
  EXPECT_NO_THROW(CheckEngineMessageTable());
  EXPECT_EQ(EngineMessage(82), "\u00B1");
  EXPECT_EQ(EngineMessage(25), "Image files");
  try {
    throw EPGTIFFileFormatReader("TIFF: x");
  } catch (const EPixelGraphic& e) {
    EXPECT_STREQ(e.what(), "TIFF: x");
  }
}
