// The web publishing wizard: its start values, page count, folder creation,
// and a gallery written on its worker equal, file by file, to the one the
// library (and so vistamo-cli publish) writes with the same settings.
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QCheckBox>
#include <QButtonGroup>

#include "albumcore/web_names.h"
#include "albums/pub_wizard.h"
#include "engine/pixel_graphic.h"
#include "gui_test_boxes.h"
#include "gui_test_main.h"
#include "platform/message_box.h"

namespace {

QMap<QString, QByteArray> Folder(const QString& dir) {
  QMap<QString, QByteArray> files;
  for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files)) {
    QFile file(f.absoluteFilePath());
    if (file.open(QIODevice::ReadOnly)) files[f.fileName()] = file.readAll();
  }
  return files;
}

}  // namespace

class TestPubWizard : public QObject {
  Q_OBJECT
 private slots:
  void StartValuesAndPageCount();
  void GeneratesTheLibrarysGallery();
  void EmptyAlbum();
  void RefusesAPageNameWithAPath();
  void FoldersStartInThePicturesFolder();
};

void TestPubWizard::StartValuesAndPageCount() {
  TfrmPubWizard w;
  TFrameSetup setup;
  setup.cols = 3, setup.rows = 2, setup.caption = 2, setup.frames = true;
  std::vector<TAlbumEntry> entries(7, TAlbumEntry{"/p/a.jpg", "", 0});
  w.Start(entries, &setup);
  QCOMPARE(w.PageIndex(), 0);
  QCOMPARE(w.PageCountText(), QStringLiteral("2 pages"));
  QCOMPARE(w.tbImageQuality->value(), 80);
  QCOMPARE(w.tbSharpeningFactor->value(), 60);
  QCOMPARE(w.rgCaption->checkedId(), 2);
  QVERIFY(w.cbPrintFrames->isChecked());
  QCOMPARE(w.ePageName->text(), QStringLiteral("myphotos.html"));
  w.eCols->setValue(4);  // 8 frames a page: one page, and Frame Setup follows
  QCOMPARE(w.PageCountText(), QStringLiteral("1 page"));
  QCOMPARE(setup.cols, 4);
  w.cbAutoSharpen->setChecked(false);
  QVERIFY(!w.tbSharpeningFactor->isEnabled());
  w.Back();
  QCOMPARE(w.PageIndex(), 0);
}

void TestPubWizard::GeneratesTheLibrarysGallery() {
  QTemporaryDir dir;
  std::vector<TAlbumEntry> entries;
  for (const auto& [name, w, h] : {std::tuple{"wide.png", 900, 300}, {"tall.bmp", 100, 300}, {"small.jpg", 64, 48}}) {
    TPixelGraphic g;
    g.SetSize(w, h, cr24Bit);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) g.SetPixel(x, y, RGBOf(x % 256, y % 256, 90));
    g.SaveToFile(dir.filePath(name).toStdString());
    entries.push_back({dir.filePath(name).toStdString(), std::string("Caption of ") + name, 0});
  }
  entries[1].rotation = 1;
  TfrmPubWizard w;
  TFrameSetup setup;
  setup.cols = 2, setup.rows = 1, setup.caption = 1;
  w.Start(entries, &setup);
  w.eMaxSize->setValue(400);
  w.eTitle->setText(QStringLiteral("Trip <2026>"));
  w.cbDisplayResults->setChecked(false);
  const QString out = dir.filePath("web/site");
  w.eWebFolder->setText(out);
  for (int i = 0; i < 2; ++i) w.Next();
  QCOMPARE(w.PageIndex(), 2);
  w.Next();  // the folder is made, the page stays
  QVERIFY(QDir(out).exists());
  QCOMPARE(w.PageIndex(), 2);
  for (int i = 0; i < 3; ++i) w.Next();
  QCOMPARE(w.PageIndex(), 5);
  QSignalSpy done(&w, &TfrmPubWizard::Generated);
  w.Next();
  QVERIFY(done.wait(60000));
  QVERIFY(!w.Running());
  const TPublishReport report = done.takeFirst().at(0).value<TPublishReport>();
  QVERIFY(report.errors.empty());

  TPublishEntry e;
  std::vector<TPublishEntry> same;
  for (const TAlbumEntry& a : entries) same.push_back({a.file, a.caption, a.rotation});
  const QString reference = dir.filePath("reference");
  PublishGallery(same, w.Settings(), reference.toStdString());
  const auto expected = Folder(reference), written = Folder(out);
  QCOMPARE(written.keys(), expected.keys());
  QCOMPARE(written.size(), 8);  // 3 pictures, 3 thumbnails, 2 pages
  for (const QString& name : expected.keys()) QVERIFY2(written[name] == expected[name], qPrintable(name));
  QVERIFY(written["myphotos_1.html"].contains("<title>Trip &lt;2026&gt;</title>"));
}

