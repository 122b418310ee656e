// Stepping through the list, the slideshow and the browser's keys.
#include <QMenu>
#include <QSpinBox>
#include <QEventLoop>
#include <QTimer>

#include "files/file_list_view.h"
#include "files/folder_tree.h"
#include "browser/main_window.h"
#include "gui_test_boxes.h"
#include "gui_test_main.h"
#include "test_pictures.h"
#include "platform/message_box.h"

namespace {

void MakeFiles(const QTemporaryDir& dir, const QStringList& names) {
  for (const QString& name : names) {
    QFile f(dir.filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
}

using vt_gui::TMessages;

}  // namespace

class TestNavigation : public QObject {
  Q_OBJECT
  QTemporaryDir fThree, fOne, fEmpty;

  // A browser showing `folder`, with the process's current folder elsewhere.
  std::unique_ptr<TForm1> Browse(const QTemporaryDir& folder) {
    auto w = std::make_unique<TForm1>();
    w->show();
    if (!w->STV1->SelectFolder(folder.path())) return nullptr;
    return w;
  }

 private slots:
  void initTestCase() {
    MakeFiles(fThree, {"a.jpg", "b.jpg", "c.jpg"});
    MakeFiles(fOne, {"only.png"});
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
  }
  void init() { QSettings(QStringLiteral("Corvane"), QStringLiteral("Vistamo7")).clear(); }

  void stepsWrapAround_data() {
    QTest::addColumn<int>("focused");  // -1: no item has the focus
    QTest::addColumn<bool>("selected");  // the focused item is selected too
    QTest::addColumn<bool>("next");
    QTest::addColumn<int>("expected");
    QTest::newRow("next from none") << -1 << false << true << 0;
    QTest::newRow("next") << 0 << true << true << 1;
    QTest::newRow("next wraps") << 2 << true << true << 0;
    // Focusing the list makes its first row current without selecting it.
    QTest::newRow("next from a focused list") << 0 << false << true << 0;
    QTest::newRow("previous from none") << -1 << false << false << 2;
    QTest::newRow("previous") << 2 << true << false << 1;
    QTest::newRow("previous wraps") << 0 << true << false << 2;
    QTest::newRow("previous from a focused list") << 0 << false << false << 2;
  }
  void stepsWrapAround() {
    QFETCH(int, focused);
    QFETCH(bool, selected);
    QFETCH(bool, next);
    QFETCH(int, expected);
    auto w = Browse(fThree);
    QVERIFY(w);
    if (focused >= 0 && selected) w->SLV1->FocusAndSelect(focused);
    if (focused >= 0 && !selected)
      w->SLV1->selectionModel()->setCurrentIndex(w->SLV1->model()->index(focused, 0), QItemSelectionModel::NoUpdate);
    QSignalSpy loads(w.get(), &TForm1::FileLoadRequested);
    (next ? w->NextImageButton : w->PreviousImageButton)->trigger();
    QCOMPARE(w->SLV1->FocusedRow(), expected);
    QCOMPARE(w->SLV1->SelectedRows(), std::vector<int>{expected});
    // The selection change loads the item by its full path, whatever the
    // process's current folder.
    QCOMPARE(loads.size(), 1);
    QCOMPARE(loads.front().front().toString(), fThree.filePath(w->SLV1->Caption(expected)));
  }

  void stepJoinsOtherSelectedItemsAndLoadsNothing() {
    auto w = Browse(fThree);
    QVERIFY(w);
    w->SLV1->SetSelected(0, true);
    w->SLV1->FocusAndSelect(1);
    QSignalSpy loads(w.get(), &TForm1::FileLoadRequested);
    w->NextImageButtonClick();
    QCOMPARE(w->SLV1->SelectedRows(), (std::vector<int>{0, 2}));
    QCOMPARE(w->SLV1->FocusedRow(), 2);
    QCOMPARE(loads.size(), 0);
  }

  void oneItemListReselectsWithoutReloading() {
    auto w = Browse(fOne);
    QVERIFY(w);
    QSignalSpy loads(w.get(), &TForm1::FileLoadRequested);
    w->NextImageButtonClick();
    QCOMPARE(loads.size(), 1);
    w->NextImageButtonClick();
    w->PreviousImageButtonClick();
    QCOMPARE(w->SLV1->SelectedRows(), std::vector<int>{0});
    QCOMPARE(loads.size(), 1);
  }

  void emptyListStepsNowhere() {
    auto w = Browse(fEmpty);
    QVERIFY(w);
    w->NextImageButtonClick();
    w->PreviousImageButtonClick();
    QCOMPARE(w->SLV1->FocusedRow(), -1);
  }

  void ctrlClickingASecondItemLoadsNothing() {
    auto w = Browse(fThree);
    QVERIFY(w);
    QSignalSpy loads(w.get(), &TForm1::FileLoadRequested);
    const auto rect = [&](int row) { return w->SLV1->visualRect(w->SLV1->model()->index(row, 0)); };
    QTest::mouseClick(w->SLV1->viewport(), Qt::LeftButton, {}, rect(0).center());
    QCOMPARE(loads.size(), 1);
    QTest::mouseClick(w->SLV1->viewport(), Qt::LeftButton, Qt::ControlModifier, rect(1).center());
    QCOMPARE(w->SLV1->SelectedCount(), 2);
    QCOMPARE(loads.size(), 1);
    QTest::mouseClick(w->SLV1->viewport(), Qt::LeftButton, {}, rect(2).center());
    QCOMPARE(loads.size(), 2);
    QCOMPARE(w->FileToLoad(), fThree.filePath("c.jpg"));
  }

  // Started with nothing selected: the first file at once, the next one at
  // the tick; bookmarks are off while it runs.
  void slideshowStartsWithTheFirstFile() {
    auto w = Browse(fThree);
    QVERIFY(w);
    w->Seconds->setValue(1);
    QSignalSpy loads(w.get(), &TForm1::FileLoadRequested);
    w->VistamoBtn->trigger();
    QVERIFY(w->VistamoBtn->isChecked());
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->Timer1->interval(), 1000);
    QVERIFY(!w->BookmarksMenu->menuAction()->isEnabled());
    QCOMPARE(loads.size(), 1);
    QCOMPARE(loads.back().front().toString(), fThree.filePath("a.jpg"));

    QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 2, 3000);  // one real tick
    QCOMPARE(loads.back().front().toString(), fThree.filePath("b.jpg"));
    w->Seconds->setValue(7);  // the interval follows while running
    QCOMPARE(w->Timer1->interval(), 7000);
    w->Timer1Timer();
    w->Timer1Timer();
    QCOMPARE(loads.back().front().toString(), fThree.filePath("a.jpg"));  // after the last, the first
    w->VistamoBtn->trigger();
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(w->BookmarksMenu->menuAction()->isEnabled());
  }

