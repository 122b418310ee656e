/*
 * A Qt window that converts one picture at a time. The left view holds the source, loaded through
 * OpenOn, showEvent or a list drop. ConvertNow writes it in the combo's format, reads the written
 * file back into the right view and puts both sizes in the status panels. SourceFileName and
 * TargetFileName are the shared state, and ClearTarget empties the right side each time the left
 * picture changes. Per-format toolbars hold the options: FormatChanged shows or hides them, and
 * Write copies their values into the engine's settings just before writing.
 */
#include "converter/converter_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include "converter/convert_rules.h"
#include "engine/filters/conv_filter.h"
#include "engine/formats/gif/gif_writer.h"
#include "engine/formats/avif/avif.h"
#include "engine/formats/jpeg/jpeg.h"
#include "engine/formats/webp/webp.h"
#include "engine/pixel_graphic.h"
#include "files/browser_link.h"
#include "files/file_commands.h"
#include "files/file_dialogs.h"
#include "files/file_ops.h"
#include "files/list_drag.h"
#include "platform/hour_glass.h"
#include "platform/message_box.h"
#include "platform/question_box.h"
#include "platform/status_panels.h"
#include "view/dialogs/dlg_gif_trans.h"
#include "view/pg_image.h"

// Builds the toolbars, the views, the menus and the status panels. FormatChanged runs only after
// all four format toolbars exist, because it touches each one.
TfrmConvert::TfrmConvert(TBrowserLink* browser, TFileDialogs* dialogs, std::function<TDeletePreferences()> deletion,
                         QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      fBrowser(browser),
      fDialogs(dialogs),
      fDeletion(std::move(deletion)) {
  // Starts in Original Size Mode, which matches opMOS being checked below.
  setWindowTitle(ConverterCaption(true));
  resize(458, 335);

  auto* bar = addToolBar(QStringLiteral("Convert"));
  bar->setMovable(false);
  ToolButton7 = bar->addAction(QStringLiteral("Convert Now!"), this, &TfrmConvert::ConvertNow);
  ToolButton7->setToolTip(QStringLiteral("Convert Now!"));
  cbFileType = new QComboBox(bar);
  cbFileType->addItems(ConvertFormatCaptions());
  cbFileType->setFixedWidth(192);
  bar->addWidget(cbFileType);
  auto* options = new QToolButton(bar);
  options->setText(QStringLiteral("Options"));
  options->setPopupMode(QToolButton::InstantPopup);
  auto* optionsMenu = new QMenu(options);
  opMOS = optionsMenu->addAction(QStringLiteral("Maintain Original Size"));
  opMOS->setToolTip(QStringLiteral("Maintain original height and width"));
  AutoSharpenwhenResizing1 = optionsMenu->addAction(QStringLiteral("Auto Sharpen when Resizing"));
  SizeToFit1 = optionsMenu->addAction(QStringLiteral("Size To Fit"));
  // All three options start checked, so both original size and size to fit are on.
  for (QAction* a : {opMOS, AutoSharpenwhenResizing1, SizeToFit1}) {
    a->setCheckable(true);
    a->setChecked(true);
  }
  options->setMenu(optionsMenu);
  bar->addWidget(options);
  // Only these two options act at once. Auto Sharpen is read when writing.
  connect(opMOS, &QAction::triggered, this, &TfrmConvert::SetOriginalSize);
  connect(SizeToFit1, &QAction::triggered, this, &TfrmConvert::SetSizeToFit);

  addToolBarBreak();
  tbJpeg = addToolBar(QStringLiteral("JPG"));
  tbJpeg->setMovable(false);
  tbJpeg->addWidget(new QLabel(QStringLiteral("Size"), tbJpeg));
  TrackBar1 = new QSlider(Qt::Horizontal, tbJpeg);
  // The JPEG range starts at 10, while the WebP and AVIF sliders built below run from 0.
  TrackBar1->setRange(10, 100);
  TrackBar1->setValue(100);
  TrackBar1->setToolTip(QStringLiteral("JPG Compression Quality (left more compression, right more quality)"));
  tbJpeg->addWidget(TrackBar1);
  tbJpeg->addWidget(new QLabel(QStringLiteral("Quality"), tbJpeg));
  lPosition = new QLabel(QStringLiteral("100"), tbJpeg);
  lPosition->setStyleSheet(QStringLiteral("color: teal"));
  tbJpeg->addWidget(lPosition);
  connect(TrackBar1, &QSlider::valueChanged, lPosition, [this](int v) { lPosition->setText(QString::number(v)); });
  tbGif = addToolBar(QStringLiteral("GIF"));
  tbGif->setMovable(false);
  cbInterlaced = new QCheckBox(QStringLiteral("Interlaced"), tbGif);
  cbTransparent = new QCheckBox(QStringLiteral("Transparent"), tbGif);
  tbGif->addWidget(cbInterlaced);
  tbGif->addWidget(cbTransparent);
  // Adds a Size label, a slider, a Quality label and a value label that follows the slider, then
  // returns the slider.
  auto qualityBar = [](QToolBar* bar, int value) {
    bar->setMovable(false);
    bar->addWidget(new QLabel(QStringLiteral("Size"), bar));
    auto* slider = new QSlider(Qt::Horizontal, bar);
    slider->setRange(0, 100);
    slider->setValue(value);
    bar->addWidget(slider);
    bar->addWidget(new QLabel(QStringLiteral("Quality"), bar));
    auto* position = new QLabel(QString::number(value), bar);
    position->setStyleSheet(QStringLiteral("color: teal"));
    bar->addWidget(position);
    QObject::connect(slider, &QSlider::valueChanged, position, [position](int v) { position->setText(QString::number(v)); });
    return slider;
  };
  tbWebp = addToolBar(QStringLiteral("WEBP"));
  // Starts from the engine's current WEBPQuality and AVIFQuality values, which Write updates on
  // each conversion.
  WebpQualityBar = qualityBar(tbWebp, WEBPQuality);
  WebpQualityBar->setToolTip(QStringLiteral("WebP Quality (lossless: the effort spent on a smaller file)"));
  cbWebpLossless = new QCheckBox(QStringLiteral("Lossless"), tbWebp);
  cbWebpLossless->setChecked(WEBPLossless);
  tbWebp->addWidget(cbWebpLossless);
  tbAvif = addToolBar(QStringLiteral("AVIF"));
  AvifQualityBar = qualityBar(tbAvif, AVIFQuality);
  AvifQualityBar->setToolTip(QStringLiteral("AVIF Quality (left more compression, right more quality)"));
  connect(cbFileType, &QComboBox::currentIndexChanged, this, &TfrmConvert::FormatChanged);
  // Sets the visibility for the first combo entry, BMP, which shows none of the four bars.
  FormatChanged();

  auto* central = new QWidget(this);
  auto* views = new QHBoxLayout(central);
  views->setContentsMargins(0, 0, 0, 0);
  pgLeft = new TPGImage(central);
  pgRight = new TPGImage(central);
  // Both views start with sAlwaysKAR, the same stretch that SetSizeToFit(true) sets.
  for (TPGImage* v : {pgLeft, pgRight}) {
    v->SetCenter(true);
    v->SetStretch(sAlwaysKAR);
    views->addWidget(v);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
  }
  setCentralWidget(central);
  // Original Size Mode saves through pgLeft, so a colour-resolution warning there is ignored.
  pgLeft->SetSaveColorResWarningAction(pgwaIgnore);
  pgLeft->setAcceptDrops(true);
  // Drops on the left view are handled by this window's eventFilter.
  pgLeft->installEventFilter(this);
  // Any change of the left picture empties the right side and forgets the target name.
  connect(pgLeft, &TPGImage::OnPixelGraphicChange, this, &TfrmConvert::ClearTarget);

  LeftMenu = new QMenu(this);
  LeftMenu->addAction(QStringLiteral("Image Properties"), this, [this] { ImageProperties(false); });
  LeftMenu->addAction(QStringLiteral("Current Display Size"), this, [this] { ShowMessage(CurrentDisplaySize(), this); });
  RightMenu = new QMenu(this);
  QAction* rightProperties = RightMenu->addAction(QStringLiteral("Image Properties"), this, [this] { ImageProperties(true); });
  RightMenu->addSeparator();
  DeleteConvertedFile1 = RightMenu->addAction(QStringLiteral("Delete Converted File"), this, &TfrmConvert::DeleteConvertedFile);
  connect(pgLeft, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { LeftMenu->popup(pgLeft->mapToGlobal(at)); });
  // The right menu's items are enabled again on each popup, only while the right view holds a
  // picture.
  connect(pgRight, &QWidget::customContextMenuRequested, this, [this, rightProperties](const QPoint& at) {
    const bool held = !pgRight->IsEmpty();
    rightProperties->setEnabled(held);
    DeleteConvertedFile1->setEnabled(held);
    RightMenu->popup(pgRight->mapToGlobal(at));
  });

  SB1 = new TStatusPanels(this);
  // Panel 0 holds the source name and size. Panel 1 holds the converted file's.
  SB1->AddTextPanel(226);
  SB1->AddTextPanel(226);
  setStatusBar(SB1);
}

// When the window is hidden, this only records the name, and showEvent loads it, so the picture is
// not loaded twice.
void TfrmConvert::OpenOn(const QString& path) {
  SourceFileName = path;
  if (isVisible())
    LoadSource(path);
  else
    show();  // showing loads SourceFileName
  raise();
  activateWindow();
}

void TfrmConvert::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A show that comes from the window system, such as a restore, does not reload. Only a show from
  // the program does.
  if (!event->spontaneous() && !SourceFileName.isEmpty()) LoadSource(SourceFileName);
}

