/*
 * A six-page wizard that turns an album into a web gallery. Start copies the entries and the frame
 * setup into its controls; Back and Next move between the stacked pages, checking the folder on
 * page 2 and the page name on page 3 and the last page. From the last page Generate runs
 * PublishGallery on a worker thread, which shares only fStop with the dialog and posts progress
 * and its report back to the GUI thread, where Finish joins it. Closing or destroying the dialog
 * stops and joins a running worker first.
 */
#include "albums/pub_wizard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "albumcore/web_names.h"
#include "albums/album_folders.h"
#include "engine/formats/jpeg/jpeg.h"
#include "platform/message_box.h"

namespace {

// The value is set after the range so it is not clipped by the spin box's default range, as 2000
// would be.
QSpinBox* Spin(int low, int high, int step, int value) {
  auto* s = new QSpinBox;
  s->setRange(low, high);
  s->setSingleStep(step);
  s->setValue(value);
  return s;
}

QSlider* Slider(int low, int high) {
  auto* s = new QSlider(Qt::Horizontal);
  s->setRange(low, high);
  return s;
}

// A wizard page: the wrapped explanation on top, the controls below and a stretch that keeps them
// at the top.
QWidget* Page(const QString& text, QLayout* controls) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  layout->addWidget(label);
  layout->addLayout(controls);
  layout->addStretch();
  return page;
}

// TRGB holds red in the low byte, green in the next, blue in the third; Rgb packs the same way, so
// 0x0000FF is red in both directions.
QColor ToQColor(TRGB c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
TRGB Rgb(const QColor& c) { return TRGB(c.red()) | TRGB(c.green()) << 8 | TRGB(c.blue()) << 16; }

// The button shows its colour as its background.
void PaintButton(QPushButton* b, TRGB c) { b->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(c).name())); }

}  // namespace

