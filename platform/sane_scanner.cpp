/*
 * Drives scanners through SANE: starts the library once, lists devices, reads a device's mode,
 * resolution and scan-area options, and scans one page. Each public function holds the one
 * SaneLock mutex for its whole run, so calls into SANE never overlap, and StartSane always runs
 * under it. A device is opened per call and held by TSaneDevice, whose destructor cancels and
 * closes it on every return path. ScanPage sets the requested options by name, then repeats
 * sane_start, sane_get_parameters and sane_read, feeding each frame to a TScanAssembler until it
 * reports a complete picture.
 */
#include "platform/sane_scanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QMutex>
#include <algorithm>
#include <cmath>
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
  // The lambda runs once; a failed sane_init is remembered as well, so later calls never retry it.
  static const bool started = [] {
    SANE_Int version = 0;
    return sane_init(&version, nullptr) == SANE_STATUS_GOOD;
  }();
  return started;
}

QString StatusText(SANE_Status status) { return QString::fromLocal8Bit(sane_strstatus(status)); }

// Any frame format other than these four, gray included, is treated as gray.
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
  // SANE option 0 holds the option count, so names start at 1; a null descriptor means the end of
  // the list.
  for (SANE_Int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
    if (!d) return;
    // The first settable option with the wanted name is set; unnamed, other or read-only options
    // are passed over.
    if (!d->name || wanted != d->name || !SANE_OPTION_IS_SETTABLE(d->cap)) continue;
    SANE_Int info = 0;
    switch (d->type) {
      case SANE_TYPE_STRING: {
        // A zeroed buffer of the option's declared size (at least 1); the text is cut to size-1
        // bytes, so size 8 and "Lineart-long" store "Lineart" plus its terminating zero.
        std::vector<char> text(static_cast<std::size_t>(std::max<SANE_Int>(d->size, 1)), 0);
        const QByteArray v = value.toUtf8();
        std::memcpy(text.data(), v.constData(), std::min<std::size_t>(v.size(), text.size() - 1));
        // The info flags are not looked at; the device may round or adjust the value.
        sane_control_option(handle, i, SANE_ACTION_SET_VALUE, text.data(), &info);
        return;
      }
      case SANE_TYPE_INT:
      case SANE_TYPE_BOOL: {
        // "true" gives 1; any other text is read as a number and rounded, so "2.6" gives 3 and
        // "false" or non-numeric text gives 0.
        SANE_Word w = value == QLatin1String("true") ? 1 : SANE_Word(std::lround(value.toDouble()));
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

QString UnitText(SANE_Unit unit) {
  switch (unit) {
    case SANE_UNIT_DPI: return QStringLiteral("dpi");
    case SANE_UNIT_MM: return QStringLiteral("mm");
    case SANE_UNIT_PIXEL: return QStringLiteral("px");
    default: return QString();
  }
}

// The option's index by name (0 when the device has none).
SANE_Int OptionIndex(SANE_Handle handle, const char* name) {
  // A linear search from index 1; 0 never names an option, so it marks "absent".
  for (SANE_Int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
    if (!d) return 0;
    if (d->name && std::strcmp(d->name, name) == 0) return i;
  }
}

TScanNumber ReadNumber(SANE_Handle handle, const char* name) {
  TScanNumber n;
  const SANE_Int i = OptionIndex(handle, name);
  const SANE_Option_Descriptor* d = i > 0 ? sane_get_option_descriptor(handle, i) : nullptr;
  // Inactive or read-only options stay not offered.
  if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)) return n;
  // Only single-word numbers are read; arrays of values are left alone.
  if ((d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != SANE_Int(sizeof(SANE_Word))) return n;
  n.whole = d->type == SANE_TYPE_INT;
  // Integer words are taken as they are; fixed-point words are converted to doubles.
  auto number = [&n](SANE_Word w) { return n.whole ? double(w) : SANE_UNFIX(w); };
  SANE_Word now = 0;
  if (sane_control_option(handle, i, SANE_ACTION_GET_VALUE, &now, nullptr) != SANE_STATUS_GOOD) return n;
  n.value = number(now);
  n.unit = UnitText(d->unit);
  if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
    n.minimum = number(d->constraint.range->min);
    n.maximum = number(d->constraint.range->max);
    n.step = number(d->constraint.range->quant);
  } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
    // The first word counts the values that follow; a device may claim many.
    const SANE_Int count = std::clamp<SANE_Int>(d->constraint.word_list[0], 0, 4096);
    for (SANE_Int k = 1; k <= count; ++k) n.choices << number(d->constraint.word_list[k]);
    // An empty list leaves the number not offered.
    if (n.choices.isEmpty()) return n;
  } else {
    return n;  // a number with no stated bounds is left to the device
  }
  // Reached only with a range or a non-empty list of values.
  n.offered = true;
  return n;
}

