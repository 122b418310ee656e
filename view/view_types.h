// Enumerations of the image view control. Names and order are part of the
// control's published interface.
#pragma once

#include <cstdint>

// How the picture is sized to the control. KAR: keep aspect ratio.
enum TStretch : std::uint8_t {
  sNeverKAR,
  sAlways,
  sAlwaysKAR,
  sShrink,
  sShrinkKAR,
  sEnlarge,
  sEnlargeKAR,
  sAlwaysLongerEdgeKAR,
  sShrinkLongerEdgeKAR,
  sEnlargeShrinkLongerEdgeKAR,
  sEnlargeLongerEdgeKAR,
  sZoomKAR
};

// What a left-button drag on the picture does.
enum TActionMode : std::uint8_t {
  amMoveImage,
  amMoveResizeCreateSelection,
  amMoveSelection,
  amMoveSelectionMoveImage,
  amCreateSelection,
  amNone
};

// The mouse drag in progress on the picture.
enum TDragState : std::uint8_t {
  mdNone,
  mdPan,
  mdMoveSelection,
  mdCreateSelection,
  mdSizeTopLeft,
  mdSizeTop,
  mdSizeTopRight,
  mdSizeLeft,
  mdSizeRight,
  mdSizeBottomLeft,
  mdSizeBottom,
  mdSizeBottomRight
};

enum TTiling : std::uint8_t { tNone, tRepeat, tMirrorHorizontal, tMirrorVertical, tMirror };
