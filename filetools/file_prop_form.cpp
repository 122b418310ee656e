/*
 * Builds a fixed 430 by 300 dialog: a gradient image fills the window, eleven caption and value
 * label rows lie over it, and a preview image sits at the lower right. SetFile fills the value
 * labels from the engine's header info and from the file's date and size. It loads a preview only
 * for a recognised regular file under kPreviewSizeLimit. ShowFile calls SetFile and then runs the
 * dialog modally, and Value reads a value label back by its caption.
 */
#include "filetools/file_prop_form.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "engine/file_format.h"
#include "files/file_ops.h"
#include "platform/guard.h"
#include "platform/paths.h"
#include "view/pg_image.h"

namespace {

// The row order here must match the enum below, because each index picks both a row's place on
// screen and the label that SetValue writes.
const char* const kCaptions[] = {"FileName", "File Date", "File Size", "Type",   "SubType",     "Options",
                                 "Width",    "Height",    "Colors",    "BitsPerPixel", "GraphicCount"};
constexpr int kRows = int(std::size(kCaptions));
enum { rFileName, rDate, rSize, rType, rSubType, rOptions, rWidth, rHeight, rColors, rBits, rCount };

constexpr int kWidth = 430;
constexpr int kHeight = 300;
constexpr int kRowTop = 12;
constexpr int kRowStep = 20;
// The preview box is left 430 - 105 - 14 = 311, top 120, 105 wide and 121 high, so its right edge
// at 416 is 14 pixels from the window edge.
constexpr QRect kPreviewBox(kWidth - 105 - 14, 120, 105, 121);

// Plain text makes a file name that contains markup show literally; the translucent background
// lets the gradient show behind the text.
QLabel* OverlayLabel(const QString& text, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

// Only row 0 is computed pixel by pixel; every other row copies its bytes, so the colour changes
// across x only.
std::unique_ptr<TPixelGraphic> GradientImage(int width, int height) {
  auto image = std::make_unique<TPixelGraphic>();
  image->SetSize(width, height, cr24Bit);
  for (int x = 0; x < width; ++x) image->SetColor(x, 0, TRGB(GradientRed(x, width)));
  for (int y = 1; y < height; ++y)
    std::copy_n(image->ScanLine(0), image->BytesPerLine(), image->ScanLine(y));
  return image;
}

}  // namespace

// For example, at width 430 and x 215 the red is 140 - 30100 / 430 = 70; a width of zero gives 140
// instead of dividing by zero.
int GradientRed(int x, int width) { return width > 0 ? 140 - 140 * x / width : 140; }

TfrmFileProp::TfrmFileProp(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Image Properties"));
  setFixedSize(kWidth, kHeight);

  Background = new TPGImage(this);
  Background->setObjectName(QStringLiteral("Background"));
  Background->setFrameShape(QFrame::NoFrame);
  Background->SetBounds(0, 0, kWidth, kHeight);
  Background->SetPixelGraphic(GradientImage(kWidth, kHeight));

  for (int row = 0; row < kRows; ++row) {
    const int top = kRowTop + row * kRowStep;
    QLabel* caption = OverlayLabel(QString::fromLatin1(kCaptions[row]), Qt::yellow, this);
    caption->setGeometry(12, top, 90, 18);
    QLabel* value = OverlayLabel(QString(), Qt::white, this);
    value->setObjectName(QString::fromLatin1(kCaptions[row]));
    // Beside the preview the values are short numbers and names.
    const int right = top + 18 > kPreviewBox.top() ? kPreviewBox.left() - 6 : kWidth - 12;
    value->setGeometry(110, top, right - 110, 18);
    // fValues[row] is the value label of kCaptions[row].
    fValues << value;
  }

  Preview = new TPGImage(this);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setFrameShape(QFrame::NoFrame);
  Preview->SetPicBoxColor(Qt::black);
  Preview->SetStretch(sAlwaysKAR);
  Preview->SetCenter(true);
  Preview->SetBounds(kPreviewBox.x(), kPreviewBox.y(), kPreviewBox.width(), kPreviewBox.height());
  Preview->hide();

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  ok->setGeometry((kWidth - 75) / 2, kHeight - 36, 75, 25);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmFileProp::SetValue(int row, const QString& text) { fValues[row]->setText(text); }

// This is a linear search by exact caption text; an unknown caption gives an empty string.
QString TfrmFileProp::Value(const QString& caption) const {
  for (int row = 0; row < kRows; ++row)
    if (caption == QLatin1String(kCaptions[row])) return fValues[row]->text();
  return QString();
}

void TfrmFileProp::SetFile(const QString& path) {
  SetValue(rFileName, DisplayFileName(path));
  TFileInfo info;
  std::string description;
  const bool recognised = GetFileInfoByName(EncodeFileName(path).toStdString(), 0, info, description);
  // On failure info and description are reset, so the fields show zeros and blanks instead of
  // anything the call left behind.
  if (!recognised) {
    info = TFileInfo{};
    description.clear();
  }
  // A directory or missing path gets size -1, which blanks date and size and rules out a preview.
  const qint64 size = IsRegularFile(path) ? FileSizeOf(path) : -1;
  if (size >= 0) {
    const QDateTime changed = FileChangeTime(path);
    SetValue(rDate, QLocale().toString(changed.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                        changed.time().toString(QStringLiteral("h:mm AP")));
    // The size rounds up by whole kilobytes plus one: 0 bytes gives "1K", 1023 gives "1K" and 1024
    // gives "2K".
    SetValue(rSize, QString::number(size / 1024 + 1) + QLatin1Char('K'));
  } else {
    SetValue(rDate, QString());
    SetValue(rSize, QString());
  }
  // The previous picture is cleared first, so a dialog reused for another file never keeps the old
  // preview.
  Preview->SetPixelGraphic(nullptr);
  Preview->hide();
  if (recognised && size >= 0 && size < kPreviewSizeLimit) {
    // A picture the headers promised but the decoder refuses has no preview.
    RunIgnoringErrors([&] {
      Preview->LoadFromFile(path);
      // show is reached only if LoadFromFile returned, so a failed load leaves the preview hidden.
      Preview->show();
    });
  }
  SetValue(rType, QString::fromStdString(description));
  SetValue(rSubType, QString::fromStdString(info.SubformatText));
  SetValue(rOptions, QString::fromStdString(info.ExtraText));
  SetValue(rWidth, QString::number(info.Width));
  SetValue(rHeight, QString::number(info.Height));
  SetValue(rColors, QString::fromStdString(info.ColorsText));
  SetValue(rBits, QString::number(info.BitsPerPixel));
  SetValue(rCount, QString::number(info.ImageCount));
}

// exec blocks until OK accepts the dialog or it is closed.
void TfrmFileProp::ShowFile(const QString& path) {
  SetFile(path);
  exec();
}