class TSaneDevice {
 public:
  explicit TSaneDevice(SANE_Handle h) : fHandle(h) {}
  // Cancels any scan still running before closing, so an early return mid-read leaves the device
  // idle.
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
  // SANE_FALSE asks for network devices as well as local ones.
  if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return result;
  // The device list ends with a null pointer.
  for (int i = 0; list[i]; ++i)
    result.append({QString::fromLocal8Bit(list[i]->name),
                   QStringLiteral("%1 %2 (%3)")
                       .arg(QString::fromLocal8Bit(list[i]->vendor), QString::fromLocal8Bit(list[i]->model),
                            QString::fromLocal8Bit(list[i]->type))});
  return result;
}

const char* const kScanAreaOptions[4] = {SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_X,
                                         SANE_NAME_SCAN_BR_Y};

bool ReadScanOffer(const QString& device, TScanOffer* offer, QString* error) {
  QMutexLocker lock(&SaneLock());
  *offer = TScanOffer();
  if (!StartSane()) {
    if (error) *error = QStringLiteral("The scanner library did not start");
    return false;
  }
  SANE_Handle handle = nullptr;
  const SANE_Status opened = sane_open(device.toLocal8Bit().constData(), &handle);
  if (opened != SANE_STATUS_GOOD) {
    if (error) *error = StatusText(opened);
    return false;
  }
  TSaneDevice open(handle);
  if (const SANE_Int i = OptionIndex(handle, SANE_NAME_SCAN_MODE)) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
    if (d->type == SANE_TYPE_STRING && d->size > 0 && SANE_OPTION_IS_ACTIVE(d->cap) &&
        SANE_OPTION_IS_SETTABLE(d->cap) && d->constraint_type == SANE_CONSTRAINT_STRING_LIST &&
        d->constraint.string_list) {
      // The list ends with a null pointer; at most 256 modes are taken.
      for (int k = 0; k < 256 && d->constraint.string_list[k]; ++k)
        offer->modes << QString::fromUtf8(d->constraint.string_list[k]);
      // One byte beyond the declared size stays zero, so the text is terminated even when the
      // device fills all of it.
      std::vector<char> now(std::size_t(d->size) + 1, 0);
      if (sane_control_option(handle, i, SANE_ACTION_GET_VALUE, now.data(), nullptr) == SANE_STATUS_GOOD)
        offer->mode = QString::fromUtf8(now.data());
    }
  }
  offer->resolution = ReadNumber(handle, SANE_NAME_SCAN_RESOLUTION);
  for (int k = 0; k < 4; ++k) offer->area[k] = ReadNumber(handle, kScanAreaOptions[k]);
  return true;
}

std::unique_ptr<TPixelGraphic> ScanPage(const TScanRequest& request, const std::function<void(int)>& progress,
                                        const std::atomic<bool>& cancel, QString* error) {
  QMutexLocker lock(&SaneLock());
  auto fail = [error](const QString& text) -> std::unique_ptr<TPixelGraphic> {
    if (error) *error = text;
    return nullptr;
  };
  // Cleared, so a cancelled scan returns null with an empty error, telling it apart from a
  // failure.
  if (error) error->clear();
  if (!StartSane()) return fail(QStringLiteral("The scanner library did not start"));
  SANE_Handle handle = nullptr;
  const SANE_Status opened = sane_open(request.device.toLocal8Bit().constData(), &handle);
  if (opened != SANE_STATUS_GOOD) return fail(StatusText(opened));
  TSaneDevice device(handle);
  // An empty mode keeps the device's setting; the further options follow in their given order.
  if (!request.mode.isEmpty()) SetOption(handle, QStringLiteral(SANE_NAME_SCAN_MODE), request.mode);
  for (const auto& [name, value] : request.options) SetOption(handle, name, value);

  TScanAssembler assembler;
  // One 64 KiB buffer reused for every read of every frame.
  std::vector<SANE_Byte> buffer(64 * 1024);
  // One pass per frame; a three-pass colour scan goes round three times.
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
    // 0 when the lines are unknown, and then no progress is reported; 100 lines of 300 bytes give
    // 30000, so 15000 bytes received report 50.
    const std::int64_t expected = p.lines > 0 ? std::int64_t(p.bytes_per_line) * p.lines : 0;
    std::int64_t received = 0;
    for (;;) {
      if (cancel) return nullptr;  // the device's destructor cancels the scan
      SANE_Int length = 0;
      status = sane_read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
      if (status == SANE_STATUS_EOF) break;
      if (status == SANE_STATUS_CANCELLED) return nullptr;
      if (status != SANE_STATUS_GOOD) return fail(StatusText(status));
      // The assembler refuses bytes beyond the frame's announced size.
      if (!assembler.AddData(buffer.data(), static_cast<std::size_t>(length)))
        return fail(QStringLiteral("The scanner sent more than it announced"));
      received += length;
      // Counts per frame, so a three-pass scan runs from 0 to 100 three times.
      if (progress && expected > 0) progress(static_cast<int>(received * 100 / expected));
    }
    if (!assembler.EndFrame(&refusal)) return fail(refusal);
  }
  return assembler.Take();
}
