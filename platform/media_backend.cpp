#include "platform/media_backend.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <gst/gst.h>

namespace {
const char kBackendVariable[] = "QT_MEDIA_BACKEND";
}

TMediaBackend ChooseMediaBackend(const QString& requested, bool gstreamerWorks, bool ffmpegInstalled) {
  if (requested == QLatin1String("ffmpeg")) return ffmpegInstalled ? TMediaBackend::FFmpeg : TMediaBackend::None;
  if (requested == QLatin1String("gstreamer")) return gstreamerWorks ? TMediaBackend::GStreamer : TMediaBackend::None;
  if (!requested.isEmpty()) return TMediaBackend::Other;  // the user's own choice of another backend
  if (gstreamerWorks) return TMediaBackend::GStreamer;
  return ffmpegInstalled ? TMediaBackend::FFmpeg : TMediaBackend::None;
}

bool GStreamerCanPlay() {
  if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
  // What the toolkit's player builds its pipeline from when it is created:
  // core elements, and the decoding and conversion elements of the base
  // plugins.
  static const char* const kElements[] = {"typefind",     "queue",        "identity",     "fakesink",
                                          "input-selector", "decodebin",  "uridecodebin", "videoconvert",
                                          "videoscale",   "audioconvert", "audioresample", "volume"};
  for (const char* name : kElements) {
    GstElementFactory* factory = gst_element_factory_find(name);
    if (!factory) return false;
    gst_object_unref(factory);
  }
  return true;
}

bool FFmpegBackendInstalled() {
  const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
  return QFileInfo::exists(plugins + QStringLiteral("/multimedia/libffmpegmediaplugin.so"));
}

bool MediaPlaybackAvailable() {
  static const bool available = [] {
    const QString requested = qEnvironmentVariable(kBackendVariable);
    // Only the backend that will be used is checked: initialising GStreamer
    // costs time when FFmpeg was asked for.
    const bool wantsGStreamer = requested.isEmpty() || requested == QLatin1String("gstreamer");
    const TMediaBackend backend =
        ChooseMediaBackend(requested, wantsGStreamer && GStreamerCanPlay(), FFmpegBackendInstalled());
    if (backend == TMediaBackend::FFmpeg && requested.isEmpty()) qputenv(kBackendVariable, "ffmpeg");
    return backend != TMediaBackend::None;
  }();
  return available;
}
