// Preferences: the stored values shown and written back, the listed types
// following the boxes, and the desktop association written, widened and
// removed, with the message naming a file that cannot be written.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "browser/main_window.h"
#include "browser/preferences.h"
#include "browser/preferences_association.h"
#include "files/file_list_view.h"
#include "files/folder_tree.h"
#include "gui_test_boxes.h"
#include "gui_test_main.h"
#include "platform/settings_store.h"

using vt_gui::TMessages;
using vt_gui::TQuestions;

namespace {

// "<missing>" marks a file that cannot be opened, so a check for expected content fails with a
// readable value instead of an empty one.
QString Text(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

QString Setting(const char* name) { return ReadSetting(SettingsKey, QString::fromLatin1(name), QStringLiteral("<none>")); }

}  // namespace

// Each test starts from no stored settings and no desktop association files, both removed in init.
class TestPreferences : public QObject {
  Q_OBJECT

 private slots:
  // Clears the program's stored settings and removes the user's applications folder and
  // default-applications file, so every test starts as a first run with nothing associated.
  void init() {
    QSettings(QStringLiteral("Corvane"), QStringLiteral("Vistamo7")).clear();
    QDir(UserAssociationPlaces().applications).removeRecursively();
    QFile::remove(UserAssociationPlaces().mimeApps);
  }

  void storedValuesShownAndWrittenBack() {
    WriteSetting(SettingsKey, "FileTypes", "1010101011");
    WriteSetting(SettingsKey, "GIF Editor", "gimp -n");
    WriteSetting(SettingsKey, "Deletions", "1");
    WriteSetting(SettingsKey, "Confirm Deletions", "0");
    TfPrefs prefs;
    prefs.LoadSettings();
    QCOMPARE(prefs.FileTypes(), QStringLiteral("1010101011"));
    QCOMPARE(prefs.Edits[1]->text(), QStringLiteral("gimp -n"));
    QVERIFY(prefs.DeletingAFileWill[1]->isChecked());
    QVERIFY(!prefs.ConfirmBox->isChecked());
    prefs.OKClick();
    QCOMPARE(Setting("FileTypes"), QStringLiteral("1010101011"));
    QCOMPARE(Setting("GIF Editor"), QStringLiteral("gimp -n"));
    QCOMPARE(Setting("JPG Editor"), QString());
    QCOMPARE(Setting("TIF Editor"), QString());
    QCOMPARE(Setting("Deletions"), QStringLiteral("1"));
    QCOMPARE(Setting("Confirm Deletions"), QStringLiteral("0"));
  }

  // The first-run defaults are all ten types on, the first delete option chosen, and confirmation
  // on. reject must write nothing, so the unchecked box leaves "Confirm Deletions" unset.
  void cancelWritesNothing() {
    TfPrefs prefs;
    prefs.LoadSettings();
    QCOMPARE(prefs.FileTypes(), QStringLiteral("1111111111"));  // first run
    QVERIFY(prefs.DeletingAFileWill[0]->isChecked() && prefs.ConfirmBox->isChecked());
    prefs.ConfirmBox->setChecked(false);
    prefs.reject();
    QCOMPARE(Setting("Confirm Deletions"), QStringLiteral("<none>"));
  }

  // isVisible needs a shown dialog. The two association buttons appear on the first page only and
  // hide when another page is current.
  void associateShowsOnTheEditorsPageOnly() {
    TfPrefs prefs;
    prefs.show();
    QVERIFY(prefs.Associate->isVisible() && prefs.RemoveAssociation->isVisible());
    prefs.PageControl1->setCurrentWidget(prefs.TabSheet2);
    QVERIFY(!prefs.Associate->isVisible() && !prefs.RemoveAssociation->isVisible());
  }

