// The list's order: the four compare keys and the column clicks, F5 and
// folder changes of the browser.
#include <QHeaderView>

#include "files/file_list_view.h"
#include "files/file_sort.h"
#include "files/folder_tree.h"
#include "browser/main_window.h"
#include "gui_test_main.h"
#include "platform/settings_store.h"

namespace {

// Creates a file of exactly `size` bytes and stamps its modification time to `modified` seconds
// since the epoch, so the size and date columns get values the test chooses. A failing QVERIFY
// here returns only from this helper, but it still marks the running test as failed.
void MakeFile(const QString& path, qint64 size, qint64 modified) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(size, 'x'));
  QVERIFY(f.flush());  // a later flush would move the time again
  QVERIFY(f.setFileTime(QDateTime::fromSecsSinceEpoch(modified), QFileDevice::FileModificationTime));
}

// Reads the captions in the order the list shows them, which is the form every order check below
// compares against.
QStringList Captions(const TFileListView* list) {
  QStringList names;
  for (int i = 0; i < list->Count(); ++i) names << list->Caption(i);
  return names;
}

}  // namespace

// fDir holds four pictures whose names, sizes, types and times each give a different order, so
// every sort column leads to a list that can be told apart. fOther is the second folder for the
// folder change.
class TestFileSort : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;
  QTemporaryDir fOther;

 private slots:
  void initTestCase() {
    // name, bytes (KB text), modified
    MakeFile(fDir.filePath("b.jpg"), 3000, 1'700'000'300);   // 3
    // By name, ignoring case, the order is A, b, c, d. By size text it is A(1), d(2), b(3), c(5).
    // By type it is BMP, GIF, JPG, PNG, which gives d, c, b, A. By time it is A, c, b, d.
    MakeFile(fDir.filePath("A.png"), 10, 1'700'000'100);     // 1
    MakeFile(fDir.filePath("c.gif"), 5000, 1'700'000'200);   // 5
    MakeFile(fDir.filePath("d.bmp"), 1500, 1'700'000'400);   // 2
    // In size order, y.png (9000 bytes) is larger than z.jpg (1 byte). So after a folder change
    // under size descending, y comes first.
    MakeFile(fOther.filePath("z.jpg"), 1, 1'700'000'000);
    MakeFile(fOther.filePath("y.png"), 9000, 1'700'000'500);
  }
  // Empties the stored settings before each test, so nothing saved by an earlier test carries into
  // the next one.
  void init() { QSettings(QStringLiteral("Corvane"), QStringLiteral("Vistamo7")).clear(); }

  // Column 0 is the name, 1 the size, 2 the type and 3 the modified time. Each row gives the
  // expected result of comparing item 1 with item 2 as -1, 0 or 1, for both directions.
  void compareKeys_data() {
    QTest::addColumn<QString>("name1");
    QTest::addColumn<qint64>("size1");
    QTest::addColumn<qint64>("time1");
    QTest::addColumn<QString>("name2");
    QTest::addColumn<qint64>("size2");
    QTest::addColumn<qint64>("time2");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("ascending");   // expected result, ascending
    QTest::addColumn<int>("descending");  // expected result, descending
    QTest::newRow("name ignores ASCII case") << "a.jpg" << 0LL << 0LL << "B.jpg" << 0LL << 0LL << 0 << -1 << 1;
    QTest::newRow("name equal but for case") << "a.jpg" << 0LL << 0LL << "A.JPG" << 0LL << 0LL << 0 << 0 << 0;
    // With letters folded to upper case, '_' (0x5F) sorts after 'Z' (0x5A), which gives 1. Folding
    // to lower case would put '_' before 'z' and give -1.
    QTest::newRow("name by byte values") << "a_x" << 0LL << 0LL << "aZ" << 0LL << 0LL << 0 << 1 << -1;
    QTest::newRow("name beyond ASCII after Z") << "\u00e9.jpg" << 0LL << 0LL << "z.jpg" << 0LL << 0LL << 0 << 1 << -1;
    QTest::newRow("name prefix first") << "ab" << 0LL << 0LL << "abc" << 0LL << 0LL << 0 << -1 << 1;
    // 1024 and 1023 bytes fall on either side of a KB boundary, so the larger size wins even
    // though the two differ by one byte.
    QTest::newRow("size by KB number") << "a" << 1024LL << 0LL << "b" << 1023LL << 0LL << 1 << 1 << -1;
    // The sizes compare as numbers, so the result does not depend on how their digits would sort
    // as text.
    QTest::newRow("size numeric not text") << "a" << 9LL * 1024 << 0LL << "b" << 10LL * 1024 << 0LL << 1 << -1 << 1;
    // 1 and 1023 bytes land in the same KB, and the names are not used to break the tie: the
    // result is 0 both ways.
    QTest::newRow("size equal KB no tie-break") << "a" << 1LL << 0LL << "b" << 1023LL << 0LL << 1 << 0 << 0;
    QTest::newRow("type first") << "x.png" << 0LL << 0LL << "a.jpg" << 0LL << 0LL << 2 << 1 << -1;
    // Both types read as JPG once case is ignored, so the caption decides: "b" after "a" gives 1.
    QTest::newRow("type then caption") << "b.jpg" << 0LL << 0LL << "a.JPG" << 0LL << 0LL << 2 << 1 << -1;
    QTest::newRow("type then caption ignoring case") << "B.jpg" << 0LL << 0LL << "a.jpg" << 0LL << 0LL << 2 << 1 << -1;
    // The time decides first, even though the names alone would put "z" after "a".
    QTest::newRow("time first") << "z" << 0LL << 100LL << "a" << 0LL << 200LL << 3 << -1 << 1;
    // Equal times fall back to the name, ignoring case, so "b" sorts after "A".
    QTest::newRow("time then name") << "b" << 0LL << 100LL << "A" << 0LL << 100LL << 3 << 1 << -1;
  }
  void compareKeys() {
    QFETCH(QString, name1);
    QFETCH(qint64, size1);
    QFETCH(qint64, time1);
    QFETCH(QString, name2);
    QFETCH(qint64, size2);
    QFETCH(qint64, time2);
    QFETCH(int, column);
    QFETCH(int, ascending);
    QFETCH(int, descending);
    const TFileItem a = TFileItem::Make(name1, size1, time1);
    const TFileItem b = TFileItem::Make(name2, size2, time2);
    QCOMPARE(CompareFileItems(a, b, column, true), ascending);
    QCOMPARE(CompareFileItems(a, b, column, false), descending);
    // Swapping the operands must negate the ascending result, which shows the comparison is
    // antisymmetric for every key.
    QCOMPARE(CompareFileItems(b, a, column, true), -ascending);
  }

  void sortKeepsSelectionAndFocusWithTheirItems() {
    TFileListView list;
    // The rows start as c, a, b. Row 0 ("c") is focused and selected, and row 2 ("b") is also
    // selected.
    list.SetItems({TFileItem::Make("c", 0, 0), TFileItem::Make("a", 0, 0), TFileItem::Make("b", 0, 0)});
    list.FocusAndSelect(0);  // "c"
    list.SetSelected(2, true);  // "b"
    list.AlphaSort(0, true);
    QCOMPARE(Captions(&list), (QStringList{"a", "b", "c"}));
    QCOMPARE(list.Caption(list.FocusedRow()), QStringLiteral("c"));
    // After sorting to a, b, c, the selection has followed its items: "b" is now row 1 and "c" row
    // 2.
    QCOMPARE(list.SelectedRows(), (std::vector<int>{1, 2}));
  }

  // Clicking the column that already sorts flips the direction. Clicking another column switches
  // to it in ascending order, even when the previous sort was descending.
  void columnClicksFlipOrSwitch() {
    TForm1 w;
    w.show();
    QVERIFY(w.STV1->SelectFolder(fDir.path()));
    QCOMPARE(Captions(w.SLV1), (QStringList{"A.png", "b.jpg", "c.gif", "d.bmp"}));

    struct Step {
      int column;
      int sortColumn;
      bool ascending;
      QStringList order;
    };
    // Each step is a header click followed by the sort state and order it must produce. The last
    // step goes from time descending back to name ascending.
    const Step steps[] = {
        {1, 1, true, {"A.png", "d.bmp", "b.jpg", "c.gif"}},
        {1, 1, false, {"c.gif", "b.jpg", "d.bmp", "A.png"}},
        {2, 2, true, {"d.bmp", "c.gif", "b.jpg", "A.png"}},
        {3, 3, true, {"A.png", "c.gif", "b.jpg", "d.bmp"}},
        {3, 3, false, {"d.bmp", "b.jpg", "c.gif", "A.png"}},
        {0, 0, true, {"A.png", "b.jpg", "c.gif", "d.bmp"}},
    };
    for (const Step& step : steps) {
      // Through the header, as a user clicks it.
      emit w.SLV1->header()->sectionClicked(step.column);
      QCOMPARE(w.SortColumn, step.sortColumn);
      QCOMPARE(w.SortAscending, step.ascending);
      QCOMPARE(Captions(w.SLV1), step.order);
      // The header shows which column sorts and which way.
      QVERIFY(w.SLV1->header()->isSortIndicatorShown());
      QCOMPARE(w.SLV1->header()->sortIndicatorSection(), step.sortColumn);
      QCOMPARE(w.SLV1->header()->sortIndicatorOrder(), step.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
  }

  // F5 re-lists the folder sorted by name but keeps the direction. Time descending therefore
  // becomes name descending: d, c, b, A.
  void refreshSortsByNameKeepingTheDirection() {
    TForm1 w;
    w.show();
    QVERIFY(w.STV1->SelectFolder(fDir.path()));
    // The first click on a new column sorts ascending, and the second flips it.
    w.SLV1ColumnClick(3);
    w.SLV1ColumnClick(3);  // date descending
    QTest::keyClick(w.SLV1, Qt::Key_F5);
    QCOMPARE(w.SortColumn, 0);
    QCOMPARE(w.SortAscending, false);
    QCOMPARE(Captions(w.SLV1), (QStringList{"d.bmp", "c.gif", "b.jpg", "A.png"}));
  }

  void changingFolderKeepsTheSort() {
    TForm1 w;
    w.show();
    QVERIFY(w.STV1->SelectFolder(fDir.path()));
    w.SLV1ColumnClick(1);
    w.SLV1ColumnClick(1);  // size descending
    // Selecting another folder keeps both the column and the direction, so the new listing comes
    // in size descending order.
    QVERIFY(w.STV1->SelectFolder(fOther.path()));
    QCOMPARE(w.SortColumn, 1);
    QCOMPARE(w.SortAscending, false);
    QCOMPARE(Captions(w.SLV1), (QStringList{"y.png", "z.jpg"}));
  }
};

VISTAMO_GUI_TEST_MAIN(TestFileSort)
#include "tst_file_sort.moc"
