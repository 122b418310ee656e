// The folder tree in a narrow panel: a deeply nested folder that is selected
// shows its name, however far its indentation pushes it to the right.
#include <QScrollBar>

#include "files/folder_tree.h"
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

  // Folders keep arriving; once the user has scrolled with the scroll bar
  // the tree no longer jumps back to the selected folder.
  void userScrollEndsTheFollowing() {
    QTemporaryDir dir;
    for (int i = 0; i < 80; ++i) QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'))));
    TFolderTree tree;
    tree.resize(150, 200);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QVERIFY(tree.SelectFolder(dir.filePath(QStringLiteral("f79"))));
    QScrollBar* bar = tree.verticalScrollBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0 && tree.viewport()->rect().intersects(tree.visualRect(tree.currentIndex())),
                             10000);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);  // as a drag of the bar to the top does
    QCOMPARE(bar->value(), 0);
    emit tree.model()->layoutChanged();  // another folder has been read
    QTest::qWait(100);
    QCOMPARE(bar->value(), 0);
  }
};

VISTAMO_GUI_TEST_MAIN(TestFolderTree)
#include "tst_folder_tree.moc"
