// The open and save dialogs: filters from the engine at each execution, the
// save type's extension, the preview worker (sizes, display depths, fast
// JPEG load, unreadable files), the 150 ms pause, a new selection stopping
// the old worker, the progress clock and the information pane.
#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <functional>
#include <sys/stat.h>

#include "engine/file_format.h"
#include "gui_test_main.h"
#include "view_test_fixtures.h"
#include "view/dialogs/pg_open_dialog_names.h"
#include "view/dialogs/pg_save_dialog.h"

// QFETCH and the data columns below need these enums registered as metatypes.
Q_DECLARE_METATYPE(TColorResolution)
Q_DECLARE_METATYPE(TPaletteIdent)

namespace {

constexpr TRGB kRed = RGBOf(255, 0, 0), kBlue = RGBOf(0, 0, 255);

// Red on the left, blue on the right. The preview checks look for both colours after scaling and
// reduction.
std::unique_ptr<TPixelGraphic> RedBlue(int w, int h) { return Halves(w, h, kRed, kBlue); }

// Busy enough that the fast and the exact JPEG decoders disagree.
std::unique_ptr<TPixelGraphic> Noise(int w, int h) {
  auto g = std::make_unique<TPixelGraphic>();
  g->SetSize(w, h, cr24Bit);
  // A fixed seed makes the picture the same on every run.
  std::uint32_t s = 12345;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = g->ScanLine(y);
    for (int x = 0; x < 3 * w; ++x) {
      s = s * 1664525u + 1013904223u;
      // The noise part (s >> 24) / 2 is 0 to 127 and the gradient (x / 3 + y) % 128 is 0 to 127,
      // so each byte stays within 0 to 254.
      row[x] = std::uint8_t((s >> 24) / 2 + (x / 3 + y) % 128);
    }
  }
  return g;
}

std::unique_ptr<TPixelGraphic> Gray(int w, int h) {
  auto g = std::make_unique<TPixelGraphic>();
  g->SetSize(w, h, cr8Bit);
  g->SetPaletteIdent(pGray256);
  // Pixel (10, 3) gets 10 * 4 + 3 = 43. Larger sums wrap, so (59, 39) gives 275 & 0xFF = 19.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g->SetPixel(x, y, std::uint32_t((x * 4 + y) & 0xFF));
  return g;
}

void Save(TPixelGraphic& g, const QString& path) { g.SaveToFile(QFile::encodeName(path).toStdString()); }

// Up to 12 apart in each channel counts as the same colour, so (245, 8, 3) is near red. Slight
// shifts from scaling or palette reduction therefore still pass.
bool Near(TRGB a, TRGB b) {
  return qAbs(int(RedOf(a)) - int(RedOf(b))) <= 12 && qAbs(int(GreenOf(a)) - int(GreenOf(b))) <= 12 &&
         qAbs(int(BlueOf(a)) - int(BlueOf(b))) <= 12;
}

// Runs `body` once the modal dialog is up, then closes it unless the body did.
void WhileOpen(QDialog& dialog, std::function<void()> body) {
  // A zero timer queued before Execute fires only once the modal dialog's event loop is running.
  QTimer::singleShot(0, &dialog, [&dialog, body] {
    body();
    // Rejecting ends Execute, so a body that leaves the dialog open cannot hang the test.
    if (dialog.isVisible()) dialog.reject();
  });
}

// Runs the preview worker to its end on this thread.
struct TPreviewRun {
  TPreviewFileInfo info;
  TPixelGraphicPtr preview;
  // Counts InfoReady emissions. Each run is expected to send exactly one.
  int infos = 0;
};
TPreviewRun BuildPreview(const QString& path, int depth, TPaletteIdent sys24 = pOptimized252Sys16,
                         TPaletteIdent sys8 = pOptimized252Sys16) {
  // The worker is not started as a thread. Build below does its work on this thread, so the
  // handlers have run by the time it returns.
  TCreateOpenSaveDialogPaintPGThread thread(1);
  thread.FileName = QFile::encodeName(path).toStdString();
  // A 136 x 136 box, the size that the expected preview sizes in the data rows are fitted to.
  thread.BoxWidth = 136;
  thread.BoxHeight = 136;
  thread.ScreenDepth = depth;
  thread.Palette8BitSys24BitGraphic = sys24;
  thread.Palette8BitSys8BitGraphic = sys8;
  TPreviewRun run;
  // Connected without a context object, the lambdas are called directly from the emits inside
  // Build.
  QObject::connect(&thread, &TCreateOpenSaveDialogPaintPGThread::InfoReady, [&](quint64, TPreviewFileInfo i) {
    run.info = i;
    ++run.infos;
  });
  QObject::connect(&thread, &TCreateOpenSaveDialogPaintPGThread::PreviewReady,
                   [&](quint64, TPixelGraphicPtr p) { run.preview = p; });
  thread.Build();
  return run;
}

