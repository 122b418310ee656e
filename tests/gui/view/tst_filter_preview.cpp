// The live preview of the filter dialogs: the reduced copy's size and
// content, bursts of changes merged into few filter passes, results of
// superseded passes dropped, and closing while the workers still run.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QSignalSpy>
#include <future>

#include "engine/filters/point_filters.h"
#include "gui_test_main.h"
#include "modal_driver.h"
#include "test_pictures.h"
#include "view/dialogs/filter_dialog_form.h"
#include "view/dialogs/filter_point_dialogs.h"
#include "view/dialogs/filter_preview.h"
#include "view/dialogs/filter_track_bar.h"
#include "view/pg_image.h"

namespace {

using vt_gui::Halves;

TRGB ShownAt(const TPGImage& view, int x, int y) {
  const TPixelGraphic* g = view.PeekPixelGraphic();
  return g && !g->Empty() ? g->Colors(x, y) : 0xFFFFFFFFu;
}

// Paints every pixel one colour; the first pass can be held at Prepare until
// the test lets it go, and reports when it has finished.
class TGatedFilter : public TPGFilter {
 public:
  TGatedFilter(TRGB colour, std::shared_future<void> gate, std::promise<void>* finished)
      : fColour(colour), fGate(std::move(gate)), fFinished(finished) {}
  void Prepare(TPixelGraphic* source) override {
    TPGFilter::Prepare(source);
    if (fGate.valid()) fGate.wait();
  }
  TRGB FilterPixel(int, int) override { return fColour; }
  void Finish() override {
    TPGFilter::Finish();
    if (fFinished) fFinished->set_value();
  }

 private:
  TRGB fColour;
  std::shared_future<void> fGate;
  std::promise<void>* fFinished;
};

constexpr TRGB kRed = RGBOf(255, 0, 0), kBlue = RGBOf(0, 0, 255), kGreen = RGBOf(0, 255, 0);

}  // namespace

class TestFilterPreview : public QObject {
  Q_OBJECT
 private slots:
  void reducedCopy_data() {
    QTest::addColumn<QSize>("source");
    QTest::newRow("100 x 50 stays") << QSize(100, 50);
    QTest::newRow("1000 x 500 fits the width") << QSize(1000, 500);
    QTest::newRow("500 x 1000 fits the height") << QSize(500, 1000);
  }
  // The copy fits the preview's client area and the view shows it filtered.
  void reducedCopy() {
    QFETCH(QSize, source);
    auto picture = Halves(source.width(), source.height(), kRed, kBlue);
    TRGBFilterDialog dialog;
    dialog.SetRed(-100);
    QSize copy, shown, client;
    TRGB left = 1, right = 1;
    bool found = false;
    vt_gui::WhenModal<TFilterDialogForm>(
        [&](TFilterDialogForm& form) {
          TPGImage& view = *form.PreviewView();
          client = QSize(view.width() - 2 * view.BorderSize(), view.height() - 2 * view.BorderSize());
          if (QTest::qWaitFor([&] { return !view.IsEmpty(); }, 5000)) {
            const TPixelGraphic* from = form.Preview()->PreviewSource();
            copy = QSize(from->Width(), from->Height());
            shown = QSize(view.PixelGraphicWidth(), view.PixelGraphicHeight());
            left = ShownAt(view, 1, shown.height() / 2);
            right = ShownAt(view, shown.width() - 2, shown.height() / 2);
          }
          form.OKButton()->click();
        },
        &found);
    QVERIFY(dialog.Execute(picture.get()));
    QVERIFY(found);
    QVERIFY2(copy.isValid(), "no preview arrived");
    QVERIFY(client.width() > 100 && client.width() <= 140 && client.height() == client.width());
    if (source.width() <= client.width() && source.height() <= client.height())
      QCOMPARE(copy, source);
    else if (source.width() > source.height())
      QCOMPARE(copy, QSize(client.width(), client.width() / 2));
    else
      QCOMPARE(copy, QSize(client.height() / 2, client.height()));
    QCOMPARE(shown, copy);
    QCOMPARE(left, TRGB(0));  // red -100 % turns the red half black
    QCOMPARE(right, kBlue);
  }

  void burstMergesIntoFewRuns() {
    auto picture = Halves(200, 100, RGBOf(100, 100, 100), RGBOf(100, 100, 100));
    TRGBFilterDialog dialog;
    int before = -1, after = -1;
    TRGB last = 0;
    bool found = false;
    vt_gui::WhenModal<TFilterDialogForm>(
        [&](TFilterDialogForm& form) {
          TFilterPreview& preview = *form.Preview();
          TPGImage& view = *form.PreviewView();
          if (QTest::qWaitFor([&] { return !view.IsEmpty() && !preview.MergePending(); }, 5000)) {
            before = preview.RunCount();
            for (int i = 1; i <= 20; ++i) {
              form.TrackBar(1)->setValue(i * 5);
              QTest::qWait(2);
            }
            (void)QTest::qWaitFor([&] { return ShownAt(view, 5, 5) == RGBOf(255, 100, 100); }, 5000);
            QTest::qWait(250);  // anything still to come would have started by now
            after = preview.RunCount();
            last = ShownAt(view, 5, 5);
          }
          form.OKButton()->click();
        },
        &found);
    QVERIFY(dialog.Execute(picture.get()));
    QVERIFY(found);
    QVERIFY(before >= 1);
    QCOMPARE(last, RGBOf(255, 100, 100));  // the last move: red +100 %
    QVERIFY2(after - before >= 1 && after - before <= 2, qPrintable(QString("%1 runs").arg(after - before)));
  }