TfrmPubWizard::TfrmPubWizard(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("VisAlbum Web Publishing Wizard"));
  resize(456, 265);
  // Thumbnail sizes step by 4 from 32 to 256; Max Size starts at its highest value, 2000.
  eThumbnailSize = Spin(32, 256, 4, 96);
  eMaxSize = Spin(40, 2000, 10, 2000);
  eCols = Spin(1, 100, 1, 2);
  eRows = Spin(1, 100, 1, 3);
  cbPrintFrames = new QCheckBox(QStringLiteral("Show Frames"));
  ePageCount = new QLineEdit;
  ePageCount->setReadOnly(true);
  auto* sizes = new QFormLayout;
  sizes->addRow(QStringLiteral("Thumbnail Size"), eThumbnailSize);
  sizes->addRow(QStringLiteral("Max Size"), eMaxSize);
  sizes->addRow(QStringLiteral("Columns"), eCols);
  sizes->addRow(QStringLiteral("Rows"), eRows);
  sizes->addRow(cbPrintFrames, ePageCount);

  tbImageQuality = Slider(10, 100);
  cbAutoSharpen = new QCheckBox(QStringLiteral("Auto Sharpen"));
  cbAutoSharpen->setChecked(true);
  tbSharpeningFactor = Slider(40, 80);
  cbProgressive = new QCheckBox(QStringLiteral("Progressive Display"));
  cbProgressive->setChecked(true);
  auto* jpeg = new QFormLayout;
  jpeg->addRow(QStringLiteral("Image Quality"), tbImageQuality);
  jpeg->addRow(cbAutoSharpen);
  jpeg->addRow(QStringLiteral("Sharpening Amount"), tbSharpeningFactor);
  jpeg->addRow(cbProgressive);
  // The sharpening amount is enabled only while auto sharpening is on.
  connect(cbAutoSharpen, &QCheckBox::toggled, tbSharpeningFactor, &QWidget::setEnabled);

  rgCaption = new QButtonGroup(this);
  auto* captionBox = new QGroupBox(QStringLiteral("Caption Options"));
  auto* captionLayout = new QHBoxLayout(captionBox);
  for (const QString& t : {QStringLiteral("None"), QStringLiteral("Filename"), QStringLiteral("Caption")}) {
    auto* b = new QRadioButton(t);
    // The id is the number of buttons added before this one, giving 0, 1, 2 in order.
    rgCaption->addButton(b, rgCaption->buttons().size());
    captionLayout->addWidget(b);
  }
  // The default output folder is MyAlbum inside the pictures folder.
  eWebFolder = new QLineEdit(QDir(PicturesFolder()).filePath(QStringLiteral("MyAlbum")));
  auto* browse = new QPushButton(QStringLiteral("..."));
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString d = QFileDialog::getExistingDirectory(this, QString(), eWebFolder->text());
    if (!d.isEmpty()) eWebFolder->setText(d);
  });
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(eWebFolder);
  folderRow->addWidget(browse);
  auto* where = new QVBoxLayout;
  where->addWidget(captionBox);
  where->addLayout(folderRow);

  ePageName = new QLineEdit(QStringLiteral("myphotos.html"));
  eTitle = new QLineEdit;
  eHeader = new QLineEdit;
  eFooter = new QLineEdit;
  auto* texts = new QFormLayout;
  texts->addRow(QStringLiteral("Page Name"), ePageName);
  texts->addRow(QStringLiteral("Title :"), eTitle);
  texts->addRow(QStringLiteral("Header :"), eHeader);
  texts->addRow(QStringLiteral("Footer :"), eFooter);

  bgColour = new QPushButton(QStringLiteral("Background Color"));
  textColour = new QPushButton(QStringLiteral("Text Color"));
  PaintButton(bgColour, fBackground);
  PaintButton(textColour, fText);
  // A cancelled colour dialog returns an invalid colour and leaves the colour and its button
  // unchanged.
  const auto pick = [this](QPushButton* b, TRGB* colour) {
    const QColor c = QColorDialog::getColor(ToQColor(*colour), this);
    if (c.isValid()) *colour = Rgb(c), PaintButton(b, *colour);
  };
  connect(bgColour, &QPushButton::clicked, this, [=, this] { pick(bgColour, &fBackground); });
  connect(textColour, &QPushButton::clicked, this, [=, this] { pick(textColour, &fText); });
  cbUseBGImage = new QCheckBox(QStringLiteral("Use Background Image File"));
  eBGImage = new QLineEdit;
  auto* bgBrowse = new QPushButton(QStringLiteral("..."));
  connect(bgBrowse, &QPushButton::clicked, this, [this] {
    // The background image dialog starts in Backgrounds beside the program when that folder
    // exists, else in the start folder.
    const QString shipped = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("Backgrounds"));
    const QString f = QFileDialog::getOpenFileName(
        this, QString(), QDir(shipped).exists() ? shipped : StartFolder(),
        QStringLiteral("JPG - JPEG (JFIF compliant) (*.jpg);;GIF - Graphic Interchange Format (*.gif);;"
                       "PNG - Portable Network Graphics (*.png)"));
    if (!f.isEmpty()) eBGImage->setText(f);
  });
  auto* colours = new QVBoxLayout;
  colours->addWidget(bgColour);
  colours->addWidget(textColour);
  colours->addWidget(cbUseBGImage);
  auto* bgRow = new QHBoxLayout;
  bgRow->addWidget(eBGImage);
  bgRow->addWidget(bgBrowse);
  colours->addLayout(bgRow);

  cbDisplayResults = new QCheckBox(QStringLiteral("Display results in your Web Browser when finished"));
  cbDisplayResults->setChecked(true);
  ProgressBar1 = new QProgressBar;
  auto* last = new QVBoxLayout;
  last->addWidget(cbDisplayResults);
  last->addWidget(ProgressBar1);

  fPages = new QStackedWidget;
  fPages->addWidget(Page(QStringLiteral("This wizard makes a web photo album of the album's pictures: a JPEG "
                                        "thumbnail and a full picture of each, and pages that show the thumbnails "
                                        "in a table. Thumbnails fit in a square of Thumbnail Size; larger pictures "
                                        "are reduced to fit in Max Size."),
                         sizes));
  fPages->addWidget(Page(QStringLiteral("Pictures are saved as JPEG. A higher quality gives larger files. Auto "
                                        "sharpening restores detail lost in reduction; progressive display shows "
                                        "a picture coarse first while it loads."),
                         jpeg));
  fPages->addWidget(Page(QStringLiteral("Choose the text under each thumbnail and the output folder; a folder "
                                        "that does not exist is created."),
                         where));
  fPages->addWidget(Page(QStringLiteral("The page name is a file name ending in \".html\", without a folder. The "
                                        "title shows in the browser's title bar, the header above the table, the "
                                        "footer below it."),
                         texts));
  fPages->addWidget(Page(QStringLiteral("Use a background colour or a picture tiled behind the page, and choose "
                                        "the text colour."),
                         colours));
  fPages->addWidget(Page(QStringLiteral("Congratulations!\nClick Next to make the web photo album."), last));

  fBack = new QPushButton(QStringLiteral("<&Back"));
  fNext = new QPushButton(QStringLiteral("&Next>"));
  auto* close = new QPushButton(QStringLiteral("Close"));
  connect(fBack, &QPushButton::clicked, this, &TfrmPubWizard::Back);
  connect(fNext, &QPushButton::clicked, this, &TfrmPubWizard::Next);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(fBack);
  buttons->addWidget(fNext);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fPages);
  layout->addLayout(buttons);

  // Column, row and frame changes flow into the attached frame setup held to its 1 to 6 range: 10
  // columns here store 6 there while the wizard keeps 10; without a setup only the page count
  // updates.
  const auto writeBack = [this] {
    if (fSetup) {
      fSetup->cols = std::clamp(eCols->value(), 1, 6);
      fSetup->rows = std::clamp(eRows->value(), 1, 6);
      fSetup->frames = cbPrintFrames->isChecked();
    }
    UpdatePageCount();
  };
  connect(eCols, &QSpinBox::valueChanged, this, writeBack);
  connect(eRows, &QSpinBox::valueChanged, this, writeBack);
  connect(cbPrintFrames, &QCheckBox::toggled, this, writeBack);
  // Close and Esc reject the dialog, which stops and joins a running worker.
  connect(this, &QDialog::rejected, this, [this] { StopWorker(); });
}

