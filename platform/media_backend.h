// Which media backend plays the pane's clips. The toolkit's GStreamer backend
// crashes while constructing a player when GStreamer's base plugins are
// missing, so no player is made before the backend has been checked; where
// GStreamer cannot play and the toolkit's FFmpeg backend is installed, that
// one is used instead.
#pragma once

#include <QString>

enum class TMediaBackend { None, GStreamer, FFmpeg, Other };

// The decision: `requested` is the backend asked for in the environment
// ("" when none), `gstreamerWorks` whether the GStreamer elements a player
// needs are installed, `ffmpegInstalled` whether the FFmpeg backend is.
TMediaBackend ChooseMediaBackend(const QString& requested, bool gstreamerWorks, bool ffmpegInstalled);

// True when every GStreamer element the toolkit's player builds on can be
// made (and GStreamer itself initialises).
bool GStreamerCanPlay();
// True when the toolkit's FFmpeg media plugin is installed.
bool FFmpegBackendInstalled();

// Checks once per run, selects the backend for the toolkit (before its first
// player exists) and says whether clips can be played at all.
bool MediaPlaybackAvailable();
