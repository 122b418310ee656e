// The thirteen filter dialogs: control moves and the properties, filter
// tables, kernels and value texts they lead to; Cancel; the property rules;
// the filter configured from the start; the layout of the windows.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <functional>

#include "engine/filters/conv_filter.h"
#include "engine/filters/point_filters.h"
#include "gui_test_main.h"
#include "modal_driver.h"
#include "test_pictures.h"
#include "view/dialogs/filter_conv_dialogs.h"
#include "view/dialogs/filter_dialog_form.h"
#include "view/dialogs/filter_dialog_rules.h"
#include "view/dialogs/filter_point_dialogs.h"
#include "view/dialogs/filter_track_bar.h"
#include "view/pg_image.h"

namespace {

// A control of the dialog's window and the value it is moved to: track bars
// 1..3, the check box (0 clears it) or the radio pair (the button to click).
enum class TControl { Bar1, Bar2, Bar3, Check, Radio };
// One step of driving the form: which control, and the value to set or the radio button to click.
struct TMove {
  TControl control;
  int value;
};

using vt_gui::Flat;

// Shows the dialog modally, runs `drive` on its window, then presses OK or
// Cancel. Returns what Execute returned.
bool ExecuteDriven(TFilterDialog& dialog, TPixelGraphic* source, const std::function<void(TFilterDialogForm&)>& drive,
                   bool ok, bool* shown) {
  // The handler is registered before Execute, which shows the form modally. It runs the moves on
  // the open form and then clicks OK or Cancel, and `shown` reports that the form appeared.
  vt_gui::WhenModal<TFilterDialogForm>(
      [drive, ok](TFilterDialogForm& form) {
        drive(form);
        (ok ? form.OKButton() : form.CancelButton())->click();
      },
      shown);
  // Preview dialogs take the source picture. Any other dialog is cast to TConvFilterDialog by
  // reference, and that cast throws std::bad_cast if it is neither kind.
  if (auto* preview = dynamic_cast<TPreviewFilterDialog*>(&dialog)) return preview->Execute(source);
  return dynamic_cast<TConvFilterDialog&>(dialog).Execute();
}

void Apply(TFilterDialogForm& form, const std::vector<TMove>& moves) {
  for (const TMove& m : moves) {
    switch (m.control) {
      case TControl::Bar1:
      case TControl::Bar2:
      case TControl::Bar3:
        // Bar1..Bar3 are the first three enumerators (0..2), so adding 1 gives track bar numbers
        // 1..3. Reordering the enum would break this.
        form.TrackBar(static_cast<int>(m.control) + 1)->setValue(m.value);
        break;
      case TControl::Check:
        form.CheckBox()->setChecked(m.value != 0);
        break;
      case TControl::Radio:
        form.RadioButton(m.value)->click();
        break;
    }
  }
}

// Writes the kernel row by row, with blanks between cells and " / " between rows. Cell takes the
// column first: a 3 x 3 kernel reads "a b c / d e f / g h i".
QString Kernel(const TPGFilter* filter) {
  const auto& conv = dynamic_cast<const TConvFilter&>(*filter);
  QStringList rows;
  for (int r = 0; r < conv.Height(); ++r) {
    QStringList cells;
    for (int c = 0; c < conv.Width(); ++c) cells << QString::number(conv.Cell(c, r));
    rows << cells.join(QLatin1Char(' '));
  }
  return rows.join(QStringLiteral(" / "));
}

QString TopRow(const TPGFilter* filter) { return Kernel(filter).section(QStringLiteral(" / "), 0, 0); }

template <class F>
const F& As(const TPGFilter* filter) {
  return dynamic_cast<const F&>(*filter);
}

// FilterColor is called through a non-const pointer, so the const is cast away to pass one colour
// through the filter.
TRGB Through(const TPGFilter* filter, TRGB colour) { return const_cast<TPGFilter*>(filter)->FilterColor(colour); }

// What a case expects after OK; returns an empty text or what is wrong.
using TCheck = std::function<QString(TFilterDialog&)>;

// Inside a TCheck, a mismatch returns a text naming the expression and both values. QCOMPARE
// returns void and cannot be used in a lambda that returns QString. QVariant turns numbers,
// booleans and texts into the message.
#define EXPECT_EQ_TEXT(actual, expected)                                                   \
  do {                                                                                     \
    const auto a_ = (actual);                                                              \
    const auto e_ = (expected);                                                            \
    if (!(a_ == e_))                                                                       \
      return QStringLiteral(#actual " is %1, expected %2")                                 \
          .arg(QVariant(a_).toString(), QVariant(e_).toString());                          \
  } while (0)

struct TMoveCase {
  const char* name;
  std::function<std::unique_ptr<TFilterDialog>()> make;
  std::vector<TMove> moves;
  QStringList valueTexts;  // labels of the present track bars after the moves
  TCheck check;
};

// Returns a factory, so each data row builds a fresh dialog.
template <class D>
std::function<std::unique_ptr<TFilterDialog>()> Make() {
  return [] { return std::make_unique<D>(); };
}

const std::vector<TMoveCase>& MoveCases() {
  // Built once as a static, so the indexes that controlMoves_data stores stay valid in
  // controlMoves.
  static const std::vector<TMoveCase> cases = {
      {"RGB three bars", Make<TRGBFilterDialog>(),
       {{TControl::Bar1, 50}, {TControl::Bar2, -100}, {TControl::Bar3, 100}},
       {"+50%", "-100%", "+100%"},
       [](TFilterDialog& d) {
         auto& rgb = static_cast<TRGBFilterDialog&>(d);
         EXPECT_EQ_TEXT(rgb.Red(), 50);
         EXPECT_EQ_TEXT(rgb.Green(), -100);
         EXPECT_EQ_TEXT(rgb.Blue(), 100);
         const auto& f = As<TRGBFilter>(d.Filter());
         EXPECT_EQ_TEXT(int(f.Table1[0]), 127);  // (50 * 255) div 100
         // +50 would give 200 + 127, which is clamped to 255. Green at -100 sends 255 to 0, and
         // blue at +100 sends 0 to 255.
         EXPECT_EQ_TEXT(int(f.Table1[200]), 255);
         EXPECT_EQ_TEXT(int(f.Table2[255]), 0);
         EXPECT_EQ_TEXT(int(f.Table3[0]), 255);
         return QString();
       }},
      {"CMY magenta", Make<TCMYFilterDialog>(),
       {{TControl::Bar2, -25}},
       {"\u00B10%", "-25%", "\u00B10%"},
       [](TFilterDialog& d) {
         auto& cmy = static_cast<TCMYFilterDialog&>(d);
         EXPECT_EQ_TEXT(cmy.Magenta(), -25);
         EXPECT_EQ_TEXT(cmy.Cyan(), 0);
         const auto& f = As<TCMYFilter>(d.Filter());
         // -25 * 255 = -6375, which integer division by 100 truncates to -63, and 100 - 63 = 37.
         // Cyan at 0 leaves 100 as 100.
         EXPECT_EQ_TEXT(int(f.Table2[100]), 37);  // 100 + (-25 * 255) div 100
         EXPECT_EQ_TEXT(int(f.Table1[100]), 100);
         return QString();
       }},
      {"YCbCr blue shift", Make<TYCbCrFilterDialog>(),
       {{TControl::Bar2, 100}},
       {"\u00B10%", "+100%", "\u00B10%"},
       [](TFilterDialog& d) {
         EXPECT_EQ_TEXT(static_cast<TYCbCrFilterDialog&>(d).Cb(), 100);
         EXPECT_EQ_TEXT(Through(d.Filter(), RGBOf(128, 128, 128)), RGBOf(128, 84, 255));
         return QString();
       }},
      {"HLS hue +45", Make<THLSFilterDialog>(),
       {{TControl::Bar1, 45}, {TControl::Bar3, -30}},
       {"+45\u00B0", "\u00B10%", "-30%"},
       [](TFilterDialog& d) {
         auto& hls = static_cast<THLSFilterDialog&>(d);
         EXPECT_EQ_TEXT(hls.H(), 45);
         EXPECT_EQ_TEXT(hls.S(), -30);
         const auto& f = As<THLSFilter>(d.Filter());
         // 45 * 256 = 11520, and 11520 div 360 = 32.
         EXPECT_EQ_TEXT(int(f.Table1[0]), 32);  // (45 * 256) div 360
         // 255 + 32 = 287, which wraps past 256 to 31.
         EXPECT_EQ_TEXT(int(f.Table1[255]), 31);  // the hue table wraps
         EXPECT_EQ_TEXT(int(f.Table3[100]), 24);
         return QString();
       }},
      {"HLS hue +180 turns red to cyan", Make<THLSFilterDialog>(),
       {{TControl::Bar1, 180}},
       {"+180\u00B0", "\u00B10%", "\u00B10%"},
       [](TFilterDialog& d) {
         EXPECT_EQ_TEXT(Through(d.Filter(), RGBOf(255, 0, 0)), RGBOf(0, 255, 255));
         return QString();
       }},
      {"HSV hue -90, saturation +50", Make<THSVFilterDialog>(),
       {{TControl::Bar1, -90}, {TControl::Bar2, 50}},
       {"-90\u00B0", "+50%", "\u00B10%"},
       [](TFilterDialog& d) {
         auto& hsv = static_cast<THSVFilterDialog&>(d);
         EXPECT_EQ_TEXT(hsv.H(), -90);
         EXPECT_EQ_TEXT(hsv.S(), 50);
         // -90 * 256 div 360 = -64, which wraps to 256 - 64 = 192.
         EXPECT_EQ_TEXT(int(As<THSVFilter>(d.Filter()).Table1[0]), 192);
         // Grey has no saturation, so neither the hue turn nor the saturation changes it.
         EXPECT_EQ_TEXT(Through(d.Filter(), RGBOf(90, 90, 90)), RGBOf(90, 90, 90));  // grey stays grey
         return QString();
       }},
      {"BCG contrast, gamma, Y", Make<TBCGFilterDialog>(),
       {{TControl::Bar2, 50}, {TControl::Bar3, -100}, {TControl::Radio, 2}},
       {"\u00B10%", "2.24", "0.20"},
       [](TFilterDialog& d) {
         auto& bcg = static_cast<TBCGFilterDialog&>(d);
         // Bar 2 at 50 reads as 2.24 on the dialog, but the filter must hold the exact 5^0.5. Bar
         // 3 at -100 gives 5^-1 = 0.2. Radio button 2 selects Y.
         EXPECT_EQ_TEXT(double(bcg.Contrast()), 2.24);
         EXPECT_EQ_TEXT(double(bcg.Gamma()), 0.2);
         EXPECT_EQ_TEXT(bcg.UseY(), true);
         const auto& f = As<TBCGFilter>(d.Filter());
         if (std::fabs(double(f.Contrast) - std::sqrt(5.0)) > 1e-12)
           return QStringLiteral("filter contrast %1 is not 5^0.5").arg(double(f.Contrast), 0, 'g', 17);
         if (std::fabs(double(f.Gamma) - 0.2) > 1e-12) return QStringLiteral("filter gamma is not 0.2");
         EXPECT_EQ_TEXT(f.UseY, true);
         EXPECT_EQ_TEXT(f.Brightness, 0);
         return QString();
       }},
      {"BCG brightness", Make<TBCGFilterDialog>(),
       {{TControl::Bar1, -40}},
       {"-40%", "1.00", "1.00"},
       [](TFilterDialog& d) {
         EXPECT_EQ_TEXT(static_cast<TBCGFilterDialog&>(d).Brightness(), -40);
         EXPECT_EQ_TEXT(As<TBCGFilter>(d.Filter()).Brightness, -40);
         EXPECT_EQ_TEXT(As<TBCGFilter>(d.Filter()).UseY, false);
         return QString();
       }},
      {"Grayscale without weighting", Make<TGrayScaleFilterDialog>(),
       {{TControl::Check, 0}},
       {},
       [](TFilterDialog& d) {
         EXPECT_EQ_TEXT(static_cast<TGrayScaleFilterDialog&>(d).RGBWeighting(), false);
         // Without weighting, the three channels are averaged: (255 + 0 + 0) / 3 = 85 for each.
         EXPECT_EQ_TEXT(Through(d.Filter(), RGBOf(255, 0, 0)), RGBOf(85, 85, 85));
         return QString();
       }},
      {"Negative", Make<TNegativeFilterDialog>(),
       {},
       {},
       [](TFilterDialog& d) {
         // Each channel becomes 255 minus itself: 0x10 to 0xEF, 0x20 to 0xDF, 0xF0 to 0x0F.
         EXPECT_EQ_TEXT(Through(d.Filter(), RGBOf(0x10, 0x20, 0xF0)), RGBOf(0xEF, 0xDF, 0x0F));
         return QString();
       }},
      {"Sharpen defaults", Make<TSharpenFilterDialog>(),
       {},
       {"0.75", "50%"},
       [](TFilterDialog& d) {
         EXPECT_EQ_TEXT(Kernel(d.Filter()), QStringLiteral("-3 -7 -3 / -7 112 -7 / -3 -7 -3"));
         return QString();
       }},
      {"Sharpen narrow", Make<TSharpenFilterDialog>(),
       {{TControl::Bar1, 40}},
       {"0.40", "50%"},
       [](TFilterDialog& d) {
         // Bar 1 at 40 is 40 hundredths, a deviation of 0.40.
         EXPECT_EQ_TEXT(double(static_cast<TConvFilterDialog&>(d).StdDeviation()), 0.4);
         EXPECT_EQ_TEXT(Kernel(d.Filter()), QStringLiteral("0 -1 0 / -1 40 -1 / 0 -1 0"));
         return QString();
       }},
      {"Detail defaults", Make<TDetailFilterDialog>(),
       {},
       {"0.75", "75%"},
       [](TFilterDialog& d) {
         EXPECT_EQ_TEXT(Kernel(d.Filter()), QStringLiteral("-3 -7 -3 / -7 55 -7 / -3 -7 -3"));
         return QString();
       }},
      {"Smooth at 50%", Make<TSmoothFilterDialog>(),
       {{TControl::Bar2, 50}},
       {"1.30", "50%"},
       [](TFilterDialog& d) {
         const auto& f = As<TConvFilter>(d.Filter());
         EXPECT_EQ_TEXT(f.Width(), 7);
         // At the default 100 percent the centre cell is 16, as checked in
         // filtersConfiguredWithoutExecute.
         EXPECT_EQ_TEXT(f.Cell(3, 3), 188);  // 16 + Round(1 * 172)
         EXPECT_EQ_TEXT(static_cast<TConvFilterDialog&>(d).Percent(), 50);
         return QString();
       }},
      {"Blur defaults", Make<TBlurFilterDialog>(),
       {},
       {"2.50", "100%"},
       [](TFilterDialog& d) {
         EXPECT_EQ_TEXT(TopRow(d.Filter()), QStringLiteral("17 25 23 25 17"));
         EXPECT_EQ_TEXT(double(static_cast<TBlurFilterDialog&>(d).Radius()), 2.5);
         return QString();
       }},
      {"Blur radius 0.5", Make<TBlurFilterDialog>(),
       {{TControl::Bar1, 50}},
       {"0.50", "100%"},
       [](TFilterDialog& d) {
         // A radius of 0.5 leaves a single-cell kernel.
         EXPECT_EQ_TEXT(Kernel(d.Filter()), QStringLiteral("360"));
         return QString();
       }},
      {"Contour black background", Make<TContourFilterDialog>(),
       {{TControl::Radio, 2}, {TControl::Bar2, 300}},
       {"1.00", "300%"},
       [](TFilterDialog& d) {
         EXPECT_EQ_TEXT(static_cast<TContourFilterDialog&>(d).BlackBk(), true);
         const auto& f = As<TConvFilter>(d.Filter());
         EXPECT_EQ_TEXT(Kernel(d.Filter()), QStringLiteral("-1 -1 -1 / -1 9 -1 / -1 -1 -1"));
         // The black background makes the factor negative (-300 for 300 percent) and the bias 0.
         // The white default has factor 100 and bias 100.
         EXPECT_EQ_TEXT(double(f.Factor), -300.0);
         EXPECT_EQ_TEXT(double(f.Bias), 0.0);
         return QString();
       }},
  };
  return cases;
}

}  // namespace

class TestFilterDialogs : public QObject {
  Q_OBJECT
 private slots:
  void valueTexts() {
    const std::pair<QString, QString> cases[] = {
        {SignedPercentText(25), "+25%"},   {SignedPercentText(0), "\u00B10%"},
        {SignedPercentText(-25), "-25%"},  {SignedDegreeText(45), "+45\u00B0"},
        {SignedDegreeText(0), "\u00B10\u00B0"}, {SignedDegreeText(-90), "-90\u00B0"},
        {FactorText(50), "2.24"},          {FactorText(-100), "0.20"},
        {FactorText(0), "1.00"},           {FactorText(100), "5.00"},
        {HundredthsText(75), "0.75"},      {HundredthsText(500), "5.00"},
        {PercentText(1000), "1000%"},
    };
    // FactorText reads as 5 raised to the value over 100: 50 gives 5^0.5 = 2.236, shown as 2.24,
    // and -100 gives 0.20. HundredthsText divides by 100.
    for (const auto& [actual, expected] : cases) QCOMPARE(actual, expected);
  }