// The worker captures this, so it is joined before the members are destroyed.
TfrmPubWizard::~TfrmPubWizard() { StopWorker(); }

void TfrmPubWizard::StopWorker() {
  if (!fWorker) return;
  // PublishGallery ends after the entries in work; join blocks until the worker returns.
  fStop = true;
  fWorker->join();
  fWorker.reset();
}

void TfrmPubWizard::Start(const std::vector<TAlbumEntry>& entries, TFrameSetup* setup) {
  fEntries = entries;
  fSetup = nullptr;  // the values below are copied from it, not written back
  fPages->setCurrentIndex(0);
  if (setup) {
    eCols->setValue(setup->cols);
    eRows->setValue(setup->rows);
    cbPrintFrames->setChecked(setup->frames);
    rgCaption->button(std::clamp(setup->caption, 0, 2))->setChecked(true);
  }
  // Attached only now, so the signals from loading the controls above did not write into it, while
  // later edits do.
  fSetup = setup;
  // Quality and sharpening are reset on every Start.
  tbImageQuality->setValue(80);
  tbSharpeningFactor->setValue(60);
  fBack->setEnabled(true);
  fNext->setEnabled(true);
  UpdatePageCount();
}

int TfrmPubWizard::PageIndex() const { return fPages->currentIndex(); }
QString TfrmPubWizard::Folder() const { return eWebFolder->text(); }
QString TfrmPubWizard::PageCountText() const { return ePageCount->text(); }

void TfrmPubWizard::UpdatePageCount() {
  // Counted with the wizard's own columns and rows, which may exceed the album's 1 to 6.
  ePageCount->setText(QString::fromStdString(
      ::PageCountText(GalleryPageCount(int(fEntries.size()), eCols->value(), eRows->value()))));
}

// mkpath also creates missing parents and succeeds for a folder that already exists; an empty name
// fails.
bool TfrmPubWizard::MakeFolder(const QString& folder) { return !folder.isEmpty() && QDir().mkpath(folder); }

void TfrmPubWizard::Back() {
  if (fPages->currentIndex() > 0) fPages->setCurrentIndex(fPages->currentIndex() - 1);
}