void TfrmConvert::LoadSource(const QString& path) {
  SourceFileName = path;
  // The name is kept even when loading fails. The status panel is still updated and the target
  // cleared.
  try {
    pgLeft->LoadFromFile(path);
  } catch (const std::exception& e) {
    ShowMessage(QString::fromUtf8(e.what()), this);
  }
  SB1->SetPanelText(0, path + QLatin1Char(' ') + KilobyteText(FileSizeOf(path)));
  ClearTarget();
}

void TfrmConvert::ClearTarget() {
  pgRight->SetPixelGraphic(nullptr);
  SB1->SetPanelText(1, QString());
  TargetFileName.clear();
}

void TfrmConvert::FormatChanged() {
  const QString ext = ConvertExtensionOf(cbFileType->currentText());
  tbJpeg->setVisible(ext == QLatin1String("jpg"));
  tbGif->setVisible(ext == QLatin1String("gif"));
  tbWebp->setVisible(ext == QLatin1String("webp"));
  tbAvif->setVisible(ext == QLatin1String("avif"));
}

void TfrmConvert::SetOriginalSize(bool on) {
  opMOS->setChecked(on);
  setWindowTitle(ConverterCaption(on));
  if (!on) SetSizeToFit(true);
}

void TfrmConvert::SetSizeToFit(bool on) {
  SizeToFit1->setChecked(on);
  for (TPGImage* v : {pgLeft, pgRight}) v->SetStretch(on ? sAlwaysKAR : sNeverKAR);
}

