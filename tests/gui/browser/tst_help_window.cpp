// Help: the built-in pages link only to pages and places that exist, and the
// Help menu and F1 open the window at the right page.
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextBrowser>

#include "files/file_list_view.h"
#include "browser/help_window.h"
#include "browser/main_window.h"
#include "gui_test_main.h"
#include "platform/window_place.h"

namespace {

// Reads a resource page as UTF-8; a path that cannot be opened gives an empty string, which the
// link check below reports as a page with no text.
QString PageText(const QString& resource) {
  QFile f(resource);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// Looks only one level deep, at each top-level menu's own entries, and compares the exact text,
// trailing "..." included; the first match wins and no match gives null.
QAction* MenuEntry(QMenuBar* bar, const QString& text) {
  for (QAction* top : bar->actions())
    if (top->menu())
      for (QAction* a : top->menu()->actions())
        if (a->text() == text) return a;
  return nullptr;
}

}  // namespace

class TestHelpWindow : public QObject {
  Q_OBJECT

 private slots:
  // Clearing the program's settings before every test keeps what one test stores from steering the
  // next.
  void init() { QSettings(QStringLiteral("Corvane"), QStringLiteral("Vistamo7")).clear(); }

  void everyLinkLeadsToAPageAndPlace() {
    const QStringList pages = QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")});
    QVERIFY(pages.contains(QStringLiteral("contents.html")));
    // Prepending ':' turns the topic URL's path into a resource path; that page must hold an
    // anchor named by the URL's fragment.
    QVERIFY(PageText(THelpWindow::TopicUrl(500).path().prepend(QLatin1Char(':'))).contains(
        QStringLiteral("name=\"%1\"").arg(THelpWindow::TopicUrl(500).fragment())));
    const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    int links = 0;
    for (const QString& page : pages) {
      const QString text = PageText(QStringLiteral(":/help/") + page);
      QVERIFY2(!text.isEmpty(), qPrintable(page));
      for (auto m = link.globalMatch(text); m.hasNext();) {
        const QUrl target(m.next().captured(1));
        // Each link target is resolved inside the help folder, so links are expected as file names
        // with an optional "#anchor".
        const QString file = QStringLiteral(":/help/") + target.path();
        QVERIFY2(QFile::exists(file), qPrintable(page + QStringLiteral(" -> ") + target.toString()));
        if (target.hasFragment())
          QVERIFY2(PageText(file).contains(QStringLiteral("name=\"%1\"").arg(target.fragment())),
                   qPrintable(page + QStringLiteral(" -> ") + target.toString()));
        ++links;
      }
    }
    // At least as many links as pages, so a pattern that matched nothing cannot let the loop pass
    // without checking anything.
    QVERIFY(links >= pages.size());
  }

  // The program's window in the screen's far corner: help opens over it
  // but wholly on the screen.
  void opensInsideTheScreen() {
    TForm1 w;
    const QRect area = w.screen()->availableGeometry();
    w.resize(500, 400);
    // The window's right and bottom edges end 20 pixels inside the screen, so a help window
    // centred on it sticks out unless it is moved.
    w.move(area.right() - 520, area.bottom() - 420);
    w.show();
    w.Help()->ShowContents();
    const QRect help = w.Help()->geometry();
    QVERIFY(area.contains(help));
    // As near the middle of the program's window as the screen allows.
    QRect centred(QPoint(0, 0), help.size());
    centred.moveCenter(w.frameGeometry().center());
    // The expected place is KeepInside applied to the centred rectangle, so this checks that exact
    // rule and not just any place on the screen.
    QCOMPARE(help, KeepInside(centred, area));
    QVERIFY(help != centred);  // the screen's edge did move it
  }

  // A topic number with no page falls back to the contents URL.
  void unknownTopicShowsTheContents() { QCOMPARE(THelpWindow::TopicUrl(4711), THelpWindow::ContentsUrl()); }

  void menuAndF1OpenTheRightPage_data() {
    QTest::addColumn<QString>("entry");  // "" stands for F1 in the file list
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::newRow("Contents") << "Contents" << "contents.html" << "Vistamo Help: Contents";
    QTest::newRow("Feature Overview") << "Feature Overview..." << "features.html" << "Vistamo Help: Feature overview";
    QTest::newRow("How To Use Help") << "How To Use Help..." << "using_help.html" << "Vistamo Help: How to use help";
    QTest::newRow("F1") << "" << "contents.html" << "Vistamo Help: Contents";
  }
  void menuAndF1OpenTheRightPage() {
    QFETCH(QString, entry);
    QFETCH(QString, page);
    QFETCH(QString, title);
    TForm1 w;
    w.show();
    if (entry.isEmpty()) {
      // The key goes to the list while it holds the focus, as when a user presses F1 there.
      w.SLV1->setFocus();
      QTest::keyClick(w.SLV1, Qt::Key_F1);
    } else {
      QAction* action = MenuEntry(w.menuBar(), entry);
      QVERIFY(action);
      QVERIFY(action->isEnabled());
      action->trigger();
    }
    auto* help = w.findChild<THelpWindow*>();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    // Only the file name of the source is compared, so the URL's scheme and folder do not matter.
    QCOMPARE(help->Browser()->source().fileName(), page);
    QCOMPARE(help->Browser()->documentTitle(), title);
  }

  void searchSelectsTheKeyOnThePage() {
    THelpWindow help;
    help.ShowSearch(QStringLiteral("slideshow"));
    QCOMPARE(help.FindField()->text(), QStringLiteral("slideshow"));
    // Lowercased because the match on the page may differ in case from the key.
    QCOMPARE(help.Browser()->textCursor().selectedText().toLower(), QStringLiteral("slideshow"));
    // An empty key clears the field and returns to the contents page.
    help.ShowSearch(QString());
    QVERIFY(help.FindField()->text().isEmpty());
    QCOMPARE(help.Browser()->source(), THelpWindow::ContentsUrl());
  }
};

VISTAMO_GUI_TEST_MAIN(TestHelpWindow)
#include "tst_help_window.moc"
