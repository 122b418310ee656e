// The editor with files and the boxes it shows, through the real boxes: the
// engine's warnings open over the stay-on-top editor, a file that does not
// read leaves the picture and its undo copy, unsaved work is asked about
// before anything drops it, the JPEG quality survives a restore from the
// minimised state, and the Help entries ask for their topics.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include "editor/acquire_window.h"
#include "editor/file_save_options.h"
#include "engine/formats/jpeg/jpeg.h"
#include "files/list_drag.h"
#include "gui_test_main.h"
#include "modal_driver.h"
#include "platform/warning_box.h"
#include "test_pictures.h"
#include "view/dialogs/dlg_barrel.h"
#include "view/dialogs/pg_open_dialog.h"
#include "view/dialogs/pg_save_dialog.h"
#include "view/pg_image.h"

using vt_gui::AnswerBoxes;
using vt_gui::Gradient;
using vt_gui::TextsOf;
using vt_gui::WhenModal;
using Button = QMessageBox::StandardButton;

namespace {

QAction* ActionNamed(QWidget* window, const QString& text) {
  for (QAction* a : window->findChildren<QAction*>())
    if (a->text() == text) return a;
  return nullptr;
}

// The name as a user types it, nothing selected in the list (selectFile
// alone leaves a focused name box as it is).
void Type(QFileDialog& d, const QString& path) {
  d.selectFile(path);
  d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
}

// Chooses `path` in the open or save dialog that comes up, after `meanwhile`.
template <class Dialog>
void ChooseInDialog(const QString& path, std::function<void()> meanwhile = {}) {
  WhenModal<Dialog>([path, meanwhile](Dialog& d) {
    if (meanwhile) meanwhile();
    Type(d, path);
    static_cast<QDialog&>(d).accept();
  });
}

}  // namespace