QString TfrmConvert::CurrentDisplaySize() const {
  const QRect box = pgLeft->PicBoxRect();
  return QString::number(box.width()) + QLatin1Char('X') + QString::number(box.height());
}

bool TfrmConvert::ConvertNow() {
  // Returns false and writes nothing when no picture or no source name is loaded.
  if (pgLeft->IsEmpty() || SourceFileName.isEmpty()) return false;
  const QString ext = ConvertExtensionOf(cbFileType->currentText());
  QString target = ConvertTargetName(SourceFileName, ext);
  // The loop ends only on "Yes" or on a free name. Each "No" tries BangName: "/p/sun.bmp", then
  // "/p/!sun.bmp", then "/p/!!sun.bmp".
  while (QFileInfo::exists(target) &&
         !AskYesNo(target + QStringLiteral(" exists. Overwrite?"), TQuestionKind::Confirmation, this))
    target = BangName(target);
  THourGlass busy;
  try {
    Write(ext, target);
    // The name is recorded before the read-back, so a read-back failure still leaves it set.
    TargetFileName = target;
    pgRight->LoadFromFile(TargetFileName);
    SB1->SetPanelText(1, TargetFileName + QLatin1Char(' ') + KilobyteText(FileSizeOf(TargetFileName)));
  } catch (const std::exception& e) {
    ShowMessage(QString::fromUtf8(e.what()), this);
    return false;
  }
  // The browser list is refreshed only after a successful write.
  if (fBrowser) fBrowser->RefreshList();
  return true;
}

