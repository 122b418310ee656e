// The decisions of the file dialogs' preview and information panes as plain
// functions: how large a preview is made and where it is drawn, and which
// lines of information a file gets.
#pragma once

#include <QMetaType>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <string>

#include "engine/file_format.h"

// The size a picture is reduced to for a preview box: unchanged when it fits,
// else the largest size of the picture's proportions in the box (the shorter
// side cut toward zero and kept between 1 and the picture's own).
QSize PreviewFitSize(const QSize& picture, const QSize& box);
// Where a preview is drawn in the pane's inside: fitted when larger, centred.
QRect PreviewPlacement(const QSize& preview, const QRect& inside);

// What the engine says about a file, for the information pane.
struct TPreviewFileInfo {
  bool valid = false;
  std::string formatName;
  TFileInfo info;
};
Q_DECLARE_METATYPE(TPreviewFileInfo)

// The non-empty lines in order: format name, subformat, extra text, and
// "W" "x" "H" "x" colours " " bits " bit", with ", " and the image count when
// the file holds more than one image. None for invalid information.
QStringList PreviewInfoLines(const TPreviewFileInfo& info);