  void previewSize_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("expected");
    // The preview source is scaled down to fit the client, never up. 272 x 5 at scale 0.5 gives a
    // height of 2.5, which rounds to 2. A line of height 1 keeps one row, and an empty source
    // stays 0 x 0.
    QTest::newRow("small stays") << QSize(100, 50) << QSize(136, 136) << QSize(100, 50);
    QTest::newRow("exact fit stays") << QSize(136, 136) << QSize(136, 136) << QSize(136, 136);
    QTest::newRow("wide") << QSize(1000, 500) << QSize(136, 136) << QSize(136, 68);
    QTest::newRow("tall") << QSize(500, 1000) << QSize(136, 136) << QSize(68, 136);
    QTest::newRow("one pixel too wide") << QSize(137, 10) << QSize(136, 136) << QSize(136, 10);
    QTest::newRow("halves to even") << QSize(272, 5) << QSize(136, 136) << QSize(136, 2);  // 2.5 -> 2
    QTest::newRow("a line keeps one row") << QSize(10000, 1) << QSize(136, 136) << QSize(136, 1);
    QTest::newRow("empty") << QSize(0, 0) << QSize(136, 136) << QSize(0, 0);
  }
  void previewSize() {
    QFETCH(QSize, source);
    QFETCH(QSize, client);
    QFETCH(QSize, expected);
    const TPreviewSize s = PreviewSourceSize(source.width(), source.height(), client.width(), client.height());
    QCOMPARE(QSize(s.width, s.height), expected);
  }

