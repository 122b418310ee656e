// The folder tree in a narrow panel: a deeply nested folder that is selected
// shows its name, however far its indentation pushes it to the right.
#include <QScrollBar>

#include "browser/folder_tree.h"
#include "gui_test_main.h"

class TestFolderTree : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

 private slots:
  void deepSelectedFolderShowsItsName() {
    QString deep = fDir.path();
    for (int level = 1; level <= 12; ++level) deep += QStringLiteral("/level%1").arg(level);
    QVERIFY(QDir().mkpath(deep));

    TFolderTree tree;
    tree.resize(150, 200);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QVERIFY(tree.SelectFolder(deep));
    QCOMPARE(tree.SelectedFolder(), deep);
    // The parents load in the background; the tree follows each arrival.
    const auto nameShows = [&tree] {
      const QRect item = tree.visualRect(tree.currentIndex());
      return !item.isEmpty() && item.left() >= 0 && item.left() < tree.viewport()->width() - 20 &&
             tree.viewport()->rect().contains(QPoint(item.left() + 1, item.center().y()));
    };
    QTRY_VERIFY_WITH_TIMEOUT(nameShows(), 10000);
    QVERIFY(tree.horizontalScrollBar()->value() > 0);
    QCOMPARE(tree.model()->data(tree.currentIndex()).toString(), QStringLiteral("level12"));
  }
};

VISTAMO_GUI_TEST_MAIN(TestFolderTree)
#include "tst_folder_tree.moc"
