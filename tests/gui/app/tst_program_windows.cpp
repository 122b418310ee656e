// The program's windows made and wired as the program makes them: the
// browser's editor entries, a dialog's Help over the dialog and usable while
// the dialog waits, and the end of the program asking about the editor's
// unsaved picture.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>

#include "app/program_windows.h"
#include "browser/help_window.h"
#include "browser/main_window.h"
#include "editor/acquire_window.h"
#include "files/file_list_view.h"
#include "files/folder_tree.h"
#include "gui_test_main.h"
#include "modal_driver.h"
#include "test_pictures.h"
#include "view/dialogs/dlg_barrel.h"
#include "view/pg_image.h"

namespace {

int Row(const TForm1& w, const QString& caption) {
  for (int row = 0; row < w.SLV1->Count(); ++row)
    if (w.SLV1->Caption(row) == caption) return row;
  return -1;
}

}  // namespace

class TestProgramWindows : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;
  std::unique_ptr<TProgramWindows> fWindows;

  TForm1& Browser() const { return fWindows->Browser(); }
  TfrmAcquire& Editor() const { return fWindows->Editor(); }
  QString File(const char* name) const { return fDir.filePath(QString::fromLatin1(name)); }

  void Select(const QStringList& captions) {
    Browser().SLV1->SelectNone();
    for (const QString& c : captions) Browser().SLV1->SetSelected(Row(Browser(), c), true);
  }

 private slots:
  void initTestCase() {
    vt_gui::Gradient(12, 8)->SaveToFile(File("a.bmp").toStdString());
    vt_gui::Gradient(6, 5)->SaveToFile(File("b.bmp").toStdString());
  }
  void init() {
    QSettings(QStringLiteral("Corvane"), QStringLiteral("Vistamo7")).clear();
    fWindows = std::make_unique<TProgramWindows>(QStringList{});
    Browser().show();
    QVERIFY(Browser().STV1->SelectFolder(fDir.path()));
    QTRY_COMPARE(Browser().SLV1->Count(), 2);
  }
  void cleanup() { fWindows.reset(); }

  // Edit, "Open Vistamo Editor" with one picture selected opens it, as
  // File, Edit File, "In Vistamo" does; otherwise it shows the editor as is.
  void openVistamoEditorOpensTheOneSelectedPicture() {
    Select({QStringLiteral("a.bmp")});
    Browser().OpenVistamoEditor1->trigger();
    QVERIFY(Editor().isVisible());
    QCOMPARE(Editor().PGImage1->FileName(), File("a.bmp"));
    QCOMPARE(Editor().PGImage1->PixelGraphicWidth(), 12);

    Select({QStringLiteral("a.bmp"), QStringLiteral("b.bmp")});
    Editor().hide();
    Browser().OpenVistamoEditor1->trigger();
    QVERIFY(Editor().isVisible());
    QCOMPARE(Editor().PGImage1->FileName(), File("a.bmp"));  // what it held

    Select({QStringLiteral("b.bmp")});
    Browser().InVistamo1->trigger();
    QCOMPARE(Editor().PGImage1->FileName(), File("b.bmp"));
  }

  // The Radial dialog's Help opens its page over the dialog, and the help
  // takes typing while the dialog still waits for OK.
  void radialHelpIsShownOverItsDialog() {
    Select({QStringLiteral("a.bmp")});
    Browser().InVistamo1->trigger();
    QVERIFY(Editor().isVisible());
    QPointer<THelpWindow> help;
    bool found = false;
    bool blocked = true;
    vt_gui::WhenModal<TfrmBarrel>(
        [&](TfrmBarrel& d) {
          for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Help")) b->click();
          help = Browser().Help();
          if (help && help->isVisible()) {
            help->FindField()->clear();
            help->activateWindow();
            help->FindField()->setFocus();
            // Through the window system, where a window behind a modal
            // dialog gets no keys.
            QTest::keyClick(help->windowHandle(), 'x');
            blocked = help->FindField()->text() != QLatin1String("x");
          }
          d.reject();
        },
        &found);
    for (QAction* a : Editor().ImageMenu->actions())
      if (a->text() == QLatin1String("Radial Adjustment (Barrel Distortion)...")) a->trigger();
    QVERIFY(found);
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->Browser()->source(), QUrl(QStringLiteral("qrc:/help/editing.html#topic590")));
    QVERIFY(help->Browser()->toPlainText().contains(QStringLiteral("Radial adjustment")));
    QVERIFY2(!blocked, "the help window took no keys while the dialog was up");
    QVERIFY(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));  // over the stay-on-top editor

    // Asked for from the browser's menu later, it is the browser's again.
    Browser().activateWindow();
    QTRY_VERIFY(Browser().isActiveWindow());
    Browser().Contents1->trigger();
    QVERIFY(help->isVisible());
    QVERIFY(!help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  }

  void endingTheProgramAsksAboutTheEditorsPicture() {
    Select({QStringLiteral("a.bmp")});
    Browser().InVistamo1->trigger();
    Editor().FlipVertical();
    QSignalSpy closed(&Browser(), &TForm1::Closed);
    auto asked = vt_gui::AnswerBoxes({QMessageBox::Cancel});
    Browser().Quit1->trigger();
    QCOMPARE(vt_gui::TextsOf(*asked), QStringList{QStringLiteral("Save changes?")});
    QCOMPARE(asked->at(0).parentWindow.data(), &Editor());
    QVERIFY(Browser().isVisible());
    QCOMPARE(closed.size(), 0);
    asked = vt_gui::AnswerBoxes({QMessageBox::No});
    Browser().Quit1->trigger();
    QCOMPARE(asked->size(), 1);
    QCOMPARE(closed.size(), 1);
  }
};

VISTAMO_GUI_TEST_MAIN(TestProgramWindows)
#include "tst_program_windows.moc"
