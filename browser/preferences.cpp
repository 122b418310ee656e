/*
 * Builds the Preferences dialog in code: an Editors tab with a checkbox, command field and Locate
 * button for each of ten image types, and a Deletions tab with two radio choices and a confirm
 * box. Each showEvent calls LoadSettings, which refills every control from SettingsKey, so edits
 * dropped with Cancel are gone the next time it opens. OKClick writes all values back and then
 * accepts. The Associate and Remove Association buttons are shown only on the Editors tab, and
 * they change the desktop at once, whether or not OK is pressed later.
 */
#include "browser/preferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "browser/editor_command.h"
#include "browser/preferences_association.h"
#include "files/image_types.h"
#include "platform/hour_glass.h"
#include "platform/message_box.h"
#include "platform/question_box.h"
#include "platform/settings_store.h"

namespace {
// The settings name of one type's editor; for example, a type "JPG" gives "JPG Editor". index must
// lie within kImageTypes.
QString EditorSetting(int index) { return QString::fromLatin1(kImageTypes[index].type) + QStringLiteral(" Editor"); }
}  // namespace

TfPrefs::TfPrefs(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("Preferences"));
  setFixedSize(622, 400);
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1);

  TabSheet1 = new QWidget;
  auto* editors = new QGridLayout(TabSheet1);
  // Only the first ten kImageTypes entries are used, one grid row each. i is captured by value, so
  // each Locate button fills its own Edits entry.
  for (int i = 0; i < 10; ++i) {
    const QString type = QString::fromLatin1(kImageTypes[i].type);
    TypeBoxes[i] = new QCheckBox(type, TabSheet1);
    TypeBoxes[i]->setObjectName(type);
    Edits[i] = new QLineEdit(TabSheet1);
    Edits[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    Locates[i] = new QPushButton(QStringLiteral("Locate"), TabSheet1);
    Locates[i]->setObjectName(QStringLiteral("L%1").arg(i + 1));
    connect(Locates[i], &QPushButton::clicked, this, [this, i] { LocateClick(i); });
    editors->addWidget(TypeBoxes[i], i, 0);
    editors->addWidget(Edits[i], i, 1);
    editors->addWidget(Locates[i], i, 2);
  }
  PageControl1->addTab(TabSheet1, QStringLiteral("Editors"));

  TabSheet2 = new QWidget;
  auto* deletions = new QVBoxLayout(TabSheet2);
  auto* group = new QGroupBox(QStringLiteral("Deleting a file will"), TabSheet2);
  auto* radios = new QVBoxLayout(group);
  // The button ids 0 and 1 equal the stored "Deletions" value. That lets LoadSettings use the
  // value as an index and DeleteMode read it back as checkedId.
  fDeletions = new QButtonGroup(this);
  DeletingAFileWill[0] = new QRadioButton(QStringLiteral("Move it to the Trash"), group);
  DeletingAFileWill[1] =
      new QRadioButton(QStringLiteral("Permanently delete it from your disk (can not be restored)"), group);
  for (int i = 0; i < 2; ++i) {
    fDeletions->addButton(DeletingAFileWill[i], i);
    radios->addWidget(DeletingAFileWill[i]);
  }
  deletions->addWidget(group);
  ConfirmBox = new QCheckBox(QStringLiteral("Confirm Before Deleting Files"), TabSheet2);
  deletions->addWidget(ConfirmBox);
  deletions->addStretch();
  PageControl1->addTab(TabSheet2, QStringLiteral("Deletions"));

  auto* buttons = new QHBoxLayout;
  Associate = new QPushButton(QStringLiteral("Associate"), this);
  RemoveAssociation = new QPushButton(QStringLiteral("Remove Association"), this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(Associate);
  buttons->addWidget(RemoveAssociation);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(Associate, &QPushButton::clicked, this, &TfPrefs::AssociateClick);
  connect(RemoveAssociation, &QPushButton::clicked, this, &TfPrefs::RemoveAssociationClick);
  connect(ok, &QPushButton::clicked, this, &TfPrefs::OKClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Switching tabs reruns PageChanged, which shows or hides the association buttons.
  connect(PageControl1, &QTabWidget::currentChanged, this, &TfPrefs::PageChanged);
}

void TfPrefs::showEvent(QShowEvent* event) {
  LoadSettings();
  QDialog::showEvent(event);
}

void TfPrefs::LoadSettings() {
  // One character per type: box i is checked when character i is "1". For example, "1100000000"
  // checks the first two. A shorter string leaves the missing positions unchecked, because mid
  // returns empty past the end.
  const QString flags = ReadSetting(SettingsKey, QStringLiteral("FileTypes"), kDefaultFileTypes);
  for (int i = 0; i < 10; ++i) {
    TypeBoxes[i]->setChecked(flags.mid(i, 1) == QLatin1String("1"));
    Edits[i]->setText(ReadSetting(SettingsKey, EditorSetting(i), QString()));
  }
  // mode indexes DeletingAFileWill, which has two entries, so only 0 or 1 may come back.
  const int mode = ReadIntSetting(SettingsKey, QStringLiteral("Deletions"), 0, 0, 1);
  DeletingAFileWill[mode]->setChecked(true);
  // With nothing stored the default is "1", so confirmation starts on.
  ConfirmBox->setChecked(ReadSetting(SettingsKey, QStringLiteral("Confirm Deletions"), QStringLiteral("1")) ==
                         QLatin1String("1"));
  // The dialog may open on either tab, so button visibility is synced here as well as on tab
  // changes.
  PageChanged();
}

QString TfPrefs::FileTypes() const {
  QString flags;
  // This builds the string in TypeBoxes order, the reverse of the parsing in LoadSettings. Ten
  // checked boxes give "1111111111".
  for (QCheckBox* box : TypeBoxes) flags += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
  return flags;
}

// checkedId is -1 when no radio button is checked; the clamp turns that into 0, the Trash choice.
int TfPrefs::DeleteMode() const { return std::max(0, fDeletions->checkedId()); }

bool TfPrefs::ConfirmDeletions() const { return ConfirmBox->isChecked(); }

void TfPrefs::OKClick() {
  WriteSetting(SettingsKey, QStringLiteral("FileTypes"), FileTypes());
  // Every editor command is written, empty ones included, so a cleared field clears the stored
  // value.
  for (int i = 0; i < 10; ++i) WriteSetting(SettingsKey, EditorSetting(i), Edits[i]->text());
  WriteSetting(SettingsKey, QStringLiteral("Deletions"), QString::number(DeleteMode()));
  WriteSetting(SettingsKey, QStringLiteral("Confirm Deletions"),
               ConfirmDeletions() ? QStringLiteral("1") : QStringLiteral("0"));
  // accept runs only after all four writes.
  accept();
}

void TfPrefs::LocateClick(int index) {
  // A cancelled file dialog returns an empty string and leaves the field as it was.
  const QString file = QFileDialog::getOpenFileName(this);
  // The program stays one argument, blanks in its path and all.
  if (!file.isEmpty()) Edits[index]->setText(EditorCommandForProgram(file));
}

void TfPrefs::PageChanged() {
  // The association buttons belong to the Editors tab and are hidden on Deletions.
  const bool editors = PageControl1->currentWidget() == TabSheet1;
  Associate->setVisible(editors);
  RemoveAssociation->setVisible(editors);
}

void TfPrefs::AssociateClick() {
  if (!AskYesNo(QStringLiteral("Would you like to associate the selected file types with Vistamo?"),
                TQuestionKind::Confirmation, this))
    return;
  // Only checked types are passed. With none checked the list is empty, and AssociateTypes still
  // rewrites the entry with the types it already declared.
  QStringList types;
  for (int i = 0; i < 10; ++i)
    if (TypeBoxes[i]->isChecked()) types << QString::fromLatin1(kImageTypes[i].type);
  try {
    THourGlass hourGlass;
    // The running executable's own path becomes the program in the desktop entry.
    AssociateTypes(types, QCoreApplication::applicationFilePath());
  } catch (const EAssociation& e) {
    // Only EAssociation is turned into a message; any other exception goes on to the caller.
    ShowErrorMessage(QString::fromStdString(e.what()), this);
  }
}

void TfPrefs::RemoveAssociationClick() {
  if (!AskYesNo(QStringLiteral("Would you like to remove the association of the image types with Vistamo?"),
                TQuestionKind::Confirmation, this))
    return;
  // The hour glass lives inside the try, so it is gone before the error message appears.
  try {
    THourGlass hourGlass;
    ::RemoveAssociation();
  } catch (const EAssociation& e) {
    ShowErrorMessage(QString::fromStdString(e.what()), this);
  }
}
