// An album printed to PDF and rendered back by poppler: page count, page
// numbers, captions, and the frame and picture rectangles where the frame
// arithmetic puts them.
#include <QPrinter>

#include "albums/album_print.h"
#include "engine/PGraphic.h"
#include "gui_test_main.h"

namespace {

bool Have(const char* program) { return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty(); }

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A solid 24-bit picture.
void WriteSolid(const QString& file, int width, int height, TRGB colour) {
  TPixelGraphic g;
  g.SetSize(width, height, cr24Bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) g.SetColor(x, y, colour);
  g.SaveToFile(file.toStdString());
}

// A frame outline: one printer pixel wide, grey where poppler smooths it.
bool Dark(const TPixelGraphic& page, int x, int y) {
  const TRGB c = page.Colors(x, y);
  return (c & 0xFF) < 240 && (c & 0xFF) == ((c >> 8) & 0xFF);
}
bool White(const TPixelGraphic& page, int x, int y) { return page.Colors(x, y) == 0xFFFFFF; }
bool Red(const TPixelGraphic& page, int x, int y) {
  const TRGB c = page.Colors(x, y);
  return (c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60 && ((c >> 16) & 0xFF) < 60;
}

}  // namespace

class TestAlbumPrint : public QObject {
  Q_OBJECT
 private slots:
  void SevenEntriesInTwoByThreeFrames();
  void EmptyAlbumAndUnloadableEntry();
  void CaptionsGoBelowThePicturesAt1200Dpi();
};

void TestAlbumPrint::SevenEntriesInTwoByThreeFrames() {
  if (!Have("pdftoppm") || !Have("pdftotext")) QSKIP("pdftoppm and pdftotext (poppler-utils) are needed");
  QTemporaryDir dir;
  const QString red = dir.filePath("red.png");
  WriteSolid(red, 300, 200, RGBOf(255, 0, 0));
  std::vector<TAlbumEntry> entries;
  for (int i = 0; i < 7; ++i) entries.push_back({red.toStdString(), "Caption " + std::to_string(i + 1), 0});
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(300);
  printer.setPageSize(QPageSize(QPageSize::Letter));
  printer.setOutputFileName(dir.filePath("album.pdf"));
  TAlbumPrintSettings s;  // 2 x 3, border 100
  s.printFrames = true;
  s.captionOption = 2;
  s.font.name = "DejaVu Sans";
  s.font.size = 10;
  int calls = 0;
  const TAlbumPrintResult r = PrintAlbum(printer, entries, s, [&](int done, int total) {
    ++calls;
    return done <= total;
  });
  QCOMPARE(r.pages, 2);
  QVERIFY(r.errors.empty());
  QCOMPARE(calls, 7);

  const QString text = Run("pdftotext", {"-layout", dir.filePath("album.pdf"), "-"});
  QCOMPARE(text.count(QChar('\f')), 2);  // one form feed per page
  QVERIFY2(text.contains("Page 1") && text.contains("Page 2"), qPrintable(text));
  QVERIFY(text.contains("Caption 6") && text.contains("Caption 7"));

  Run("pdftoppm", {"-r", "300", "-png", dir.filePath("album.pdf"), dir.filePath("page")});
  TPixelGraphic page1, page2;
  page1.LoadFromFile(dir.filePath("page-1.png").toStdString());
  page2.LoadFromFile(dir.filePath("page-2.png").toStdString());
  QCOMPARE(page1.Width(), 2550);
  QCOMPARE(page1.Height(), 3300);
  // Letter at 300 dpi with 1-inch margins: frames of 975 x 900 from (300, 300).
  // Frame 0's outline: left edge x = 300, top edge y = 300; frame 5's right edge x = 2250.
  QVERIFY(Dark(page1, 300, 750) || Dark(page1, 301, 750));
  QVERIFY(Dark(page1, 700, 300) || Dark(page1, 700, 301));
  QVERIFY(Dark(page1, 2250, 2550) || Dark(page1, 2249, 2550));
  QVERIFY(White(page1, 320, 750));
  // The picture of frame 0: w = 775, h = Round(2/3 * 775) = 517 from x = 400,
  // raised from the middle by half its caption's line.
  const auto redBox = [](const TPixelGraphic& page, QRect area) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (Red(page, x, y)) box |= QRect(x, y, 1, 1);
    return box;
  };
  const QRect frame0(300, 300, 975, 900);
  const QRect picture = redBox(page1, frame0);
  QCOMPARE(picture.left(), 400);
  QCOMPARE(picture.width(), 775);
  QVERIFY2(std::abs(picture.height() - 517) <= 1, qPrintable(QString::number(picture.height())));
  QVERIFY(picture.top() > 400 && picture.center().y() < frame0.center().y());
  QVERIFY(White(page1, 395, 700));
  QVERIFY(White(page1, 1180, 700));
  // Page 2: the seventh entry alone in the top-left frame.
  QCOMPARE(redBox(page2, frame0), picture);
  QVERIFY(White(page2, 1675, 750));
  QVERIFY(!redBox(page2, frame0.translated(975, 0)).isValid());
}

void TestAlbumPrint::EmptyAlbumAndUnloadableEntry() {
  if (!Have("pdftotext")) QSKIP("pdftotext (poppler-utils) is needed");
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(150);
  printer.setOutputFileName(dir.filePath("empty.pdf"));
  TAlbumPrintResult r = PrintAlbum(printer, {}, TAlbumPrintSettings{});
  QCOMPARE(r.pages, 1);
  QString text = Run("pdftotext", {dir.filePath("empty.pdf"), "-"});
  QCOMPARE(text.count(QChar('\f')), 1);
  QCOMPARE(text.trimmed(), QStringLiteral("Page 1"));

  printer.setOutputFileName(dir.filePath("missing.pdf"));
  const std::string missing = dir.filePath("missing.jpg").toStdString();
  r = PrintAlbum(printer, {{missing, "", 0}}, TAlbumPrintSettings{});
  QCOMPARE(r.pages, 1);
  QCOMPARE(r.errors, std::vector<std::string>{"Can't load graphic file " + missing});
}

