// The small file dialogs as the windows ask them: rename and new folder read
// back, attributes with only Read Only open to change, and Image Properties
// with its gradient, its fields and the preview only for small files.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "filetools/dir_add_dialog.h"
#include "filetools/file_attr_form.h"
#include "filetools/file_prop_form.h"
#include "filetools/rename_dialog.h"
#include "filetools/small_file_dialogs.h"
#include "gui_test_main.h"
#include "view/pg_image.h"

namespace {

// Runs `answer` on the dialog once it is up.
void WhenShown(QDialog* dialog, std::function<void()> answer) {
  // A zero timer queues the answer so it runs inside the modal loop the Ask call starts.
  // QTRY_VERIFY waits until the dialog is visible.
  QTimer::singleShot(0, dialog, [dialog, answer] {
    QTRY_VERIFY(dialog->isVisible());
    answer();
  });
}

QString MakeBmp(const QString& path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(QColor(10, 200, 30));
  // Returns an empty string when saving fails, which callers check with isEmpty.
  return image.save(path, "BMP") ? path : QString();
}

}  // namespace

class TestSmallDialogs : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;
  // Parent widget handed to every TSmallFileDialogs.
  QWidget fOwner;

 private slots:
  void renameReadsTheEdit() {
    TSmallFileDialogs dialogs(&fOwner);
    QString name = QStringLiteral("untouched");
    WhenShown(dialogs.Rename(), [&] {
      // The "&" must appear literally in both the label and the edit.
      QCOMPARE(dialogs.Rename()->lOldName->text(), QStringLiteral("old & odd.jpg"));
      QCOMPARE(dialogs.Rename()->Edit1->text(), QStringLiteral("old & odd.jpg"));
      dialogs.Rename()->Edit1->setText(QStringLiteral("new.jpg"));
      dialogs.Rename()->accept();
    });
    QVERIFY(dialogs.AskNewName(QStringLiteral("old & odd.jpg"), &name));
    QCOMPARE(name, QStringLiteral("new.jpg"));

    WhenShown(dialogs.Rename(), [&] {
      dialogs.Rename()->Edit1->setText(QStringLiteral("other.jpg"));
      dialogs.Rename()->reject();
    });
    // A rejected dialog returns false and leaves the caller's string as it was, even though the
    // edit was changed.
    QVERIFY(!dialogs.AskNewName(QStringLiteral("a.jpg"), &name));
    QCOMPARE(name, QStringLiteral("new.jpg"));
  }

  void newFolderOpensEmpty() {
    TSmallFileDialogs dialogs(&fOwner);
    QString name;
    WhenShown(dialogs.DirAdd(), [&] {
      QCOMPARE(dialogs.DirAdd()->Label1->text(), QStringLiteral("/some/parent"));
      dialogs.DirAdd()->NewFolder->setText(QStringLiteral("First"));
      dialogs.DirAdd()->accept();
    });
    QVERIFY(dialogs.AskNewFolder(QStringLiteral("/some/parent"), &name));
    QCOMPARE(name, QStringLiteral("First"));
    QString second = QStringLiteral("unset");
    WhenShown(dialogs.DirAdd(), [&] {
      // Each new-folder dialog opens with an empty name, and accepting it empty returns true with
      // an empty string.
      QCOMPARE(dialogs.DirAdd()->NewFolder->text(), QString());  // the last name is gone
      dialogs.DirAdd()->accept();
    });
    QVERIFY(dialogs.AskNewFolder(QStringLiteral("/some/parent"), &second));
    QCOMPARE(second, QString());
  }

  void attributesGiveBackReadOnly() {
    TSmallFileDialogs dialogs(&fOwner);
    // Hidden starts true and the other three flags false. Only Read Only can be changed, so after
    // accepting, hidden is still true and readOnly is now set.
    TFileAttributeFields fields{QStringLiteral("a.jpg"), QStringLiteral("/p"), QStringLiteral("today"),
                                false, false, false, true};
    WhenShown(dialogs.Attributes(), [&] {
      TFileAttrForm* form = dialogs.Attributes();
      QCOMPARE(form->FileDirName->text(), QStringLiteral("a.jpg"));
      QCOMPARE(form->ChangeDate->text(), QStringLiteral("today"));
      QVERIFY(form->Hidden->isChecked());
      QVERIFY(form->ReadOnly->isEnabled());
      QVERIFY(!form->Hidden->isEnabled() && !form->Archive->isEnabled() && !form->System->isEnabled());
      form->ReadOnly->setChecked(true);
      form->accept();
    });
    QVERIFY(dialogs.EditAttributes(&fields));
    QVERIFY(fields.readOnly && fields.hidden && !fields.archive && !fields.system);

    WhenShown(dialogs.Attributes(), [&] { dialogs.Attributes()->reject(); });
    QVERIFY(!dialogs.EditAttributes(&fields));
  }

  void gradientRed_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("red");
    // The rows fit 140 minus 140*x/width rounded down. For example, x=1, width=3 gives 140 - 46 =
    // 94, and x=429, width=430 gives 140 - 139 = 1.
    QTest::newRow("left edge") << 0 << 430 << 140;
    QTest::newRow("middle") << 215 << 430 << 70;
    QTest::newRow("right edge") << 429 << 430 << 1;
    QTest::newRow("rounds down the fall") << 1 << 3 << 94;
    // A width of zero gives the full 140.
    QTest::newRow("no width") << 0 << 0 << 140;
  }
  void gradientRed() {
    QFETCH(int, x);
    QFETCH(int, width);
    QFETCH(int, red);
    QCOMPARE(GradientRed(x, width), red);
  }

  void propertiesOfASmallPicture() {
    const QString path = MakeBmp(fDir.filePath(QStringLiteral("small.bmp")), 40, 30);
    QVERIFY(!path.isEmpty());
    TfrmFileProp prop;
    prop.SetFile(path);
    QCOMPARE(prop.Value(QStringLiteral("FileName")), path);
    QCOMPARE(prop.Value(QStringLiteral("Width")), QStringLiteral("40"));
    QCOMPARE(prop.Value(QStringLiteral("Height")), QStringLiteral("30"));
    QCOMPARE(prop.Value(QStringLiteral("BitsPerPixel")), QStringLiteral("24"));
    QCOMPARE(prop.Value(QStringLiteral("GraphicCount")), QStringLiteral("1"));
    // Size is shown as whole kilobytes plus one: size/1024 + 1, followed by "K".
    QCOMPARE(prop.Value(QStringLiteral("File Size")), QString::number(QFileInfo(path).size() / 1024 + 1) + "K");
    // The date must end in a 12-hour time with AM or PM.
    QVERIFY(prop.Value(QStringLiteral("File Date")).contains(QRegularExpression(QStringLiteral(" \\d{1,2}:\\d\\d [AP]M$"))));
    QVERIFY(!prop.Value(QStringLiteral("Type")).isEmpty());
    QVERIFY(!prop.Preview->isHidden());
    QVERIFY(!prop.Preview->IsEmpty());

    // Dark red on the left, black on the right, under the labels.
    prop.show();
    // The pixels are sampled two rows above the bottom edge.
    const QImage shot = prop.Background->grab().toImage();
    QCOMPARE(QColor(shot.pixel(0, shot.height() - 2)), QColor(140, 0, 0));
    QCOMPARE(QColor(shot.pixel(shot.width() - 1, shot.height() - 2)).green(), 0);
    QVERIFY(qRed(shot.pixel(shot.width() - 1, shot.height() - 2)) <= 1);
  }

  void largePictureHasNoPreview() {
    // 1700 x 1700 x 3 bytes: over 8 MB, past the preview's limit.
    const QString path = MakeBmp(fDir.filePath(QStringLiteral("large.bmp")), 1700, 1700);
    QVERIFY(!path.isEmpty());
    QVERIFY(QFileInfo(path).size() >= kPreviewSizeLimit);
    TfrmFileProp prop;
    prop.SetFile(path);
    QCOMPARE(prop.Value(QStringLiteral("Width")), QStringLiteral("1700"));
    QVERIFY(!prop.Value(QStringLiteral("File Size")).isEmpty());
    QVERIFY(prop.Preview->isHidden());
    QVERIFY(prop.Preview->IsEmpty());
  }

  void unknownFileShowsZeros() {
    const QString path = fDir.filePath(QStringLiteral("notes.jpg"));
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("just some words, no picture");
    }
    TfrmFileProp prop;
    // The small picture loaded first gives a preview that the next SetFile must hide.
    prop.SetFile(MakeBmp(fDir.filePath(QStringLiteral("first.bmp")), 8, 8));  // a preview that must go
    prop.SetFile(path);
    QCOMPARE(prop.Value(QStringLiteral("Type")), QString());
    QCOMPARE(prop.Value(QStringLiteral("Width")), QStringLiteral("0"));
    QCOMPARE(prop.Value(QStringLiteral("GraphicCount")), QStringLiteral("0"));
    // 27 bytes give 27/1024 + 1 = 1, shown as "1K". A file that is not a picture shows an empty
    // type and zero width and count.
    QCOMPARE(prop.Value(QStringLiteral("File Size")), QStringLiteral("1K"));
    QVERIFY(prop.Preview->isHidden());

    // For a file that does not exist, size and date are both empty.
    prop.SetFile(fDir.filePath(QStringLiteral("gone.bmp")));
    QCOMPARE(prop.Value(QStringLiteral("File Size")), QString());
    QCOMPARE(prop.Value(QStringLiteral("File Date")), QString());
  }
};

VISTAMO_GUI_TEST_MAIN(TestSmallDialogs)
#include "tst_small_dialogs.moc"