  // Files that fail to load: while a read-error box is up the slideshow
  // waits (no second box piles on the first), and each file reports once.
  void slideshowWaitsWhileAReadErrorIsShown() {
    QTemporaryDir bad;
    for (const char* name : {"a.ico", "b.ico"}) {
      QFile f(bad.filePath(QString::fromLatin1(name)));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("this is no icon at all");
    }
    auto w = Browse(bad);
    QVERIFY(w);
    w->Seconds->setValue(1);
    int open = 0, most = 0, boxes = 0, ticksWhileUp = 0;
    const TMessageSink previous = SetMessageSink([&](TMessageKind, const QString& text) {
      QCOMPARE(text, QStringLiteral("Error reading image file"));
      ++boxes;
      most = std::max(most, ++open);
      // A modal box: the event loop goes on for 1.5 s while it is up.
      QMetaObject::Connection tick = connect(w->Timer1, &QTimer::timeout, [&] { ++ticksWhileUp; });
      QEventLoop loop;
      QTimer::singleShot(1500, &loop, &QEventLoop::quit);
      loop.exec();
      disconnect(tick);
      --open;
    });
    w->VistamoBtn->trigger();
    QTest::qWait(6000);
    SetMessageSink(previous);
    QCOMPARE(most, 1);
    QCOMPARE(ticksWhileUp, 0);
    QCOMPARE(boxes, 2);  // a.ico and b.ico once each, though the show went round
    QVERIFY(w->Timer1->isActive());
    w->VistamoBtn->trigger();
    QVERIFY(!w->Timer1->isActive());
  }

  void slideshowNeedsFiles() {
    auto w = Browse(fEmpty);
    QVERIFY(w);
    TMessages messages;
    w->VistamoBtn->trigger();
    QCOMPARE(messages.texts, QStringList{"You must select a directory with files to run a Vistamo"});
    QVERIFY(!w->VistamoBtn->isChecked());
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(w->BookmarksMenu->menuAction()->isEnabled());
  }

  void closingStopsTheSlideshow() {
    auto w = Browse(fThree);
    QVERIFY(w);
    w->VistamoBtn->trigger();
    QVERIFY(w->Timer1->isActive());
    QSignalSpy loads(w.get(), &TForm1::FileLoadRequested);
    w->close();
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(w->SLV1->SelectedCount(), 0);
    QCOMPARE(loads.size(), 0);
  }

  void secondsStayWithinOneToSixty() {
    auto w = Browse(fThree);
    QVERIFY(w);
    w->Seconds->setValue(60);
    w->Seconds->stepUp();
    QCOMPARE(w->Seconds->value(), 60);
    QCOMPARE(w->Timer1->interval(), 60000);  // also while no slideshow runs
    w->Seconds->setValue(1);
    w->Seconds->stepDown();
    QCOMPARE(w->Seconds->value(), 1);
    QCOMPARE(w->Timer1->interval(), 1000);
  }

  // Numeric-pad minus reloads the selected item; the main keyboard's minus
  // does not; with nothing selected there is nothing to reload.
  void keypadMinusReloadsTheSelection() {
    auto w = Browse(fThree);
    QVERIFY(w);
    w->SLV1->setFocus();
    QSignalSpy loads(w.get(), &TForm1::FileLoadRequested);
    QTest::keyClick(w->SLV1, Qt::Key_Minus, Qt::KeypadModifier);
    QCOMPARE(loads.size(), 0);
    w->SLV1->FocusAndSelect(1);
    QCOMPARE(loads.size(), 1);
    QTest::keyClick(w->SLV1, Qt::Key_Minus, Qt::KeypadModifier);
    QCOMPARE(loads.size(), 2);
    QCOMPARE(loads.back().front().toString(), fThree.filePath("b.jpg"));
    QTest::keyClick(w->SLV1, Qt::Key_Minus);
    QCOMPARE(loads.size(), 2);
    w->AutoZoomClick();  // released: reloads as well
    QCOMPARE(loads.size(), 3);
    w->SLV1->SelectNone();
    w->ZoomOutClick();
    w->AutoZoomClick();
    QCOMPARE(loads.size(), 3);
  }

  // F5 is seen by the window whichever control has the focus.
  void f5RefreshesFromTheTree() {
    QTemporaryDir dir;
    MakeFiles(dir, {"one.jpg"});
    auto w = Browse(dir);
    QVERIFY(w);
    QCOMPARE(w->SLV1->Count(), 1);
    MakeFiles(dir, {"two.jpg"});
    w->STV1->setFocus();
    QTest::keyClick(w->STV1, Qt::Key_F5);
    QCOMPARE(w->SLV1->Count(), 2);
  }
};

VISTAMO_GUI_TEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
