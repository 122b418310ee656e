// The browser driving its image pane: loads by full path from the list and
// the command line, panel texts and LED, zoom commands, resizing, colour.
#include <QMenu>
#include <QLabel>
#include <QSignalSpy>
#include <QSplitter>
#include <sys/stat.h>

#include "files/file_list_view.h"
#include "files/folder_tree.h"
#include "browser/image_pane.h"
#include "browser/main_window.h"
#include "gui_test_main.h"
#include "platform/led.h"
#include "platform/settings_store.h"
#include "platform/status_panels.h"
#include "view/pg_image.h"

namespace {
// Hands every event of the watched objects to a function.
class TEventRecorder : public QObject {
 public:
  explicit TEventRecorder(std::function<void(QObject*, QEvent*)> record) : fRecord(std::move(record)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    fRecord(watched, event);
    return false;
  }

 private:
  std::function<void(QObject*, QEvent*)> fRecord;
};
}  // namespace

class TestBrowserPane : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

  std::unique_ptr<TForm1> Browse(const QStringList& parameters = {}) {
    auto w = std::make_unique<TForm1>(parameters);
    w->resize(800, 600);
    w->show();
    return w;
  }
  static bool WaitForLoad(TForm1& w) {
    QSignalSpy finished(w.RightMain, &TImagePane::LoadFinished);
    return w.RightMain->LoadPending() ? finished.wait(5000) : false;
  }
  static QSize Shown(TForm1& w) { return w.RightMain->ShownControl()->size(); }

 private slots:
  void initTestCase() {
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::green);
    QVERIFY(small.save(fDir.filePath("a.bmp"), "BMP"));
    QImage wide(300, 20, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QVERIFY(wide.save(fDir.filePath("b.bmp"), "BMP"));
    QCOMPARE(::mkfifo(QFile::encodeName(fDir.filePath("pipe.bmp")).constData(), 0600), 0);
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
  }
  void init() { QSettings(QStringLiteral("Corvane"), QStringLiteral("Vistamo7")).clear(); }

  void selectingAnItemShowsIt() {
    auto w = Browse();
    QVERIFY(w->STV1->SelectFolder(fDir.path()));
    QCOMPARE(w->SLV1->Count(), 2);  // the FIFO is not listed
    w->SLV1->FocusAndSelect(0);
    QVERIFY(WaitForLoad(*w));
    QCOMPARE(w->RightMain->FileToLoad(), fDir.filePath("a.bmp"));
    QCOMPARE(w->SB1->PanelText(1), QStringLiteral("4K"));
    QCOMPARE(w->SB1->PanelText(3), QStringLiteral(" a.bmp  (40 x 30)"));
    QVERIFY(!w->ALed1->Lit());
    QVERIFY(w->RightMain->ShownControl()->isVisible());
    QCOMPARE(Shown(*w), QSize(40, 30));
  }

  // A click on an item paints its highlight and the lit LED before the
  // picture is decoded (the decode holds the event loop).
  void highlightAndLedPaintBeforeTheDecode() {
    auto w = Browse();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(w->STV1->SelectFolder(fDir.path()));
    QStringList events;
    TEventRecorder recorder([&](QObject* o, QEvent* e) {
      if (e->type() != QEvent::Paint) return;
      if (o == w->ALed1 && w->ALed1->Lit()) events << QStringLiteral("lit LED painted");
      if (o == w->SLV1->viewport() && w->SLV1->SelectedCount() == 1) events << QStringLiteral("highlight painted");
    });
    w->ALed1->installEventFilter(&recorder);
    w->SLV1->viewport()->installEventFilter(&recorder);
    connect(w->RightMain->PGImage1(), &TPGImage::OnPixelGraphicChange, &recorder,
            [&] { events << QStringLiteral("decoded"); });
    w->SLV1->FocusAndSelect(1);
    QVERIFY(WaitForLoad(*w));
    const qsizetype decoded = events.indexOf(QStringLiteral("decoded"));
    QVERIFY2(decoded >= 0, qPrintable(events.join(", ")));
    QVERIFY2(events.indexOf(QStringLiteral("lit LED painted")) >= 0 &&
                 events.indexOf(QStringLiteral("lit LED painted")) < decoded,
             qPrintable(events.join(", ")));
    QVERIFY2(events.indexOf(QStringLiteral("highlight painted")) >= 0 &&
                 events.indexOf(QStringLiteral("highlight painted")) < decoded,
             qPrintable(events.join(", ")));
  }

  // After a failed load panel 3 names the failed file, without a size, and
  // the pane shows why.
  void failedLoadNamesTheFile() {
    QFile bad(fDir.filePath("broken.png"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture at all");
    bad.close();
    auto w = Browse();
    w->LoadFile(fDir.filePath("a.bmp"));
    QVERIFY(WaitForLoad(*w));
    QCOMPARE(w->SB1->PanelText(3), QStringLiteral(" a.bmp  (40 x 30)"));
    QCOMPARE(w->RightMain->FailureText(), QString());
    w->LoadFile(fDir.filePath("broken.png"));
    QVERIFY(WaitForLoad(*w));
    QCOMPARE(w->SB1->PanelText(3), QStringLiteral(" broken.png"));
    QCOMPARE(w->SB1->PanelText(1), QStringLiteral("1K"));
    // The pane itself says why, in the engine's words (no box).
    TPixelGraphic engine;
    QString reason;
    try {
      engine.LoadFromFile(QFile::encodeName(fDir.filePath("broken.png")).toStdString());
    } catch (const std::exception& e) {
      reason = QString::fromStdString(e.what());
    }
    QVERIFY(!reason.isEmpty());
    QCOMPARE(w->RightMain->FailureText(), QStringLiteral("broken.png cannot be shown:\n") + reason);
    QVERIFY(w->RightMain->findChild<QLabel*>()->geometry().intersects(w->RightMain->rect()));
    // A file gone, and a name that holds markup: shown as plain text.
    w->LoadFile(fDir.filePath("<b>gone<br>.jpg"));
    QVERIFY(WaitForLoad(*w));
    QVERIFY2(w->RightMain->FailureText().startsWith(QStringLiteral("<b>gone<br>.jpg cannot be shown:\n")),
             qPrintable(w->RightMain->FailureText()));
    for (QLabel* label : w->RightMain->findChildren<QLabel*>())
      if (label->isVisible()) QCOMPARE(label->textFormat(), Qt::PlainText);
    // The next picture takes the message away.
    w->LoadFile(fDir.filePath("a.bmp"));
    QVERIFY(WaitForLoad(*w));
    QCOMPARE(w->RightMain->FailureText(), QString());
    QVERIFY(bad.remove());
  }

  // Submenus follow their entries: the wallpaper entries want one file, and
  // "Edit File" is available through its external editor entry.
  void submenusFollowTheirEntries() {
    auto w = Browse();
    QVERIFY(w->STV1->SelectFolder(fDir.path()));
    w->SLV1->FocusAndSelect(0);
    w->PopupMenu1Popup();
    QVERIFY(w->SetAsWallpaper1->menuAction()->isEnabled());
    w->FileMenuPopup();
    QVERIFY(w->EditFile1->menuAction()->isEnabled());
    w->SLV1->clearSelection();
    w->PopupMenu1Popup();
    QVERIFY(!w->SetAsWallpaper1->menuAction()->isEnabled());
  }

  void zoomCommands() {
    auto w = Browse();
    QVERIFY(w->STV1->SelectFolder(fDir.path()));
    w->SLV1->FocusAndSelect(0);
    QVERIFY(WaitForLoad(*w));
    const int room = w->RightMain->width() - 8;
    w->ZoomIn1->trigger();  // fits also a small picture
    QCOMPARE(Shown(*w).width(), room);
    w->SLV1->setFocus();
    QTest::keyClick(w->SLV1, Qt::Key_Minus, Qt::KeypadModifier);  // natural size again
    QVERIFY(WaitForLoad(*w));
    QCOMPARE(Shown(*w), QSize(40, 30));
    w->AutoZoom->trigger();  // down: fitted at once and after every load
    QCOMPARE(Shown(*w).width(), room);
    w->NextImageButtonClick();
    QVERIFY(WaitForLoad(*w));
    QCOMPARE(Shown(*w).width(), room);
    w->AutoZoom->trigger();  // up: the selected item at its natural size
    QVERIFY(WaitForLoad(*w));
    QCOMPARE(Shown(*w), QSize(300, 20));
  }

  // Released with nothing selected, Auto Zoom only stops fitting.
  void autoZoomUpWithoutSelectionLoadsNothing() {
    auto w = Browse();
    QVERIFY(w->STV1->SelectFolder(fDir.path()));
    w->SLV1->FocusAndSelect(0);
    QVERIFY(WaitForLoad(*w));
    w->AutoZoom->trigger();
    const QSize fitted = Shown(*w);
    w->SLV1->SelectNone();
    QSignalSpy loads(w.get(), &TForm1::FileLoadRequested);
    w->AutoZoom->trigger();
    w->ZoomOut1->trigger();
    QVERIFY(!w->RightMain->LoadPending());
    QCOMPARE(loads.size(), 0);
    QCOMPARE(Shown(*w), fitted);
    QVERIFY(!w->RightMain->AutoZoom());
  }

  void paneResizeFitsTheSingleSelection() {
    auto w = Browse();
    QVERIFY(w->STV1->SelectFolder(fDir.path()));
    w->SLV1->FocusAndSelect(0);
    QVERIFY(WaitForLoad(*w));
    w->Splitter1->setSizes({500, 292});
    QCOMPARE(Shown(*w).width(), w->RightMain->width() - 8);
    w->SLV1->SetSelected(1, true);  // two selected: a resize leaves the picture
    const QSize before = Shown(*w);
    w->Splitter1->setSizes({400, 392});
    QCOMPARE(Shown(*w), before);
  }

  // A FIFO named on the command line is never opened: the start does not
  // block and the pane stays empty; panel 3 names the file it could not show.
  void fifoOnTheCommandLineDoesNotBlock() {
    auto w = Browse({fDir.filePath("pipe.bmp")});
    QVERIFY(WaitForLoad(*w));
    QCOMPARE(w->TreeFolder(), fDir.path());
    QCOMPARE(w->SB1->PanelText(3), QStringLiteral(" pipe.bmp"));
    QVERIFY(!w->RightMain->ShownControl()->isVisible());
    QVERIFY(!w->ALed1->Lit());
  }

  void colourChosenInThePaneIsStored() {
    auto w = Browse();
    emit w->RightMain->BackgroundColorChanged(QColor(1, 2, 3));
    QVERIFY(w->BackgroundColorChanged);
    w->close();
    QCOMPARE(ReadSetting(SettingsKey, QStringLiteral("BG Color"), QString()), QString::number(0x030201));
  }
};

VISTAMO_GUI_TEST_MAIN(TestBrowserPane)
#include "tst_browser_pane.moc"