  // A pass that finished after a newer change never reaches the view.
  void supersededResultDropped() {
    TPGImage view;
    view.resize(140, 140);
    std::promise<void> release, finished;
    std::shared_future<void> gate = release.get_future().share();
    int made = 0;
    TRGB colour = kRed;
    TFilterPreview preview(view, [&]() -> std::unique_ptr<TPGFilter> {
      ++made;
      if (made == 1) return std::make_unique<TGatedFilter>(colour, gate, &finished);
      return std::make_unique<TGatedFilter>(colour, std::shared_future<void>(), nullptr);
    });
    QSignalSpy shown(&preview, &TFilterPreview::ResultShown);
    auto picture = Halves(40, 20, kBlue, kBlue);
    preview.Start(picture.get());
    QVERIFY(QTest::qWaitFor([&] { return preview.RunCount() == 1; }, 5000));
    release.set_value();
    finished.get_future().wait();
    QThread::msleep(50);  // the first pass posts its result meanwhile
    colour = kGreen;
    preview.Restart();
    QVERIFY(QTest::qWaitFor([&] { return !view.IsEmpty(); }, 5000));
    QCOMPARE(ShownAt(view, 0, 0), kGreen);
    QTest::qWait(50);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(preview.RunCount(), 2);
  }

  // Cancel while the picture is still being reduced: the worker stops at its
  // next progress report and nothing arrives afterwards.
  void closeWhileReducing() {
    auto picture = Halves(6000, 4000, kRed, kBlue);
    THSVFilterDialog dialog;
    bool found = false;
    vt_gui::WhenModal<TFilterDialogForm>([](TFilterDialogForm& form) { form.CancelButton()->click(); }, &found);
    QElapsedTimer t;
    t.start();
    QVERIFY(!dialog.Execute(picture.get()));
    QVERIFY(found);
    qInfo("closed after %lld ms", static_cast<long long>(t.elapsed()));
    QTest::qWait(20);  // a stray delivery would reach a destroyed window here

    // An empty picture gives an empty preview.
    TPixelGraphic empty;
    bool ready = false, viewEmpty = false;
    vt_gui::WhenModal<TFilterDialogForm>(
        [&](TFilterDialogForm& form) {
          ready = QTest::qWaitFor([&] { return form.Preview()->SourceReady() && form.Preview()->RunCount() == 1; });
          QTest::qWait(50);
          viewEmpty = form.PreviewView()->IsEmpty();
          form.OKButton()->click();
        },
        &found);
    QVERIFY(dialog.Execute(&empty));
    QVERIFY(ready);
    QVERIFY(viewEmpty);
  }

  // Under a virtual X server only (filter_dialog_screenshot.sh): the screen
  // shows the preview of the picture with its hues turned by +120 degrees.
  // The grab is kept for a look.
  void screenshotUnderX() {
    const QString out = qEnvironmentVariable("VISTAMO_SHOT_OUT");
    if (out.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
      QSKIP("needs an X server and VISTAMO_SHOT_OUT (filter_dialog_screenshot.sh)");
    const TRGB quadrant[4] = {kRed, kGreen, kBlue, RGBOf(255, 255, 0)};
    auto picture = std::make_unique<TPixelGraphic>();
    picture->SetSize(600, 400, cr24Bit);
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 600; ++x) picture->SetPixel(x, y, quadrant[(y >= 200) * 2 + (x >= 300)]);
    THSVFilterDialog dialog;
    QStringList wrong;
    bool found = false, saved = false;
    vt_gui::WhenModal<TFilterDialogForm>(
        [&](TFilterDialogForm& form) {
          TPGImage& view = *form.PreviewView();
          form.TrackBar(1)->setValue(120);
          const TRGB turnedRed = dialog.Filter()->FilterColor(kRed);
          if (!QTest::qWaitFor([&] { return ShownAt(view, 1, 1) == turnedRed; }, 5000)) wrong << "no preview";
          QTest::qWait(300);  // painted and on screen
          const QImage screen = form.screen()->grabWindow(0).toImage();
          saved = screen.save(out + QStringLiteral("/filter_dialog.png"));
          const QRect box = view.PicBoxRect().translated(view.viewport()->mapToGlobal(QPoint(0, 0)));
          for (int q = 0; q < 4; ++q) {
            // The middle of quadrant q.
            const QPoint at(box.left() + box.width() * (1 + 2 * (q % 2)) / 4,
                            box.top() + box.height() * (1 + 2 * (q / 2)) / 4);
            const QRgb got = screen.pixel(at);
            const TRGB want = dialog.Filter()->FilterColor(quadrant[q]);
            if (RGBOf(qRed(got), qGreen(got), qBlue(got)) != want)
              wrong << QStringLiteral("quadrant %1 at (%2, %3): %4 instead of %5")
                           .arg(q).arg(at.x()).arg(at.y()).arg(got & 0xFFFFFF, 6, 16).arg(want, 6, 16);
          }
          qInfo("preview box on screen at (%d, %d), %d x %d", box.left(), box.top(), box.width(), box.height());
          form.OKButton()->click();
        },
        &found);
    QVERIFY(dialog.Execute(picture.get()));
    QVERIFY(found);
    QVERIFY(saved);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
  }
};

VISTAMO_GUI_TEST_MAIN(TestFilterPreview)
#include "tst_filter_preview.moc"