void TfrmConvert::Write(const QString& ext, const QString& targetName) {
  const std::string target = targetName.toStdString();
  // The engine's format settings are set from the sliders just before writing. Settings for the
  // other formats are left as they were.
  if (ext == QLatin1String("jpg")) JPEGQuality = std::uint8_t(TrackBar1->value());
  if (ext == QLatin1String("webp")) {
    WEBPQuality = std::uint8_t(WebpQualityBar->value());
    WEBPLossless = cbWebpLossless->isChecked();
  }
  if (ext == QLatin1String("avif")) AVIFQuality = std::uint8_t(AvifQualityBar->value());
  TPixelGraphic& source = *pgLeft->GetPixelGraphic();
  const bool original = opMOS->isChecked();
  const QRect box = pgLeft->PicBoxRect();
  // Original Size Mode uses the picture's own size. ReSize Mode uses the left picture box: a
  // 4000x3000 picture shown in a 412X300 box is written at 412x300.
  const int width = original ? source.Width() : box.width();
  const int height = original ? source.Height() : box.height();
  // A GIF is always reduced to an 8-bit palette of 252 colours built from the source and dithered,
  // at the size chosen above in either mode.
  if (ext == QLatin1String("gif")) {
    TPixelGraphic gif;
    gif.SetSize(width, height, cr8Bit);
    CreateOptimizedPalette(gif, source, 252, true);
    gif.Dither = true;
    gif.SetRGBWeighting(true);
    gif.CopyFrom(source);
    if (cbTransparent->isChecked()) {
      // The selector shows the picture as the GIF will hold it; however it is
      // closed, the colour last under the mouse is the transparent one.
      if (!fGIFTrans) fGIFTrans = new TfrmGIFTrans(this);
      fGIFTrans->PGImage1()->AssignPixelGraphic(&gif);
      fGIFTrans->exec();
      fGIFTrans->PGImage1()->AssignPixelGraphic(nullptr);
    }
    // The selector outlives each conversion, so the colour it last picked is passed even when
    // Transparent is now unchecked. The final flag decides whether that colour is used. Before the
    // selector is first opened, the colour is TRGB(0).
    const TRGB transparentColor = fGIFTrans ? fGIFTrans->PickedColor() : TRGB(0);
    // The GIF writer reports failure by returning false. The exception turns it into ConvertNow's
    // message.
    if (!WriteBitmapAsGIF(target, AssignToBitmap(gif), cbInterlaced->isChecked(), transparentColor,
                          cbTransparent->isChecked()))
      throw std::runtime_error("Error writing " + target);
    return;
  }
  // A non-GIF at original size is saved by the left view itself, with no copy and no sharpening.
  if (original) {
    pgLeft->SaveToFile(targetName);
    return;
  }
  TPixelGraphic resized;
  // The resized copy is always 24-bit and keeps the source's palette ident.
  resized.SetSize(width, height, cr24Bit);
  resized.SetPaletteIdent(source.PaletteIdent());
  resized.SaveColorResWarningAction = pgwaIgnore;
  resized.CopyFrom(source);
  if (AutoSharpenwhenResizing1->isChecked()) {
    // The designed tent kernel at 70 %.
    TConvFilter sharpen;
    sharpen.SetupSharpen(dsTent, false, 0.75L, 70);
    TPixelGraphic copy;
    // The filter is given a copy of the unsharpened picture as its input.
    copy.Assign(&resized);
    resized.ApplyFilter(sharpen, copy);
  }
  resized.SaveToFile(target);
}

void TfrmConvert::DeleteConvertedFile() {
  // Nothing happens unless the right view holds a picture and its name is known.
  if (pgRight->IsEmpty() || TargetFileName.isEmpty()) return;
  // Without a preferences callback, the defaults apply: deleteMode 0 (the trash) and confirmation.
  const TDeletePreferences prefs = fDeletion ? fDeletion() : TDeletePreferences{};
  if (prefs.confirm &&
      !AskYesNo(QStringLiteral("Delete file ") + TargetFileName + QLatin1Char('?'), TQuestionKind::Information, this))
    return;
  {
    THourGlass busy;
    // The busy indicator lasts only for the delete. Its scope closes before the target is cleared.
    DeleteFiles({TargetFileName}, prefs.deleteMode, {}, this);
  }
  ClearTarget();
  if (fBrowser) fBrowser->RefreshList();
}

void TfrmConvert::ImageProperties(bool right) {
  TPGImage* view = right ? pgRight : pgLeft;
  if (view->IsEmpty() || !fDialogs) return;
  // The dialog is given the file name, not the picture in memory.
  fDialogs->ShowImageProperties(right ? TargetFileName : SourceFileName);
}

// Only the left view's events are handled here. A drag enter is always consumed but accepted only
// for a list drag.
bool TfrmConvert::eventFilter(QObject* watched, QEvent* event) {
  if (watched != pgLeft) return QMainWindow::eventFilter(watched, event);
  if (event->type() == QEvent::DragEnter) {
    auto* enter = static_cast<QDragEnterEvent*>(event);
    if (IsListDrag(enter->mimeData())) enter->acceptProposedAction();
    return true;
  }
  if (event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    int tag = 0;
    QStringList captions;
    // Only a drop of exactly one caption is taken. Others are consumed without being accepted.
    if (!ReadListDrag(drop->mimeData(), &tag, &captions) || captions.size() != 1) return true;
    drop->acceptProposedAction();
    QString folder = FolderOfListTag(tag);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QString file = folder + captions.front();
    bool loaded = false;
    // A probe load with warnings ignored tests the file before LoadSource loads it again. A
    // rejected extension or a failed probe shows "Can't convert".
    if (ExtensionAcceptedFromList(captions.front())) {
      try {
        TPixelGraphic probe;
        probe.ReadWarningAction = pgwaIgnore;
        probe.LoadFromFile(file.toStdString());
        loaded = true;
      } catch (const std::exception&) {
      }
    }
    if (loaded)
      LoadSource(file);
    else
      ShowMessage(QStringLiteral("Can't convert ") + file, this);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}