namespace {

// The box of the words of pdftotext's -bbox page that make up `text`, in points.
QRectF TextBox(const QString& html, const QString& text) {
  QRectF box;
  static const QRegularExpression word(
      QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  const QStringList wanted = text.split(' ');
  QStringList run;
  QRectF runBox;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    const QRectF r(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    if (m.captured(5) != wanted.value(run.size())) {
      run.clear();
      runBox = {};
      if (m.captured(5) != wanted[0]) continue;
    }
    run << m.captured(5);
    runBox |= r;
    if (run == wanted) box = runBox;
  }
  return box;
}

}  // namespace

// At 1200 dpi the default 100-pixel border is 2 mm: the caption takes a
// line of its own under the picture, inside the frame, for pictures that
// fill their frame's height, its width, or neither.
void TestAlbumPrint::CaptionsGoBelowThePicturesAt1200Dpi() {
  if (!Have("pdftoppm") || !Have("pdftotext")) QSKIP("pdftoppm and pdftotext (poppler-utils) are needed");
  QTemporaryDir dir;
  const struct {
    const char* file;
    int width, height;
    const char* caption;
  } pictures[] = {{"tall.png", 200, 300, "Tall one"},
                  {"wide.png", 390, 360, "Wide one"},
                  {"square.png", 100, 100, "Square one"},
                  {"thin.png", 20, 300, "A caption far wider than its narrow picture"}};
  std::vector<TAlbumEntry> entries;
  for (const auto& p : pictures) {
    WriteSolid(dir.filePath(p.file), p.width, p.height, RGBOf(255, 0, 0));
    entries.push_back({dir.filePath(p.file).toStdString(), p.caption, 0});
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(1200);
  printer.setPageSize(QPageSize(QPageSize::Letter));
  printer.setOutputFileName(dir.filePath("album.pdf"));
  TAlbumPrintSettings s;  // 2 x 3 frames, border 100, Arial 8
  s.captionOption = 2;
  s.printFrames = true;
  const TAlbumPrintResult r = PrintAlbum(printer, entries, s);
  QVERIFY(r.errors.empty());

  const QString html = Run("pdftotext", {"-bbox", dir.filePath("album.pdf"), "-"});
  Run("pdftoppm", {"-r", "150", "-png", dir.filePath("album.pdf"), dir.filePath("page")});
  TPixelGraphic page;
  page.LoadFromFile(dir.filePath("page-1.png").toStdString());
  QCOMPARE(page.Width(), 1275);
  // Letter at 1200 dpi, 1-inch margins: frames of 3900 x 3600 printer pixels
  // from (1200, 1200); the rendering has 8 printer pixels to its pixel, and
  // a point is 1200 / 72 printer pixels.
  const double perPoint = 1200.0 / 72, perRendered = 8;
  for (int k = 0; k < 4; ++k) {
    const QRect frame(1200 + (k % 2) * 3900, 1200 + (k / 2) * 3600, 3900, 3600);
    QRect red;  // in rendered pixels
    for (int y = frame.top() / 8; y < frame.bottom() / 8; ++y)
      for (int x = frame.left() / 8; x < frame.right() / 8; ++x)
        if (Red(page, x, y)) red |= QRect(x, y, 1, 1);
    const QRectF picture(red.left() * perRendered, red.top() * perRendered, red.width() * perRendered,
                         red.height() * perRendered);
    const QRectF points = TextBox(html, QString::fromLatin1(pictures[k].caption));
    QVERIFY2(!points.isEmpty(), pictures[k].caption);
    const QRectF caption(points.topLeft() * perPoint, points.bottomRight() * perPoint);
    const QString where = QStringLiteral("%1: picture %2,%3 %4x%5, caption %6,%7 %8x%9")
                              .arg(pictures[k].caption)
                              .arg(picture.x()).arg(picture.y()).arg(picture.width()).arg(picture.height())
                              .arg(caption.x()).arg(caption.y()).arg(caption.width()).arg(caption.height());
    // Inside the frame's border, the caption's line below the picture.
    QVERIFY2(picture.width() > 100 && picture.height() > 100, qPrintable(where));
    QVERIFY2(QRectF(frame).adjusted(100 - 8, 100 - 8, 8 - 100, 8 - 100).contains(picture), qPrintable(where));
    QVERIFY2(QRectF(frame).contains(caption), qPrintable(where));
    QVERIFY2(caption.top() >= picture.bottom() - perRendered, qPrintable(where));
    QVERIFY2(caption.bottom() <= frame.bottom() - 100 + perRendered, qPrintable(where));
    // Centred under the picture's frame.
    QVERIFY2(std::abs(caption.center().x() - frame.center().x()) < 3 * perRendered, qPrintable(where));
    // No picture pixel under the caption's line.
    const QRect under(int(caption.left() / 8), int(caption.top() / 8) + 1, int(caption.width() / 8),
                      int(caption.height() / 8) - 1);
    for (int y = under.top(); y <= under.bottom(); ++y)
      for (int x = under.left(); x <= under.right(); ++x) QVERIFY2(!Red(page, x, y), qPrintable(where));
  }
}

VISTAMO_GUI_TEST_MAIN(TestAlbumPrint)
#include "tst_album_print.moc"