void TfrmPubWizard::Next() {
  const int page = fPages->currentIndex();
  if (page == 2) {
    // An existing folder moves on to page 3; a folder created here keeps the wizard on page 2
    // until Next is pressed again, which then finds it.
    if (QDir(Folder()).exists()) {
      fPages->setCurrentIndex(3);
    } else if (!MakeFolder(Folder())) {
      ShowErrorMessage(QStringLiteral("Error creating folder ") + Folder() +
                           QStringLiteral("\r\nPlease use a standard path like ~/MyWebPages"),
                       this);
      eWebFolder->setFocus();
    }
    return;
  }
  // The pages go into the output folder only: a name with a path is refused.
  if ((page == 3 || page == fPages->count() - 1) && !ValidPageName(ePageName->text().toStdString())) {
    ShowErrorMessage(QString::fromUtf8(kBadPageNameMessage), this);
    fPages->setCurrentIndex(3);
    ePageName->setFocus();
    return;
  }
  if (page < fPages->count() - 1) {
    fPages->setCurrentIndex(page + 1);
    return;
  }
  // An empty album is refused with a message and the dialog is closed.
  if (fEntries.empty()) {
    ShowMessage(QString::fromUtf8(kEmptyGalleryMessage), this);
    reject();
    return;
  }
  // The folder is checked again here, since it may no longer exist after page 2.
  if (!QDir(Folder()).exists() && !MakeFolder(Folder())) {
    ShowErrorMessage(QStringLiteral("Cannot create ") + Folder(), this);
    fPages->setCurrentIndex(1);
    return;
  }
  Generate();
}

TGallerySettings TfrmPubWizard::Settings() const {
  TGallerySettings s;
  s.thumbSize = eThumbnailSize->value();
  s.maxSize = eMaxSize->value();
  s.cols = eCols->value();
  s.rows = eRows->value();
  s.showFrames = cbPrintFrames->isChecked();
  s.quality = tbImageQuality->value();
  s.autoSharpen = cbAutoSharpen->isChecked();
  s.sharpenAmount = tbSharpeningFactor->value();
  s.progressive = cbProgressive->isChecked();
  // checkedId is -1 when no button is checked, as after a Start without a setup; that becomes 0,
  // no caption.
  s.captionOption = std::max(0, rgCaption->checkedId());
  s.pageName = ePageName->text().toStdString();
  s.title = eTitle->text().toStdString();
  s.header = eHeader->text().toStdString();
  s.footer = eFooter->text().toStdString();
  s.background = fBackground;
  s.text = fText;
  s.useBackgroundImage = cbUseBGImage->isChecked();
  s.backgroundImage = eBGImage->text().toStdString();
  return s;
}

void TfrmPubWizard::Generate() {
  // A second Generate while one runs does nothing.
  if (fWorker) return;
  // Back and Next stay disabled until Finish.
  fBack->setEnabled(false);
  fNext->setEnabled(false);
  ProgressBar1->setRange(0, int(fEntries.size()));
  std::vector<TPublishEntry> entries;
  for (const TAlbumEntry& e : fEntries) entries.push_back({e.file, e.caption, e.rotation});
  fStop = false;
  // The wizard's quality and progressive writing stay in force for later
  // JPEG saves of the program.
  JPEGQuality = static_cast<std::uint8_t>(tbImageQuality->value());
  JPEGProgressive = cbProgressive->isChecked();
  // Entries, settings and folder are captured by value so the worker never touches the widgets,
  // which belong to the GUI thread.
  fWorker = std::make_unique<std::thread>([this, entries, s = Settings(), folder = Folder().toStdString()] {
    TPublishReport report;
    QString error;
    try {
      // Progress may arrive from any of PublishGallery's threads, so the bar update is posted to
      // the GUI thread.
      report = PublishGallery(entries, s, folder, 0, [this](int done, int) {
        QMetaObject::invokeMethod(this, [this, done] { ProgressBar1->setValue(done); }, Qt::QueuedConnection);
      }, &fStop);
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
    }
    // The report is copied into the posted call; the worker ends right after posting it.
    QMetaObject::invokeMethod(this, [this, report, error] { Finish(report, error); }, Qt::QueuedConnection);
  });
}

void TfrmPubWizard::Finish(const TPublishReport& report, const QString& error) {
  // After StopWorker has already joined, fWorker is null and this step is skipped.
  if (fWorker) {
    fWorker->join();
    fWorker.reset();
  }
  ProgressBar1->setValue(0);
  fBack->setEnabled(true);
  fNext->setEnabled(true);
  if (!error.isEmpty()) ShowErrorMessage(error, this);
  // Per-entry failures each get their own box; the other pictures were still written.
  for (const std::string& e : report.errors) ShowErrorMessage(QString::fromStdString(e), this);
  // The browser opens the first page only for a run that finished and wrote pages.
  if (!report.stopped && !report.pages.empty() && cbDisplayResults->isChecked())
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(Folder()).filePath(QString::fromStdString(report.pages[0]))));
  // Emitted whether or not the run succeeded.
  emit Generated(report);
}