  void controlMoves_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < MoveCases().size(); ++i) QTest::newRow(MoveCases()[i].name) << int(i);
  }
  void controlMoves() {
    QFETCH(int, index);
    const TMoveCase& c = MoveCases()[static_cast<std::size_t>(index)];
    std::unique_ptr<TFilterDialog> dialog = c.make();
    auto picture = Flat(30, 20, RGBOf(200, 100, 50));
    QStringList texts;
    bool shown = false;
    const bool ok = ExecuteDriven(
        *dialog, picture.get(),
        [&](TFilterDialogForm& form) {
          Apply(form, c.moves);
          // Only the value labels present on the form are read, so dialogs without track bars
          // expect an empty list.
          for (int t = 1; t <= 3; ++t)
            if (form.ValueLabel(t)) texts << form.ValueLabel(t)->text();
        },
        true, &shown);
    QVERIFY(shown);
    QVERIFY(ok);
    QCOMPARE(texts, c.valueTexts);
    // The case's check returns the first mismatch as text, which QVERIFY2 prints.
    const QString wrong = c.check(*dialog);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
  }

  void cancelRestoresValuesAndFilter() {
    TRGBFilterDialog rgb;
    // Red at 10 gives Table1[0] = 10 * 255 div 100 = 25. After Cancel, that value and green's
    // identity table must remain.
    rgb.SetRed(10);
    bool shown = false;
    QVERIFY(!ExecuteDriven(
        rgb, nullptr, [](TFilterDialogForm& form) { Apply(form, {{TControl::Bar1, 60}, {TControl::Bar2, -40}}); },
        false, &shown));
    QVERIFY(shown);
    QCOMPARE(rgb.Red(), 10);
    QCOMPARE(rgb.Green(), 0);
    const auto& tables = As<TRGBFilter>(rgb.Filter());
    QCOMPARE(int(tables.Table1[0]), 25);
    for (int i = 0; i < 256; ++i) QCOMPARE(int(tables.Table2[i]), i);

    TContourFilterDialog contour;
    QVERIFY(!ExecuteDriven(
        contour, nullptr, [](TFilterDialogForm& form) { Apply(form, {{TControl::Radio, 2}, {TControl::Bar1, 130}}); },
        false, &shown));
    // Cancel after choosing the black background and moving bar 1 keeps the white default: factor
    // 100 and the 1.0 deviation.
    QCOMPARE(contour.BlackBk(), false);
    QCOMPARE(double(contour.StdDeviation()), 1.0);
    QCOMPARE(double(As<TConvFilter>(contour.Filter()).Factor), 100.0);
    QCOMPARE(Kernel(contour.Filter()), QStringLiteral("-1 -1 -1 / -1 9 -1 / -1 -1 -1"));

    // A second Execute starts from the values the first one kept.
    TGrayScaleFilterDialog gray;
    QVERIFY(ExecuteDriven(gray, nullptr, [](TFilterDialogForm& form) { Apply(form, {{TControl::Check, 0}}); }, true,
                          &shown));
    // The first Execute's OK cleared weighting. The second Execute's form starts from that, and
    // its Cancel keeps it cleared.
    QVERIFY(!ExecuteDriven(gray, nullptr, [](TFilterDialogForm& form) { Apply(form, {{TControl::Check, 1}}); }, false,
                           &shown));
    QCOMPARE(gray.RGBWeighting(), false);
    QCOMPARE(As<TGrayScaleFilter>(gray.Filter()).RGBWeighting, false);
  }

  void propertyRules() {
    THLSFilterDialog hls;
    // Hue wraps into -180..180: 200 - 360 = -160 and -200 + 360 = 160. 540 - 360 = 180 stays at
    // the upper end.
    hls.SetH(200);
    QCOMPARE(hls.H(), -160);
    // -160 * 256 = -40960, truncated by div 360 to -113, and 256 - 113 = 143.
    QCOMPARE(int(As<THLSFilter>(hls.Filter()).Table1[0]), 143);  // 256 + (-160 * 256) div 360
    hls.SetH(-200);
    QCOMPARE(hls.H(), 160);
    hls.SetH(540);
    QCOMPARE(hls.H(), 180);
    // Lightness is clamped to 100, and blue below is clamped to -100.
    hls.SetL(250);
    QCOMPARE(hls.L(), 100);

    TRGBFilterDialog rgb;
    rgb.SetBlue(-101);
    QCOMPARE(rgb.Blue(), -100);
    QCOMPARE(int(As<TRGBFilter>(rgb.Filter()).Table3[255]), 0);

    TBCGFilterDialog bcg;
    const std::pair<double, double> factors[] = {
        {2.236, 2.24}, {1.0, 1.0}, {0.0, 0.2}, {-3.0, 0.2}, {100.0, 5.0}, {NAN, 1.0}, {0.21, 0.21}};
    for (const auto& [set, reads] : factors) {
      bcg.SetContrast(set);
      QCOMPARE(double(bcg.Contrast()), reads);
      bcg.SetGamma(set);
      QCOMPARE(double(bcg.Gamma()), reads);
    }
    bcg.SetBrightness(-300);
    QCOMPARE(bcg.Brightness(), -100);

    TSharpenFilterDialog sharpen;
    // The deviation is clamped to 1.3 and rounded to hundredths (0.404 gives 0.4). The sharpen
    // strength has a floor of 10 percent and the contour strength a ceiling of 1000.
    sharpen.SetStdDeviation(2.0);
    QCOMPARE(double(sharpen.StdDeviation()), 1.3);
    sharpen.SetStdDeviation(0.404);
    QCOMPARE(double(sharpen.StdDeviation()), 0.4);
    sharpen.SetPercent(5);
    QCOMPARE(sharpen.Percent(), 10);
    TContourFilterDialog contour;
    contour.SetPercent(5000);
    QCOMPARE(contour.Percent(), 1000);
  }

  // The filter follows every setter at once, so a caller that sets values and
  // applies the filter (or presses OK at once) gets what the values say.
  void settersReconfigureTheFilter() {
    TSharpenFilterDialog sharpen;
    sharpen.SetStdDeviation(0.4);
    QCOMPARE(Kernel(sharpen.Filter()), QStringLiteral("0 -1 0 / -1 40 -1 / 0 -1 0"));
    sharpen.SetStdDeviation(1.3);
    sharpen.SetUseDistance(false);
    sharpen.SetDistributionShape(dsRect);
    // A deviation of 1.3 with the rectangular shape and no distance weighting gives a 5 x 5 block.
    QCOMPARE(As<TConvFilter>(sharpen.Filter()).Width(), 5);  // a square block

    TBCGFilterDialog bcg;
    bcg.SetBrightness(20);
    bcg.SetUseY(true);
    QCOMPARE(As<TBCGFilter>(bcg.Filter()).Brightness, 20);
    QCOMPARE(As<TBCGFilter>(bcg.Filter()).UseY, true);

    TGrayScaleFilterDialog gray;
    gray.SetRGBWeighting(false);
    QCOMPARE(As<TGrayScaleFilter>(gray.Filter()).RGBWeighting, false);

    TContourFilterDialog contour;
    contour.SetBlackBk(true);
    // Setting the black background alone turns the contour factor from 100 to -100.
    QCOMPARE(double(As<TConvFilter>(contour.Filter()).Factor), -100.0);
  }

  // Every constructor leaves a filter configured from the defaults.
  void filtersConfiguredWithoutExecute() {
    TBCGFilterDialog bcg;
    const auto& f = As<TBCGFilter>(bcg.Filter());
    QCOMPARE(f.Brightness, 0);  // the filter's own start value is 1
    QCOMPARE(double(f.Contrast), 1.0);
    QCOMPARE(double(f.Gamma), 1.0);
    QCOMPARE(bcg.UseY(), false);

    TContourFilterDialog contour;
    QCOMPARE(contour.BlackBk(), false);
    QCOMPARE(contour.Percent(), 100);
    QCOMPARE(double(contour.StdDeviation()), 1.0);
    QCOMPARE(contour.DistributionShape(), dsRect);
    QCOMPARE(contour.UseDistance(), true);
    QCOMPARE(Kernel(contour.Filter()), QStringLiteral("-1 -1 -1 / -1 9 -1 / -1 -1 -1"));
    // The contour starts with factor and bias both 100, unlike the black-background case.
    QCOMPARE(double(As<TConvFilter>(contour.Filter()).Bias), 100.0);

    QCOMPARE(Kernel(TDetailFilterDialog().Filter()), QStringLiteral("-3 -7 -3 / -7 55 -7 / -3 -7 -3"));
    QCOMPARE(As<TConvFilter>(TSmoothFilterDialog().Filter()).Cell(3, 3), 16);
    QCOMPARE(TopRow(TBlurFilterDialog().Filter()), QStringLiteral("17 25 23 25 17"));
    QCOMPARE(As<TGrayScaleFilter>(TGrayScaleFilterDialog().Filter()).RGBWeighting, true);
    TRGBFilterDialog rgb;
    for (int i = 0; i < 256; ++i) QCOMPARE(int(As<TRGBFilter>(rgb.Filter()).Table1[i]), i);
  }

  void trackBars_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("mark");
    QTest::addColumn<QStringList>("ends");
    // index: 0 RGB, 1 HSV, 2 BCG, 3 Sharpen, 4 Blur, 5 Contour
    QTest::newRow("RGB red") << 0 << 1 << "R" << -100 << 100 << 10 << 0 << QStringList{"-100%", "\u00B10%", "+100%"};
    QTest::newRow("HSV hue") << 1 << 1 << "H" << -180 << 180 << 15 << 0
                             << QStringList{"-180\u00B0", "\u00B10\u00B0", "+180\u00B0"};
    QTest::newRow("HSV value") << 1 << 3 << "V" << -100 << 100 << 10 << 0 << QStringList{"-100%", "\u00B10%", "+100%"};
    QTest::newRow("BCG gamma") << 2 << 3 << "Gamma" << -100 << 100 << 100 << 0 << QStringList{"0.20", "1.00", "5.00"};
    // Sharpen, Blur and Contour bars mark their default position, and their middle end label is
    // empty.
    QTest::newRow("Sharpen deviation") << 3 << 1 << "Std. deviation" << 40 << 130 << 10 << 75
                                       << QStringList{"0.40", "", "1.30"};
    QTest::newRow("Sharpen strength") << 3 << 2 << "Strength" << 10 << 100 << 10 << 50
                                      << QStringList{"10%", "", "100%"};
    QTest::newRow("Blur radius") << 4 << 1 << "Radius" << 50 << 500 << 50 << 250 << QStringList{"0.50", "", "5.00"};
    QTest::newRow("Contour strength") << 5 << 2 << "Strength" << 100 << 1000 << 100 << 100
                                      << QStringList{"100%", "", "1000%"};
  }
  void trackBars() {
    QFETCH(int, index);
    QFETCH(int, bar);
    QFETCH(QString, caption);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, ticks);
    QFETCH(int, mark);
    QFETCH(QStringList, ends);
    std::unique_ptr<TFilterDialog> dialog;
    switch (index) {
      case 0: dialog = std::make_unique<TRGBFilterDialog>(); break;
      case 1: dialog = std::make_unique<THSVFilterDialog>(); break;
      case 2: dialog = std::make_unique<TBCGFilterDialog>(); break;
      case 3: dialog = std::make_unique<TSharpenFilterDialog>(); break;
      case 4: dialog = std::make_unique<TBlurFilterDialog>(); break;
      default: dialog = std::make_unique<TContourFilterDialog>(); break;
    }
    QString seenCaption;
    QStringList seenEnds;
    int seen[4] = {};
    bool shown = false;
    // Cancel is pressed so that the form is only inspected. Execute's result is not needed.
    ExecuteDriven(
        *dialog, nullptr,
        [&](TFilterDialogForm& form) {
          TFilterTrackBar* t = form.TrackBar(bar);
          seen[0] = t->minimum();
          seen[1] = t->maximum();
          seen[2] = t->tickInterval();
          seen[3] = t->Mark();
          seenCaption = form.CaptionLabel(bar)->text();
          for (int i = 0; i < 3; ++i) seenEnds << form.EndLabel(bar, i)->text();
        },
        false, &shown);
    QVERIFY(shown);
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seen[0], minimum);
    QCOMPARE(seen[1], maximum);
    QCOMPARE(seen[2], ticks);
    QCOMPARE(seen[3], mark);
    QCOMPARE(seenEnds, ends);
  }

  // The designed order and grouping: captions, track bars and values from
  // left to right, the preview right of the bars, OK left of Cancel below a
  // separator; the dialogs without track bars are 220 wide.
  void windowLayout() {
    TBCGFilterDialog bcg;
    auto picture = Flat(50, 50, RGBOf(10, 20, 30));
    QRect caption, bar, value, bar3, preview, radio1, radio2, extra, ok, cancel;
    QString title;
    bool shown = false;
    ExecuteDriven(
        bcg, picture.get(),
        [&](TFilterDialogForm& form) {
          // Maps a widget's rectangle into the form's coordinates, so that widgets in different
          // containers can be compared.
          auto at = [&form](QWidget* w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
          title = form.windowTitle();
          caption = at(form.CaptionLabel(1));
          bar = at(form.TrackBar(1));
          value = at(form.ValueLabel(1));
          bar3 = at(form.TrackBar(3));
          preview = at(form.PreviewView());
          radio1 = at(form.RadioButton(1));
          radio2 = at(form.RadioButton(2));
          extra = at(form.ExtraCaptionLabel());
          ok = at(form.OKButton());
          cancel = at(form.CancelButton());
          // Radio button 1 is checked at the start, matching UseY being false by default.
          QCOMPARE(form.RadioButton(1)->isChecked(), true);
          QCOMPARE(form.ExtraCaptionLabel()->text(), QStringLiteral("Apply on"));
        },
        false, &shown);
    QVERIFY(shown);
    QCOMPARE(title, QStringLiteral("Brightness, Contrast, Gamma Filter"));
    QCOMPARE(bar.size(), QSize(240, 32));
    QVERIFY(caption.right() < bar.left() && bar.right() < value.left());
    QVERIFY(value.right() < preview.left());
    QCOMPARE(preview.size(), QSize(140, 140));
    QVERIFY(bar3.top() > bar.bottom());
    QVERIFY(radio1.top() > bar3.bottom() && extra.right() < radio1.left() && radio1.right() < radio2.left());
    QVERIFY(ok.top() > radio1.bottom() && ok.top() > preview.bottom());
    QVERIFY(ok.right() < cancel.left() && ok.top() == cancel.top());

    // The Negative and Grayscale dialogs have no track bars. Both must be 220 wide with the
    // preview at x = 40. Only Grayscale has a check box, and it must sit below the preview at the
    // same left edge.
    for (int which = 0; which < 2; ++which) {
      std::unique_ptr<TPreviewFilterDialog> d;
      if (which == 0)
        d = std::make_unique<TNegativeFilterDialog>();
      else
        d = std::make_unique<TGrayScaleFilterDialog>();
      int width = 0;
      QRect box, view;
      QVERIFY(!ExecuteDriven(
          *d, picture.get(),
          [&](TFilterDialogForm& form) {
            width = form.width();
            view = QRect(form.PreviewView()->mapTo(&form, QPoint(0, 0)), form.PreviewView()->size());
            if (form.CheckBox()) box = QRect(form.CheckBox()->mapTo(&form, QPoint(0, 0)), form.CheckBox()->size());
            QVERIFY(!form.TrackBar(1));
          },
          false, &shown));
      QCOMPARE(width, 220);
      QCOMPARE(view.left(), 40);
      if (which == 1) QVERIFY(box.top() > view.bottom() && box.left() == 40);
    }
    // The design width is fixed for two sets of arguments: 456 and 367.
    QCOMPARE(FilterDialogDesignWidth(true, true, 14, 32), 456);
    QCOMPARE(FilterDialogDesignWidth(true, false, 75, 32), 367);
  }
};

VISTAMO_GUI_TEST_MAIN(TestFilterDialogs)
#include "tst_filter_dialogs.moc"