class TestEditorFiles : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;
  std::unique_ptr<TfrmAcquire> fEditor;

  QString File(const QString& name) const { return fDir.filePath(name); }
  const TPixelGraphic* Shown() const { return fEditor->PGImage1->PeekPixelGraphic(); }

  // A picture opened from a file, then flipped: unsaved work with an undo copy.
  void OpenAndEdit(int width = 9, int height = 4) {
    const QString path = File(QStringLiteral("work.bmp"));
    Gradient(width, height)->SaveToFile(path.toStdString());
    QCOMPARE(fEditor->OpenFromBrowser(path), TfrmAcquire::TOpenResult::Opened);
    fEditor->FlipVertical();
    QVERIFY(fEditor->HasUnsavedChanges());
  }

 private slots:
  void initTestCase() {
    InstallWarningBox();
    QFile broken(File(QStringLiteral("broken.bmp")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("BM this is no picture at all");
  }
  void init() {
    fEditor = std::make_unique<TfrmAcquire>();
    fEditor->show();
    QVERIFY(QTest::qWaitForWindowExposed(fEditor.get()));
  }
  void cleanup() { fEditor.reset(); }

  // Right after a file dialog no window is active: the warning box must
  // still belong to the editor and stay on top with it.
  void warningBoxesOpenOverTheEditor() {
    const QString jpeg = File(QStringLiteral("cut.jpg"));
    Gradient(64, 48)->SaveToFile(jpeg.toStdString());
    QFile cut(jpeg);
    QVERIFY(cut.resize(cut.size() / 2));
    std::shared_ptr<QList<vt_gui::TBoxSeen>> boxes;
    ChooseInDialog<TPGOpenDialog>(jpeg, [&] { boxes = AnswerBoxes({Button::Ok}); });
    ActionNamed(fEditor.get(), QStringLiteral("Open..."))->trigger();
    QVERIFY(boxes);
    QCOMPARE(boxes->size(), 1);
    QVERIFY2(boxes->at(0).text.contains(QStringLiteral("Premature end")), qPrintable(boxes->at(0).text));
    QCOMPARE(boxes->at(0).parentWindow.data(), fEditor.get());
    QVERIFY(boxes->at(0).staysOnTop);
    QVERIFY(boxes->at(0).visible);
    QCOMPARE(Shown()->Width(), 64);  // the part that was there is shown

    // A colour picture saved as PBM: the question about its colours too.
    const QString pbm = File(QStringLiteral("colours.pbm"));
    ChooseInDialog<TPGSaveDialog>(pbm, [&] { boxes = AnswerBoxes({Button::Ok}); });
    fEditor->SaveAs1->trigger();
    QCOMPARE(boxes->size(), 1);
    QCOMPARE(boxes->at(0).parentWindow.data(), fEditor.get());
    QVERIFY(boxes->at(0).staysOnTop);
    QVERIFY(QFileInfo::exists(pbm));
  }

  void restoringFromMinimisedKeepsTheQuality() {
    fEditor->frmFileSaveOptions->tbImageQuality->setValue(95);
    JPEGQuality = 95;
    fEditor->showMinimized();
    QTRY_VERIFY(fEditor->isMinimized());
    fEditor->showNormal();
    QTRY_VERIFY(!fEditor->isMinimized());
    QCOMPARE(int(JPEGQuality), 95);
    QCOMPARE(fEditor->frmFileSaveOptions->tbImageQuality->value(), 95);
    // Opening the editor again is a new start.
    fEditor->hide();
    fEditor->show();
    QCOMPARE(int(JPEGQuality), 80);
    QCOMPARE(fEditor->frmFileSaveOptions->tbImageQuality->value(), 80);
  }

  void fileThatDoesNotReadKeepsThePicture_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("File, Open...") << "open";
    QTest::newRow("dropped from the list") << "drop";
    QTest::newRow("from the browser") << "browser";
  }
  void fileThatDoesNotReadKeepsThePicture() {
    QFETCH(QString, how);
    OpenAndEdit();
    const auto before = fEditor->PGImage1->CopyPixelGraphic();
    const QString broken = File(QStringLiteral("broken.bmp"));
    // "No" to saving the flipped picture, then the failure's own message
    // (from the browser, the browser says "Can not edit"; not the editor).
    const bool browser = how == QLatin1String("browser");
    auto boxes = browser ? AnswerBoxes({Button::No}) : AnswerBoxes({Button::No, Button::Ok});
    if (how == QLatin1String("open")) {
      ChooseInDialog<TPGOpenDialog>(broken);
      ActionNamed(fEditor.get(), QStringLiteral("Open..."))->trigger();
    } else if (how == QLatin1String("drop")) {
      SetBrowserListFolderSource([this] { return fDir.path(); });
      std::unique_ptr<QMimeData> drag(MakeListDragData(kBrowserListTag, {QStringLiteral("broken.bmp")}));
      fEditor->DropListItems(drag.get());
      SetBrowserListFolderSource({});
    } else {
      QCOMPARE(fEditor->OpenFromBrowser(broken), TfrmAcquire::TOpenResult::Unreadable);
    }
    QCOMPARE(boxes->size(), browser ? 1 : 2);
    QCOMPARE(boxes->at(0).text, QStringLiteral("Save changes?"));
    if (how == QLatin1String("drop")) QCOMPARE(boxes->at(1).text, QStringLiteral("Can't edit ") + broken);
    if (how == QLatin1String("open")) QVERIFY2(boxes->at(1).text.startsWith(QStringLiteral("BMP")), qPrintable(boxes->at(1).text));
    // The flipped picture, its undo copy and its file name stay.
    QVERIFY(Shown() && !Shown()->Empty());
    QCOMPARE(Shown()->Width(), before->Width());
    for (int y = 0; y < before->Height(); ++y)
      for (int x = 0; x < before->Width(); ++x) QCOMPARE(Shown()->Colors(x, y), before->Colors(x, y));
    QVERIFY(fEditor->HasUndo());
    QCOMPARE(fEditor->Undo1->text(), QStringLiteral("Undo Flip Vertical"));
    QCOMPARE(fEditor->PGImage1->FileName(), File(QStringLiteral("work.bmp")));
  }

  // Each way of losing the picture asks; Cancel keeps everything, No goes
  // on, Yes saves first (and a save not made counts as Cancel).
  void unsavedWorkIsAskedAbout_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QList<Button>>("answers");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saved");
    using L = QList<Button>;
    QTest::newRow("close, Cancel") << "close" << L{Button::Cancel} << false << false;
    QTest::newRow("close, No") << "close" << L{Button::No} << true << false;
    QTest::newRow("close, Yes") << "close" << L{Button::Yes} << true << true;
    QTest::newRow("close, Yes, save cancelled") << "close" << L{Button::Yes} << false << false;
    QTest::newRow("browser, Cancel") << "browser" << L{Button::Cancel} << false << false;
    QTest::newRow("browser, No") << "browser" << L{Button::No} << true << false;
    QTest::newRow("drop, Cancel") << "drop" << L{Button::Cancel} << false << false;
    QTest::newRow("open, Cancel") << "open" << L{Button::Cancel} << false << false;
    QTest::newRow("capture, Cancel") << "capture" << L{Button::Cancel} << false << false;
  }
  void unsavedWorkIsAskedAbout() {
    QFETCH(QString, how);
    QFETCH(QList<Button>, answers);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);
    OpenAndEdit();
    const QString other = File(QStringLiteral("other.bmp"));
    Gradient(3, 2)->SaveToFile(other.toStdString());
    const QString savedAs = File(QStringLiteral("saved.bmp"));
    QFile::remove(savedAs);
    const bool saveCancelled = QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("cancelled"));
    auto boxes = AnswerBoxes(answers);
    if (answers.front() == Button::Yes) {
      WhenModal<TPGSaveDialog>([&](TPGSaveDialog& d) {
        if (saveCancelled) {
          d.reject();
          return;
        }
        Type(d, savedAs);
        static_cast<QDialog&>(d).accept();
      });
    }
    bool opened = false;
    if (how == QLatin1String("close")) {
      fEditor->Close1->trigger();
    } else if (how == QLatin1String("browser")) {
      opened = fEditor->OpenFromBrowser(other) == TfrmAcquire::TOpenResult::Opened;
    } else if (how == QLatin1String("drop")) {
      SetBrowserListFolderSource([this] { return fDir.path(); });
      std::unique_ptr<QMimeData> drag(MakeListDragData(kBrowserListTag, {QStringLiteral("other.bmp")}));
      fEditor->DropListItems(drag.get());
      SetBrowserListFolderSource({});
    } else if (how == QLatin1String("open")) {
      ActionNamed(fEditor.get(), QStringLiteral("Open..."))->trigger();
    } else {
      fEditor->tbScreenCapture->trigger();
    }
    QCOMPARE(TextsOf(*boxes), QStringList{QStringLiteral("Save changes?")});
    QCOMPARE(boxes->at(0).parentWindow.data(), fEditor.get());
    if (how == QLatin1String("close")) {
      QCOMPARE(fEditor->isVisible(), !goesOn);
    } else if (how == QLatin1String("browser")) {
      QCOMPARE(opened, goesOn);
      QCOMPARE(Shown()->Width(), goesOn ? 3 : 9);
    }
    if (!goesOn) {
      QCOMPARE(Shown()->Width(), 9);
      QVERIFY(fEditor->HasUndo());
      QVERIFY(fEditor->HasUnsavedChanges());
    }
    QCOMPARE(QFileInfo::exists(savedAs), saved);
    if (saved) {
      TPixelGraphic written;
      written.LoadFromFile(savedAs.toStdString());
      QCOMPARE(written.Colors(0, 0), Gradient(9, 4)->Colors(0, 3));  // the flipped picture went to the file
    }
  }

  void nothingToLoseAsksNothing() {
    const QString path = File(QStringLiteral("plain.bmp"));
    Gradient(5, 5)->SaveToFile(path.toStdString());
    QCOMPARE(fEditor->OpenFromBrowser(path), TfrmAcquire::TOpenResult::Opened);
    QVERIFY(fEditor->MayDiscardChanges());
    // A change taken back leaves the file's picture: nothing to ask either.
    fEditor->FlipHorizontal();
    fEditor->Undo();
    QVERIFY(!fEditor->HasUnsavedChanges());
    fEditor->Close1->trigger();
    QVERIFY(!fEditor->isVisible());
  }

  void helpEntriesAskForTheirTopics() {
    OpenAndEdit();
    QSignalSpy asked(fEditor.get(), &TfrmAcquire::HelpRequested);
    ActionNamed(fEditor.get(), QStringLiteral("Help on acquiring an image from a TWAIN device"))->trigger();
    ActionNamed(fEditor.get(), QStringLiteral("Help on editing an image"))->trigger();
    bool found = false;
    WhenModal<TfrmBarrel>(
        [](TfrmBarrel& d) {
          for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Help")) b->click();
          d.reject();
        },
        &found);
    ActionNamed(fEditor.get(), QStringLiteral("Radial Adjustment (Barrel Distortion)..."))->trigger();
    QVERIFY(found);
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked[0][0].toInt(), 370);
    QCOMPARE(asked[1][0].toInt(), 380);
    QCOMPARE(asked[2][0].toInt(), 590);
  }
};

VISTAMO_GUI_TEST_MAIN(TestEditorFiles)
#include "tst_editor_files.moc"