// The file list inside the widget-based QFileDialog, found by its object name.
QListView* FileList(QFileDialog& dialog) { return dialog.findChild<QListView*>(QStringLiteral("listView")); }

// Makes the entry called `name` the list's current item, as a click would.
bool MakeCurrent(QFileDialog& dialog, const QString& name) {
  QListView* list = FileList(dialog);
  const QModelIndex root = list->rootIndex();
  // Walks the rows under the list's root, which is the folder shown, and compares each entry's
  // display name.
  for (int row = 0; row < list->model()->rowCount(root); ++row) {
    const QModelIndex index = list->model()->index(row, 0, root);
    if (index.data().toString() == name) {
      // The dialog reacts to a change of the current index just as it does to a click.
      list->setCurrentIndex(index);
      return true;
    }
  }
  // Also false while the folder model has not yet listed the name.
  return false;
}

}  // namespace

class TestPGOpenDialog : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

  QString Path(const QString& name) const { return fDir.filePath(name); }

  // A shown, non-modal open dialog on the fixture folder with its list loaded.
  bool ShowOn(TPGOpenDialog& dialog) {
    dialog.setDirectory(fDir.path());
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) return false;
    QListView* list = FileList(dialog);
    // The folder model fills in the background. Six rows are the five files and f_folder made in
    // initTestCase, waited for up to 5 s.
    return QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) >= 6; }, 5000);
  }

 private slots:
  // The a_ to f_ prefixes fix the order the arrow-key test walks: three Downs from a_halves.png
  // reach d_gray.bmp.
  void initTestCase() {
    QVERIFY(fDir.isValid());
    Save(*RedBlue(400, 300), Path(QStringLiteral("a_halves.png")));
    Save(*RedBlue(60, 40), Path(QStringLiteral("b_small.bmp")));
    QFile broken(Path(QStringLiteral("c_broken.png")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Text under a .png name, so the preview has to fail on the content and not on the name.
    broken.write("not a picture at all, only some text");
    broken.close();
    Save(*Gray(60, 40), Path(QStringLiteral("d_gray.bmp")));
    // 4000 x 3000 noise: large enough to be fitted down to 136 x 102 and to be stopped while
    // loading, and busy enough that the fast JPEG decode differs from the exact one.
    Save(*Noise(4000, 3000), Path(QStringLiteral("e_large.jpg")));
    QVERIFY(QDir(fDir.path()).mkdir(QStringLiteral("f_folder")));
  }

  void filtersComeFromTheEngineAtEachExecution() {
    TPGOpenDialog open;
    // With the default filter in use, Execute replaces whatever was set with the engine's open
    // list.
    open.SetFilter(QStringLiteral("Old|*.old"));
    WhileOpen(open, [] {});
    // WhileOpen rejects the dialog, so Execute returns false.
    QVERIFY(!open.Execute());
    QCOMPARE(open.Filter(), QString::fromStdString(OpenFilterString()));
    QCOMPARE(open.nameFilters(), NameFilters(open.Filter()));

    // Turning the default off keeps the set filter, and "Old|*.old" becomes the single Qt filter
    // "Old (*.old)".
    open.SetUseDefaultFilter(false);
    open.SetFilter(QStringLiteral("Old|*.old"));
    WhileOpen(open, [] {});
    open.Execute();
    QCOMPARE(open.nameFilters(), QStringList{QStringLiteral("Old (*.old)")});

    TPGSaveDialog save;
    // The .tga name makes Execute preselect the TGA type, which the body reads while the dialog is
    // open.
    save.SetFileName(Path(QStringLiteral("out.tga")));
    QString chosen;
    WhileOpen(save, [&] { chosen = save.selectedNameFilter(); });
    save.Execute();
    QCOMPARE(save.Filter(), QString::fromStdString(SaveFilterString()));
    QCOMPARE(save.FilterIndex(), FilterIndexForName(save.Filter(), QStringLiteral("x.tga")));
    QCOMPARE(FilterIndexOf(save.Filter(), chosen), save.FilterIndex());  // the name's type is preselected
    QVERIFY(chosen.startsWith(QStringLiteral("TGA - ")));
  }

  void saveGivesABareNameTheTypesExtension() {
    QTemporaryDir dir;
    TPGSaveDialog save;
    save.SetInitialDir(dir.path());
    // PNG is the chosen type, so a bare name gets .png.
    save.SetFilterIndex(FilterIndexForName(QString::fromStdString(SaveFilterString()), QStringLiteral("x.png")));
    WhileOpen(save, [&] {
      save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("picture"));
      // Accepts through the dialog's accept, as a user would, rather than closing it directly.
      static_cast<QDialog&>(save).accept();
    });
    QVERIFY(save.Execute());
    QCOMPARE(save.FileName(), QDir(dir.path()).filePath(QStringLiteral("picture.png")));

    // The overwrite question is asked for the name that will be written.
    QFile existing(QDir(dir.path()).filePath(QStringLiteral("picture.png")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    bool asked = false;
    WhileOpen(save, [&] {
      save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("picture"));
      // Queued from inside the body, this timer runs in the event loop of the overwrite question
      // that accept opens. That question is the active modal widget at that moment.
      QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          asked = true;
          // Answering No leaves the save dialog open. WhileOpen then rejects it, so Execute
          // returns false.
          box->button(QMessageBox::No)->click();
        }
      });
      static_cast<QDialog&>(save).accept();
    });
    QVERIFY(!save.Execute());
    QVERIFY(asked);
  }

  void typeChangeFollowsInTheNameBox() {
    TPGSaveDialog save;
    save.SetInitialDir(fDir.path());
    save.SetFilterIndex(FilterIndexForName(QString::fromStdString(SaveFilterString()), QStringLiteral("x.png")));
    QStringList seen;
    WhileOpen(save, [&] {
      auto* nameBox = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      auto* types = save.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      // The user picks another type with the keyboard.
      auto pick = [&](const QString& prefix) {
        types->setFocus();
        const int from = types->currentIndex();
        const int to = types->findText(prefix, Qt::MatchStartsWith);
        // One arrow key per entry from the current type to the first one whose text starts with
        // prefix. For example, going from index 3 to 1 takes two Up presses.
        for (int i = from; i != to; i += to > from ? 1 : -1) QTest::keyClick(types, to > from ? Qt::Key_Down : Qt::Key_Up);
      };
      nameBox->setText(QStringLiteral("picture.png"));
      pick(QStringLiteral("TGA"));
      // After the switch to TGA the name reads picture.tga, and the default suffix follows the
      // type.
      seen << nameBox->text() << save.defaultSuffix();
      nameBox->setText(QStringLiteral("picture"));
      // A bare name gains the new type's extension.
      pick(QStringLiteral("BMP"));
      seen << nameBox->text();
      // The name of a folder is left as it is.
      nameBox->setText(QStringLiteral("f_folder"));
      pick(QStringLiteral("PNG"));
      seen << nameBox->text();
    });
    save.Execute();
    QCOMPARE(seen, (QStringList{QStringLiteral("picture.tga"), QStringLiteral("tga"), QStringLiteral("picture.bmp"),
                                QStringLiteral("f_folder")}));
  }

  void previewByDisplayDepth_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("depth");
    QTest::addColumn<TPaletteIdent>("sys24");
    QTest::addColumn<TPaletteIdent>("sys8");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<TColorResolution>("resolution");
    QTest::addColumn<TPaletteIdent>("palette");  // pNone: not checked
    const TPaletteIdent opt = pOptimized252Sys16;
    // 400 x 300 into 136 x 136 scales by 136 / 400 = 0.34, giving 136 x 102.
    QTest::newRow("true colour, fitted") << "a_halves.png" << 24 << opt << opt << QSize(136, 102) << cr24Bit << pTrueColor;
    QTest::newRow("true colour, small stays") << "b_small.bmp" << 24 << opt << opt << QSize(60, 40) << cr24Bit << pTrueColor;
    QTest::newRow("gray stays gray") << "d_gray.bmp" << 24 << opt << opt << QSize(60, 40) << cr8Bit << pGray256;
    // On 8-bit displays, true-colour files use the sys24 palette choice and 8-bit files the sys8
    // one. pSource keeps the file's own grey palette.
    QTest::newRow("8-bit display, optimised") << "a_halves.png" << 8 << opt << opt << QSize(136, 102) << cr8Bit << pNone;
    QTest::newRow("8-bit display, named palette") << "a_halves.png" << 8 << pSpecial216 << opt << QSize(136, 102) << cr8Bit << pSpecial216;
    QTest::newRow("8-bit display, file's palette") << "d_gray.bmp" << 8 << opt << pSource << QSize(60, 40) << cr8Bit << pGray256;
    QTest::newRow("8-bit display, palette file named") << "d_gray.bmp" << 8 << opt << pSpecial125 << QSize(60, 40) << cr8Bit << pSpecial125;
    // A 4-bit display gets a 16-colour picture on the system palette.
    QTest::newRow("16-colour display") << "a_halves.png" << 4 << opt << opt << QSize(136, 102) << cr4Bit << pSys16;
  }
  void previewByDisplayDepth() {
    QFETCH(QString, file);
    QFETCH(int, depth);
    QFETCH(TPaletteIdent, sys24);
    QFETCH(TPaletteIdent, sys8);
    QFETCH(QSize, size);
    QFETCH(TColorResolution, resolution);
    QFETCH(TPaletteIdent, palette);
    const TPreviewRun run = BuildPreview(Path(file), depth, sys24, sys8);
    // Exactly one InfoReady per run.
    QCOMPARE(run.infos, 1);
    QVERIFY(run.info.valid);
    QVERIFY(run.preview);
    QCOMPARE(QSize(run.preview->Width(), run.preview->Height()), size);
    QCOMPARE(run.preview->ColorResolution(), resolution);
    if (palette != pNone) QCOMPARE(run.preview->PaletteIdent(), palette);
    // Sampled 5 pixels in from each side on the middle row.
    if (file.startsWith(QLatin1String("a_"))) {  // the halves survive every reduction
      QVERIFY(Near(run.preview->Colors(5, size.height() / 2), kRed));
      QVERIFY(Near(run.preview->Colors(size.width() - 5, size.height() / 2), kBlue));
    }
  }

  void largeJpegIsLoadedFastAndFitted() {
    const std::string path = QFile::encodeName(Path(QStringLiteral("e_large.jpg"))).toStdString();
    const TPreviewRun run = BuildPreview(Path(QStringLiteral("e_large.jpg")), 24);
    QVERIFY(run.preview);
    QCOMPARE(QSize(run.preview->Width(), run.preview->Height()), QSize(136, 102));
    QCOMPARE(run.preview->ColorResolution(), cr24Bit);
    // The information keeps the file's own width of 4000 while the preview is fitted.
    QCOMPARE(run.info.info.Width, 4000);
    // The same picture made from a fast and from an exact decode.
    auto reduced = [&](bool fast) {
      TPixelGraphic full;
      full.ReadWarningAction = pgwaIgnore;
      full.FastLoad = fast;
      full.LoadFromFile(path);
      auto fitted = std::make_unique<TPixelGraphic>();
      fitted->SetSize(136, 102, cr24Bit);
      fitted->StretchMode = smPrecise;
      fitted->CopyFrom(full);
      return fitted;
    };
    auto same = [](const TPixelGraphic& a, const TPixelGraphic& b) {
      // Compares Width * 3 bytes of each row, which is the 24-bit colour data.
      for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), std::size_t(a.Width()) * 3) != 0) return false;
      return true;
    };
    const auto fast = reduced(true), exact = reduced(false);
    QVERIFY2(!same(*fast, *exact), "the two decoders agree on this picture: the check would prove nothing");
    // The preview equals the fast decode byte for byte, so the worker loaded the JPEG fast.
    QVERIFY(same(*run.preview, *fast));
  }

  void unreadableFilesGiveNothing() {
    const TPreviewRun broken = BuildPreview(Path(QStringLiteral("c_broken.png")), 24);
    // Even a failing file sends exactly one info, marked invalid.
    QCOMPARE(broken.infos, 1);
    QVERIFY(!broken.info.valid);
    QVERIFY(!broken.preview);
    QVERIFY(PreviewInfoLines(broken.info).isEmpty());
    // A missing name and a folder give invalid info as well.
    QVERIFY(!BuildPreview(Path(QStringLiteral("gone.png")), 24).info.valid);
    QVERIFY(!BuildPreview(Path(QStringLiteral("f_folder")), 24).info.valid);
    // A FIFO is never opened: reading it would wait for a writer for ever.
    const QString fifo = Path(QStringLiteral("pipe.png"));
    // mkfifo returns 0 once the pipe exists. Mode 0600 is read and write for the owner.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const TPreviewRun pipe = BuildPreview(fifo, 24);
    // Removed before the checks: a failing QVERIFY returns from the test at once and would
    // otherwise leave the pipe in the shared folder.
    QFile::remove(fifo);
    QVERIFY(!pipe.info.valid);
    QVERIFY(!pipe.preview);
  }

  void previewStartsWhenTheSelectionRests() {
    TPGOpenDialog dialog;
    QVERIFY(ShowOn(dialog));
    QListView* list = FileList(dialog);
    QVERIFY(MakeCurrent(dialog, QStringLiteral("a_halves.png")));
    // The first selection's preview has to be shown before the moves, so that its run is finished
    // and counted in before.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.PreviewImage() != nullptr, 10000);
    const std::uint64_t before = dialog.PreviewRunId();

    // Arrow keys through the folder: every move empties the panes and starts
    // the pause again; no worker runs meanwhile.
    list->setFocus();
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(list, Qt::Key_Down);
      // Each move clears the picture and the information at once and restarts the pause. No run
      // starts.
      QVERIFY(dialog.PreviewPending());
      QVERIFY(!dialog.PreviewImage());
      QVERIFY(dialog.InfoPane()->Lines().isEmpty());
      QCOMPARE(dialog.PreviewRunId(), before);
    }
    QElapsedTimer rest;
    rest.start();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.PreviewRunId() != before, 5000);
    // At least 140 ms have passed since the last move, which allows 10 ms below the 150 ms pause.
    QVERIFY2(rest.elapsed() >= 140, qPrintable(QString::number(rest.elapsed())));
    // Three moves in a row cost one run, for the file reached last.
    QCOMPARE(dialog.PreviewRunId(), before + 1);  // one worker for the three moves
    QVERIFY(list->currentIndex().data().toString() == QStringLiteral("d_gray.bmp"));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.PreviewImage() != nullptr, 10000);
    // d_gray.bmp is 60 wide and 8-bit, so the preview is the file at its own size.
    QCOMPARE(dialog.PreviewImage()->Width(), 60);
    QCOMPARE(dialog.PreviewImage()->ColorResolution(), cr8Bit);
  }

  void newSelectionStopsTheRunningWorker() {
    TPGOpenDialog dialog;
    QVERIFY(ShowOn(dialog));
    QVERIFY(MakeCurrent(dialog, QStringLiteral("e_large.jpg")));
    // The first run of a fresh dialog has id 1. Waiting for it means the large load is under way.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.PreviewRunId() == 1, 5000);
    // QPointer turns null if the dialog deletes the old worker, which the checks below allow.
    QPointer<const TCreateOpenSaveDialogPaintPGThread> large = dialog.PreviewThread();
    QVERIFY(MakeCurrent(dialog, QStringLiteral("b_small.bmp")));
    // Already set when the new selection is made, before the new pause ends.
    QVERIFY(large && large->Terminated());  // told to stop at once
    QVERIFY(!dialog.PreviewImage());
    // The old worker finishes, or is gone, within 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(!large || large->isFinished(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.PreviewImage() != nullptr, 10000);
    QCOMPARE(dialog.PreviewRunId(), std::uint64_t(2));
    QCOMPARE(dialog.PreviewImage()->Width(), 60);
    // A short wait, so that a late result from the stopped run would show up here as a replaced
    // picture.
    QTest::qWait(50);
    QCOMPARE(dialog.PreviewImage()->Width(), 60);

    // What a superseded run still had in flight is dropped.
    const TPixelGraphic* shown = dialog.PreviewImage();
    // Results tagged with run 1, now superseded, are dropped without changing the picture or the
    // lines.
    dialog.PreviewImageReady(1, std::make_shared<TPixelGraphic>());
    TPreviewFileInfo stale;
    stale.valid = true;
    stale.formatName = "stale";
    dialog.PreviewInfoReady(1, stale);
    QCOMPARE(dialog.PreviewImage(), shown);
    QVERIFY(!dialog.InfoPane()->Lines().contains(QStringLiteral("stale")));
  }

  void informationPaneAndShowInfo() {
    TPGOpenDialog dialog;
    QVERIFY(ShowOn(dialog));
    QVERIFY(MakeCurrent(dialog, QStringLiteral("a_halves.png")));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.Information().valid, 10000);
    const QStringList lines = dialog.InfoPane()->Lines();
    QCOMPARE(lines, PreviewInfoLines(dialog.Information()));
    QCOMPARE(lines.last(), QStringLiteral("400x300x16.7M 24 bit"));
    // True when every pixel of the pane's grab equals its top-left pixel, meaning no text is
    // drawn.
    auto blank = [&] {
      const QImage pane = dialog.InfoPane()->grab().toImage();
      for (int y = 0; y < pane.height(); ++y)
        for (int x = 0; x < pane.width(); ++x)
          if (pane.pixel(x, y) != pane.pixel(0, 0)) return false;
      return true;
    };
    QVERIFY(!blank());  // the text is there
    // Hiding the information clears the lines at once, not only on the next file.
    dialog.SetShowInfo(false);
    QVERIFY(dialog.InfoPane()->Lines().isEmpty());
    QVERIFY(blank());
    QVERIFY(MakeCurrent(dialog, QStringLiteral("b_small.bmp")));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.Information().valid && dialog.PreviewImage(), 10000);
    QVERIFY(blank());  // stays empty for the next file too
    // Turning it back on shows the lines of the file already loaded.
    dialog.SetShowInfo(true);
    QVERIFY(!dialog.InfoPane()->Lines().isEmpty());

    QVERIFY(MakeCurrent(dialog, QStringLiteral("c_broken.png")));
    // Run 3 follows a_halves.png (1) and b_small.bmp (2). Waiting for the worker to finish lets
    // its failure arrive.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.PreviewRunId() == 3 && dialog.PreviewThread()->isFinished(), 10000);
    // Handles anything the finished run left in the event queue before checking.
    QCoreApplication::processEvents();
    QVERIFY(!dialog.PreviewImage());
    QVERIFY(dialog.InfoPane()->Lines().isEmpty());
  }

  void previewPaneDrawing() {
    TPGOpenDialog dialog;
    TPreviewPane* pane = dialog.PreviewPane();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A 40 x 20 picture, smaller than the pane, is drawn at its own size.
    pane->SetPreview(TPixelGraphicPtr(RedBlue(40, 20).release()));
    QImage shot = pane->grab().toImage();
    const int w = shot.width(), h = shot.height();
    const QRgb face = pane->palette().color(QPalette::Window).rgb();
    // The frame is black just inside the top-left corner, white at the bottom-right pixel and the
    // palette's Dark on the left edge.
    QCOMPARE(shot.pixel(1, 1), qRgb(0, 0, 0));
    QCOMPARE(shot.pixel(w - 1, h - 1), qRgb(255, 255, 255));
    QCOMPARE(shot.pixel(0, h / 2), pane->palette().color(QPalette::Dark).rgb());
    // Centred, at its own size.
    QCOMPARE(shot.pixel(w / 2 - 15, h / 2), qRgb(255, 0, 0));
    // 15 pixels left and right of the centre fall inside the red and blue halves of the
    // 40-pixel-wide picture.
    QCOMPARE(shot.pixel(w / 2 + 15, h / 2), qRgb(0, 0, 255));
    // 25 from the centre is past the 20-pixel half width, and 15 up is past the 10-pixel half
    // height, so the window colour shows.
    QCOMPARE(shot.pixel(w / 2 - 25, h / 2), face);
    QCOMPARE(shot.pixel(w / 2, h / 2 - 15), face);

    // Progress of the current run shows a clock; of another run, nothing.
    pane->SetPreview(nullptr);
    dialog.SetProgressClockLineColor(QColor(0, 128, 0));
    // Progress tagged with any other run id is ignored.
    dialog.PreviewProgress(dialog.PreviewRunId() + 1, 1, 50);
    QVERIFY(!pane->ClockShown());
    dialog.PreviewProgress(dialog.PreviewRunId(), 1, 50);
    QVERIFY(pane->ClockShown());
    shot = pane->grab().toImage();
    // Counts the green pixels in the 16 x 16 square around the centre. More than 20 means the
    // clock is drawn in the set line colour.
    int ring = 0;
    for (int y = h / 2 - 8; y < h / 2 + 8; ++y)
      for (int x = w / 2 - 8; x < w / 2 + 8; ++x) ring += shot.pixel(x, y) == qRgb(0, 128, 0);
    QVERIFY2(ring > 20, qPrintable(QString::number(ring)));
    // With the clock turned off, progress of the current run shows nothing either.
    dialog.SetProgressClockVisible(false);
    pane->SetPreview(nullptr);
    dialog.PreviewProgress(dialog.PreviewRunId(), 1, 60);
    QVERIFY(!pane->ClockShown());
  }
};

VISTAMO_GUI_TEST_MAIN(TestPGOpenDialog)
#include "tst_pg_open_dialog.moc"
