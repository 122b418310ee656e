/*
 * Builds a one-page dialog whose size and format lists come from the explorer's caption lists, and
 * whose folder field can also be filled from a folder picker. Callers call Prepare before showing
 * it. Afterwards they read the choices through ThumbSize, Extension, Folder and Prefix. Each of
 * these parses the widget's current text at the moment it is called, so values reflect any edit
 * made up to then.
 */
#include "thumbnails/save_thumbnail_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "thumbnails/explorer_rules.h"

TfrmSaveThumbnail::TfrmSaveThumbnail(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Save Thumbnail"));
  auto* tabs = new QTabWidget(this);
  auto* page = new QWidget(tabs);
  tabs->addTab(page, QStringLiteral("Save Options"));
  auto* form = new QFormLayout(page);
  cbSize = new QComboBox(page);
  cbSize->addItems(ThumbnailSizeCaptions());
  cbSize->setToolTip(QStringLiteral("Maximum Dimensions"));
  form->addRow(QStringLiteral("Size"), cbSize);
  cbFileType = new QComboBox(page);
  cbFileType->addItems(ThumbnailFormatCaptions());
  cbFileType->setToolTip(QStringLiteral("Save To File Type"));
  form->addRow(QStringLiteral("Format"), cbFileType);
  auto* folderRow = new QHBoxLayout;
  eDirPath = new QLineEdit(page);
  auto* pick = new QPushButton(QStringLiteral("..."), page);
  // The width is four dots plus 12 pixels, keeping the three-dot button narrow beside the folder
  // field.
  pick->setFixedWidth(pick->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
  connect(pick, &QPushButton::clicked, this, &TfrmSaveThumbnail::PickFolder);
  folderRow->addWidget(eDirPath);
  folderRow->addWidget(pick);
  form->addRow(QStringLiteral("Save Folder"), folderRow);
  ePrefix = new QLineEdit(QStringLiteral("thm_"), page);
  ePrefix->setToolTip(QStringLiteral("File Name Prefix"));
  form->addRow(QStringLiteral("File Prefix"), ePrefix);
  LNumSelected = new QLabel(page);
  form->addRow(LNumSelected);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
}

void TfrmSaveThumbnail::Prepare(const QString& folder, int selected) {
  eDirPath->setText(folder);
  // The count is only shown. Nothing here limits how many files are saved.
  LNumSelected->setText(QStringLiteral("Files to save: ") + QString::number(selected));
}

// The caption goes back through the same rule that built it: "96 X 96" gives 96.
int TfrmSaveThumbnail::ThumbSize() const { return ThumbnailSizeOf(cbSize->currentText()); }

// The first three letters of the chosen format caption, lower-cased: "PNG - Portable Network
// Graphics" gives "png".
QString TfrmSaveThumbnail::Extension() const { return ThumbnailExtensionOf(cbFileType->currentText()); }

QString TfrmSaveThumbnail::Folder() const {
  QString folder = eDirPath->text();
  // Typed text may lack the slash. Adding one lets callers append prefix and file name directly.
  // An empty field gives "/".
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

QString TfrmSaveThumbnail::Prefix() const { return ePrefix->text(); }

void TfrmSaveThumbnail::PickFolder() {
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Select Folder"), eDirPath->text(),
                                                           QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
  // A cancelled picker returns an empty string, which leaves the field unchanged. A chosen folder
  // gets a trailing slash like Folder adds.
  if (!folder.isEmpty()) eDirPath->setText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}
