#include "platform/sane_scanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QMutex>
#include <cstring>
#include <vector>

#include "engine/pixel_graphic.h"
#include "platform/scan_frames.h"

namespace {

// SANE is started once for the life of the program and used by one scan at a time.
QMutex& SaneLock() {
  static QMutex lock;
  return lock;
}

bool StartSane() {
  static const bool started = [] {
    SANE_Int version = 0;
    return sane_init(&version, nullptr) == SANE_STATUS_GOOD;
  }();
  return started;
}

QString StatusText(SANE_Status status) { return QString::fromLocal8Bit(sane_strstatus(status)); }

TScanFrameKind KindOf(SANE_Frame frame) {
  switch (frame) {
    case SANE_FRAME_RGB: return TScanFrameKind::RGB;
    case SANE_FRAME_RED: return TScanFrameKind::Red;
    case SANE_FRAME_GREEN: return TScanFrameKind::Green;
    case SANE_FRAME_BLUE: return TScanFrameKind::Blue;
    default: return TScanFrameKind::Gray;
  }
}

// Sets a string, integer, fixed or boolean option by its name; options the
// device lacks or will not change are left alone.
void SetOption(SANE_Handle handle, const QString& name, const QString& value) {
  const QByteArray wanted = name.toUtf8();
  for (SANE_Int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
    if (!d) return;
    if (!d->name || wanted != d->name || !SANE_OPTION_IS_SETTABLE(d->cap)) continue;
    SANE_Int info = 0;
    switch (d->type) {
      case SANE_TYPE_STRING: {
        std::vector<char> text(static_cast<std::size_t>(std::max<SANE_Int>(d->size, 1)), 0);
        const QByteArray v = value.toUtf8();
        std::memcpy(text.data(), v.constData(), std::min<std::size_t>(v.size(), text.size() - 1));
        sane_control_option(handle, i, SANE_ACTION_SET_VALUE, text.data(), &info);
        return;
      }
      case SANE_TYPE_INT:
      case SANE_TYPE_BOOL: {
        SANE_Word w = value == QLatin1String("true") ? 1 : value.toInt();
        sane_control_option(handle, i, SANE_ACTION_SET_VALUE, &w, &info);
        return;
      }
      case SANE_TYPE_FIXED: {
        SANE_Word w = SANE_FIX(value.toDouble());
        sane_control_option(handle, i, SANE_ACTION_SET_VALUE, &w, &info);
        return;
      }
      default:
        return;
    }
  }
}

class TSaneDevice {
 public:
  explicit TSaneDevice(SANE_Handle h) : fHandle(h) {}
  ~TSaneDevice() {
    sane_cancel(fHandle);
    sane_close(fHandle);
  }
  SANE_Handle Handle() const { return fHandle; }

 private:
  SANE_Handle fHandle;
};

}  // namespace

bool ScannerAvailable() {
  QMutexLocker lock(&SaneLock());
  return StartSane();
}

QList<TScanDevice> ListScanDevices() {
  QMutexLocker lock(&SaneLock());
  QList<TScanDevice> result;
  if (!StartSane()) return result;
  const SANE_Device** list = nullptr;
  if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return result;
  for (int i = 0; list[i]; ++i)
    result.append({QString::fromLocal8Bit(list[i]->name),
                   QStringLiteral("%1 %2 (%3)")
                       .arg(QString::fromLocal8Bit(list[i]->vendor), QString::fromLocal8Bit(list[i]->model),
                            QString::fromLocal8Bit(list[i]->type))});
  return result;
}

std::unique_ptr<TPixelGraphic> ScanPage(const TScanRequest& request, const std::function<void(int)>& progress,
                                        const std::atomic<bool>& cancel, QString* error) {
  QMutexLocker lock(&SaneLock());
  auto fail = [error](const QString& text) -> std::unique_ptr<TPixelGraphic> {
    if (error) *error = text;
    return nullptr;
  };
  if (error) error->clear();
  if (!StartSane()) return fail(QStringLiteral("The scanner library did not start"));
  SANE_Handle handle = nullptr;
  const SANE_Status opened = sane_open(request.device.toLocal8Bit().constData(), &handle);
  if (opened != SANE_STATUS_GOOD) return fail(StatusText(opened));
  TSaneDevice device(handle);
  if (!request.mode.isEmpty()) SetOption(handle, QStringLiteral(SANE_NAME_SCAN_MODE), request.mode);
  for (const auto& [name, value] : request.options) SetOption(handle, name, value);

  TScanAssembler assembler;
  std::vector<SANE_Byte> buffer(64 * 1024);
  while (!assembler.Complete()) {
    if (cancel) return nullptr;
    SANE_Status status = sane_start(handle);
    if (status != SANE_STATUS_GOOD) return status == SANE_STATUS_CANCELLED ? nullptr : fail(StatusText(status));
    SANE_Parameters p{};
    status = sane_get_parameters(handle, &p);
    if (status != SANE_STATUS_GOOD) return fail(StatusText(status));
    const TScanFrameFormat format{KindOf(p.format), p.last_frame != 0, p.bytes_per_line, p.pixels_per_line, p.lines,
                                  p.depth};
    QString refusal;
    if (!assembler.BeginFrame(format, &refusal)) return fail(refusal);
    const std::int64_t expected = p.lines > 0 ? std::int64_t(p.bytes_per_line) * p.lines : 0;
    std::int64_t received = 0;
    for (;;) {
      if (cancel) return nullptr;  // the device's destructor cancels the scan
      SANE_Int length = 0;
      status = sane_read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
      if (status == SANE_STATUS_EOF) break;
      if (status == SANE_STATUS_CANCELLED) return nullptr;
      if (status != SANE_STATUS_GOOD) return fail(StatusText(status));
      if (!assembler.AddData(buffer.data(), static_cast<std::size_t>(length)))
        return fail(QStringLiteral("The scanner sent more than it announced"));
      received += length;
      if (progress && expected > 0) progress(static_cast<int>(received * 100 / expected));
    }
    if (!assembler.EndFrame(&refusal)) return fail(refusal);
  }
  return assembler.Take();
}