void TestPubWizard::EmptyAlbum() {
  QStringList messages;
  SetMessageSink([&](TMessageKind, const QString& text) { messages << text; });
  QTemporaryDir dir;
  TfrmPubWizard w;
  w.Start({}, nullptr);
  w.eWebFolder->setText(dir.path());
  for (int i = 0; i < 6; ++i) w.Next();
  QCOMPARE(messages, QStringList{"You need to have some image files added to the Album list!"});
  SetMessageSink({});
}

// A page name holding a path is refused on its page and again before the
// generation; nothing is written, least of all outside the output folder.
void TestPubWizard::RefusesAPageNameWithAPath() {
  QTemporaryDir dir;
  TPixelGraphic g;
  g.SetSize(40, 30, cr24Bit);
  g.SaveToFile(dir.filePath("a.png").toStdString());
  const QString out = dir.filePath("site/web");
  for (const QString& name : {QStringLiteral("../evil.html"), QStringLiteral("../../evil.html"),
                              QStringLiteral("sub/page.html"), dir.filePath("abs.html"), QStringLiteral("..")}) {
    vt_gui::TMessages messages;
    TfrmPubWizard w;
    w.Start({{dir.filePath("a.png").toStdString(), "", 0}}, nullptr);
    w.cbDisplayResults->setChecked(false);
    w.eWebFolder->setText(out);
    for (int i = 0; i < 5 && w.PageIndex() < 3; ++i) w.Next();  // the folder is made on the way
    QCOMPARE(w.PageIndex(), 3);
    w.ePageName->setText(name);
    w.Next();
    QCOMPARE(w.PageIndex(), 3);
    QCOMPARE(messages.texts, QStringList{QString::fromUtf8(kBadPageNameMessage)});
    // Changed after its page was passed: refused on the last page too.
    w.ePageName->setText(QStringLiteral("fine.html"));
    for (int i = 0; i < 2; ++i) w.Next();
    QCOMPARE(w.PageIndex(), 5);
    w.ePageName->setText(name);
    w.Next();
    QVERIFY(!w.Running());
    QCOMPARE(w.PageIndex(), 3);
    QCOMPARE(messages.texts.size(), 2);
    QTest::qWait(50);
  }
  QVERIFY(QDir(out).isEmpty());
  for (const QString& f : {dir.filePath("site/evil.html"), dir.filePath("evil.html"), dir.filePath("abs.html")})
    QVERIFY2(!QFile::exists(f), qPrintable(f));
}

// The output folder starts in the user's pictures folder, not beside the program.
void TestPubWizard::FoldersStartInThePicturesFolder() {
  TfrmPubWizard w;
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  QVERIFY(!pictures.isEmpty());
  QCOMPARE(w.eWebFolder->text(), QDir(pictures).filePath("MyAlbum"));
}

VISTAMO_GUI_TEST_MAIN(TestPubWizard)
#include "tst_pub_wizard.moc"