  // PNG unchecked: the setting's eighth flag is off and the list drops PNGs.
  void uncheckedTypeLeavesTheList() {
    QTemporaryDir dir;
    for (const char* name : {"a.png", "b.jpg"}) {
      QFile f(dir.filePath(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    TForm1 w;
    w.show();
    QVERIFY(w.STV1->SelectFolder(dir.path()));
    QCOMPARE(w.SLV1->Count(), 2);
    // trigger does not return until the preferences dialog is closed. The choices are therefore
    // queued with a zero timer, so they run inside the dialog's own event loop and end it with
    // OKClick.
    QTimer::singleShot(0, &w, [&w] {
      w.Prefs()->TypeBoxes[7]->setChecked(false);
      w.Prefs()->DeletingAFileWill[1]->setChecked(true);
      w.Prefs()->OKClick();
    });
    w.SetPreferences1->trigger();
    // TypeBoxes[7] drives the eighth flag, so PNG off gives "1111111011". The open list drops
    // a.png at once, and the chosen delete option becomes the window's DeleteMode.
    QCOMPARE(Setting("FileTypes"), QStringLiteral("1111111011"));
    QCOMPARE(w.SLV1->Count(), 1);
    QCOMPARE(w.SLV1->Caption(0), QStringLiteral("b.jpg"));
    QCOMPARE(w.DeleteMode, 1);
  }

  // The first click is answered "no", so nothing is written. The second click goes ahead and
  // writes the desktop entry with jpeg then gif, the icon, and both defaults. The third click,
  // with only PNG checked, must add png to the existing types rather than replace them. Removal
  // then deletes the entry and every reference to it in the defaults file.
  void associationWidensAndGoes() {
    const TAssociationPlaces places = UserAssociationPlaces();
    const QString entry = places.applications + QStringLiteral("/vistamo.desktop");
    TfPrefs prefs;
    prefs.LoadSettings();
    for (int i = 0; i < 10; ++i) prefs.TypeBoxes[i]->setChecked(i < 2);  // JPG and GIF

    TQuestions asked([](const QString&) { return false; });
    prefs.AssociateClick();
    QCOMPARE(asked.texts, QStringList{"Would you like to associate the selected file types with Vistamo?"});
    QVERIFY(!QFileInfo::exists(entry));

    asked.answer = {};
    prefs.AssociateClick();
    const QString text = Text(entry);
    QVERIFY2(text.contains(QStringLiteral("\nMimeType=image/jpeg;image/gif;\n")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("\nExec=") + DesktopExecProgram(QCoreApplication::applicationFilePath()) +
                          QStringLiteral(" %f\n")));
    QVERIFY(QFileInfo::exists(places.icons + QStringLiteral("/vistamo.png")));
    const QString defaults = Text(places.mimeApps);
    QVERIFY(defaults.contains(QStringLiteral("[Default Applications]\nimage/jpeg=vistamo.desktop;\nimage/gif=vistamo.desktop;\n")));
    QVERIFY(!defaults.contains(QStringLiteral("image/png")));

    for (int i = 0; i < 10; ++i) prefs.TypeBoxes[i]->setChecked(i == 7);  // PNG
    prefs.AssociateClick();
    QVERIFY(Text(entry).contains(QStringLiteral("\nMimeType=image/jpeg;image/gif;image/png;\n")));
    QVERIFY(Text(places.mimeApps).contains(QStringLiteral("image/png=vistamo.desktop;")));

    prefs.RemoveAssociationClick();
    QVERIFY(!QFileInfo::exists(entry));
    QVERIFY(!Text(places.mimeApps).contains(QStringLiteral("vistamo.desktop")));
  }

  // The applications path is made a plain file, so the desktop entry cannot be created under it.
  // The expected message names both the full entry path and that folder. The scope guard restores
  // XDG_DATA_HOME however the test exits.
  void unwritablePlaceIsNamed() {
    // A data folder of its own: the desktop cache refresh started by the
    // tests before may still be writing into the shared one.
    QTemporaryDir dataHome;
    const QByteArray previousDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", previousDataHome); });
    const TAssociationPlaces places = UserAssociationPlaces();
    QDir().mkpath(QFileInfo(places.applications).absolutePath());
    {
      QFile blocker(places.applications);  // a file where the folder should be
      QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    TfPrefs prefs;
    prefs.LoadSettings();
    TQuestions asked;
    TMessages messages;
    prefs.AssociateClick();
    QFile::remove(places.applications);
    QCOMPARE(messages.texts,
             QStringList{QStringLiteral("Cannot create file %1/vistamo.desktop, the user account may not have the "
                                        "required rights to create files under %1.")
                             .arg(places.applications)});
  }

  // The rows fix how the default-applications text is rewritten. A new file gets both groups. An
  // existing default for the type is replaced while other types stay. An entry already in a list
  // moves to its front, and group order is kept. Removal deletes the entry from each list, drops a
  // line left with no program, and leaves the "Removed Associations" group as it was.
  void mimeApps_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<bool>("associate");
    QTest::addColumn<QString>("after");
    QTest::newRow("new file") << "" << QStringList{"image/jpeg"} << true
                              << "[Default Applications]\nimage/jpeg=vistamo.desktop;\n\n"
                                 "[Added Associations]\nimage/jpeg=vistamo.desktop;\n";
    QTest::newRow("replaces the default, keeps others")
        << "[Default Applications]\nimage/jpeg=other.desktop;\nimage/png=other.desktop;\n" << QStringList{"image/jpeg"}
        << true
        << "[Default Applications]\nimage/jpeg=vistamo.desktop;\nimage/png=other.desktop;\n\n"
           "[Added Associations]\nimage/jpeg=vistamo.desktop;\n";
    QTest::newRow("moves to the front of the associations")
        << "[Added Associations]\nimage/gif=a.desktop;vistamo.desktop;\n\n[Default Applications]\n"
        << QStringList{"image/gif"} << true
        << "[Added Associations]\nimage/gif=vistamo.desktop;a.desktop;\n\n[Default Applications]\n"
           "image/gif=vistamo.desktop;\n";
    QTest::newRow("removal keeps other programs")
        << "[Default Applications]\nimage/jpeg=vistamo.desktop;\nimage/png=x.desktop;\n\n"
           "[Added Associations]\nimage/jpeg=vistamo.desktop;a.desktop;\n"
        << QStringList{} << false
        << "[Default Applications]\nimage/png=x.desktop;\n\n[Added Associations]\nimage/jpeg=a.desktop;\n";
    QTest::newRow("removal leaves other groups")
        << "[Removed Associations]\nimage/gif=vistamo.desktop;\n" << QStringList{} << false
        << "[Removed Associations]\nimage/gif=vistamo.desktop;\n";
  }
  void mimeApps() {
    QFETCH(QString, before);
    QFETCH(QStringList, types);
    QFETCH(bool, associate);
    QFETCH(QString, after);
    QCOMPARE(UpdatedMimeApps(before, types, associate), after);
  }

  // Desktop-entry quoting: a path with a blank is wrapped in double quotes. Inside the quotes, a
  // quote or a dollar gets a backslash, and that backslash is doubled again. The C++ literal
  // "\"/opt/a\\\\\"b\"" is the text "/opt/a\\"b" with its surrounding quotes. A percent sign is
  // doubled to %% in every case.
  void execProgram_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/usr/bin/vistamo" << "/usr/bin/vistamo";
    QTest::newRow("blank") << "/opt/my apps/vistamo" << "\"/opt/my apps/vistamo\"";
    QTest::newRow("quote") << "/opt/a\"b" << "\"/opt/a\\\\\"b\"";
    QTest::newRow("dollar") << "/opt/$x/v" << "\"/opt/\\\\$x/v\"";
    QTest::newRow("percent") << "/opt/100%/v" << "/opt/100%%/v";
  }
  void execProgram() {
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(DesktopExecProgram(program), exec);
  }
};

VISTAMO_GUI_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
