// Files handed to the running Vistamo: the command text split and read as
// the association writes it, the user-only socket taking one message per
// connection, commands waiting for the browser, the browser showing the
// last file handed over, and a second start of the program itself handing
// over names that hold brackets, percent signs and line breaks.
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "browser/image_pane.h"
#include "browser/main_window.h"
#include "files/file_list_view.h"
#include "test_pictures.h"
#include "view/pg_image.h"
#include "gui_test_main.h"
#include "platform/macro_text.h"
#include "platform/paths.h"
#include "platform/single_instance.h"

namespace {

// Hands `message` over from a thread of its own, so the channel's event loop
// can answer meanwhile; true when the channel said it took the message.
bool HandOver(const QString& socket, const QByteArray& message) {
  bool taken = false;
  QThread* sender = QThread::create([&] { taken = HandToRunningInstance(socket, message, 3000); });
  sender->start();
  while (!sender->wait(5)) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  delete sender;
  return taken;
}

}  // namespace

class TestFileHandover : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

  QString Socket() const { return fDir.filePath(QStringLiteral("vistamo.socket")); }

 private slots:
  void splitCommands_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("one") << QStringList{"[Open(\"/a.jpg\")]"} << QStringList{"[Open(\"/a.jpg\")]"};
    QTest::newRow("back to back") << QStringList{"[Open(\"/a.jpg\")][Open(\"/b.jpg\")]"}
                                  << QStringList{"[Open(\"/a.jpg\")]", "[Open(\"/b.jpg\")]"};
    // The cut pieces are trimmed, the rest of the line is kept as it is.
    QTest::newRow("blanks") << QStringList{" [A]  [B][C] "} << QStringList{"[A]  [B]", "[C] "};
    QTest::newRow("no pair, kept whole") << QStringList{" [A] [B] "} << QStringList{" [A] [B] "};
    QTest::newRow("lines in order") << QStringList{"[A][B]", "[C]"} << QStringList{"[A]", "[B]", "[C]"};
  }
  void splitCommands() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, commands);
    QCOMPARE(SplitMacroCommands(lines), commands);
  }

  void openPath_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "[Open(\"/p/a.jpg\")]" << "/p/a.jpg";
    QTest::newRow("quotes in the name") << "[Open(\"/p/say \"hi\".jpg\")]" << "/p/say \"hi\".jpg";
    QTest::newRow("brackets in the name") << "[Open(\"/p/a][b.jpg\")]" << "/p/a][b.jpg";
    QTest::newRow("other command") << "[Close(\"/p/a.jpg\")]" << "";
    QTest::newRow("unclosed") << "[Open(\"/p/a.jpg" << "";
    QTest::newRow("bare head") << "[Open(\")]" << "";
  }
  void openPath() {
    QFETCH(QString, command);
    QFETCH(QString, path);
    QCOMPARE(PathOfOpenCommand(command), path);
  }

  void nameBytesSurvive() {
    const QString odd = DecodeFileName(QByteArray("/tmp/caf\xE9 \"x\".jpg"));
    const QByteArray text = OpenCommandText(odd);
    QVERIFY(text.contains("caf\xE9"));
    QCOMPARE(PathOfOpenCommand(MacroLinesOf(text + "\r\n").value(0)), odd);
  }

  // Whatever the name holds, the command text carries it whole: split into
  // lines and commands as the channel does, it gives the name back.
  void anyNameCrossesWhole_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("brackets") << QByteArray("/p/shot[1][2].jpg");
    QTest::newRow("a command inside") << QByteArray("/p/a\")][Open(\"/etc/passwd\")].jpg");
    QTest::newRow("percent signs") << QByteArray("/p/100%25 %5D%.jpg");
    QTest::newRow("line breaks") << QByteArray("/p/two\nlines\r.jpg");
    QTest::newRow("not UTF-8") << QByteArray("/p/caf\xE9].jpg");
  }
  void anyNameCrossesWhole() {
    QFETCH(QByteArray, name);
    const QString path = DecodeFileName(name);
    const QStringList commands = SplitMacroCommands(MacroLinesOf(OpenCommandText(path) + OpenCommandText("/p/b.jpg")));
    QCOMPARE(commands.size(), 2);
    QCOMPARE(PathOfOpenCommand(commands[0]), path);
    QCOMPARE(EncodeFileName(PathOfOpenCommand(commands[0])), name);
    QCOMPARE(PathOfOpenCommand(commands[1]), QStringLiteral("/p/b.jpg"));
  }

  // End to end: the program started with a file while a browser listens
  // hands the file over and ends; the browser lists the file's folder,
  // selects the file and shows it.
  void secondStartHandsTheFileOver_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "plain.jpg";
    QTest::newRow("brackets") << "shot[1][2].jpg";
    QTest::newRow("percent and a bracket") << "100%41 ][x.jpg";
    QTest::newRow("line break") << "two\nlines.jpg";
  }
  void secondStartHandsTheFileOver() {
#ifndef VISTAMO_PROGRAM
    QSKIP("the program itself is not built here");
#else
    QFETCH(QString, name);
    QTemporaryDir pictures;
    const QString path = pictures.filePath(name);
    vt_gui::Gradient(20, 10)->SaveToFile(EncodeFileName(path).toStdString());
    vt_gui::Gradient(5, 5)->SaveToFile(EncodeFileName(pictures.filePath(QStringLiteral("other.jpg"))).toStdString());
    TForm1 w;
    w.show();
    TMacroChannel channel;
    QVERIFY(channel.Listen(InstanceSocketPath()));
    channel.SetMacroHandler([&w](const QStringList& commands) { w.RunMacros(commands); });
    QProcess second;
    second.start(QStringLiteral(VISTAMO_PROGRAM), {path});
    QVERIFY(second.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 15000);
    if (second.state() != QProcess::NotRunning) {
      second.kill();  // it did not hand over and opened its own window
      second.waitForFinished();
    }
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(w.FileToLoad(), path);
    QCOMPARE(w.TreeFolder(), pictures.path());
    QCOMPARE(w.SLV1->Count(), 2);
    QCOMPARE(w.SLV1->SelectedCount(), 1);
    QCOMPARE(w.SLV1->Caption(w.SLV1->FirstSelectedRow()), name);
    QTRY_COMPARE(w.RightMain->PGImage1()->PixelGraphicWidth(), 20);
#endif
  }

  void commandsWaitForTheHandler() {
    TMacroChannel channel;
    QVERIFY(channel.Listen(Socket()));
    QVERIFY(HandOver(Socket(), "[Open(\"/x/1.jpg\")][Open(\"/x/2.jpg\")]"));
    QVERIFY(HandOver(Socket(), "[Open(\"/x/3.jpg\")]"));
    QCOMPARE(channel.PendingMacros(), (QStringList{"[Open(\"/x/1.jpg\")]", "[Open(\"/x/2.jpg\")]", "[Open(\"/x/3.jpg\")]"}));
    QList<QStringList> delivered;
    channel.SetMacroHandler([&](const QStringList& commands) { delivered << commands; });
    QCOMPARE(delivered.size(), 1);
    QCOMPARE(delivered[0].size(), 3);
    QCOMPARE(channel.PendingMacros(), QStringList());
    QVERIFY(HandOver(Socket(), "[Open(\"/x/4.jpg\")]"));
    QCOMPARE(delivered.size(), 2);
    QCOMPARE(delivered[1], QStringList{"[Open(\"/x/4.jpg\")]"});
  }

  void oversizeAndUnfinishedMessagesAreDropped() {
    TMacroChannel channel;
    QVERIFY(channel.Listen(Socket()));
    // The sender refuses to send what the receiver would not take.
    QVERIFY(!HandOver(Socket(), QByteArray(kMaxMacroMessage, 'a')));
    // A raw client without the ending NUL past the limit is cut off unanswered.
    QLocalSocket raw;
    raw.connectToServer(Socket());
    QVERIFY(raw.waitForConnected(2000));
    raw.write(QByteArray(kMaxMacroMessage + 10, 'b'));
    raw.flush();
    QTRY_COMPARE_WITH_TIMEOUT(raw.state(), QLocalSocket::UnconnectedState, 5000);
    QCOMPARE(channel.PendingMacros(), QStringList());
    // The channel still serves the next one.
    QVERIFY(HandOver(Socket(), "[Open(\"/x/5.jpg\")]"));
    QCOMPARE(channel.PendingMacros(), QStringList{"[Open(\"/x/5.jpg\")]"});
  }

  void socketIsForThisUserOnly() {
    TMacroChannel channel;
    QVERIFY(channel.Listen(Socket()));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(Socket()).constData(), &st), 0);
    QVERIFY(S_ISSOCK(st.st_mode));
    QCOMPARE(st.st_mode & 077, 0u);
  }

  void secondListenerDoesNotTakeOver() {
    TMacroChannel first;
    QVERIFY(first.Listen(Socket()));
    TMacroChannel second;
    // The socket answers: the second program must hand over, not listen.
    QVERIFY(!second.Listen(Socket()));
    QVERIFY(HandOver(Socket(), "[Open(\"/x/6.jpg\")]"));
    QCOMPARE(first.PendingMacros(), QStringList{"[Open(\"/x/6.jpg\")]"});
  }

  void staleSocketIsReplaced() {
    // A socket file nobody listens at, as a crashed run leaves it.
    const QByteArray path = QFile::encodeName(Socket());
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(!HandToRunningInstance(Socket(), "[Open(\"/x\")]", 500));
    TMacroChannel channel;
    QVERIFY(channel.Listen(Socket()));
    QVERIFY(HandOver(Socket(), "[Open(\"/x/7.jpg\")]"));
    QCOMPARE(channel.PendingMacros().size(), 1);
  }

  // Two files in one message: the browser shows the second; what does not
  // parse is passed over.
  void browserShowsTheLastFile() {
    TMacroChannel channel;
    QVERIFY(channel.Listen(Socket()));
    QVERIFY(HandOver(Socket(), "[Open(\"/p/one.jpg\")][Open(\"/p/two.jpg\")]\r\n[Junk]"));
    TForm1 w;
    QSignalSpy asked(&w, &TForm1::FileLoadRequested);
    channel.SetMacroHandler([&w](const QStringList& commands) { w.RunMacros(commands); });
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0][0].toString(), QStringLiteral("/p/two.jpg"));
    QVERIFY(HandOver(Socket(), "[Junk(\"/p/three.jpg\")]"));
    QCOMPARE(asked.size(), 1);
  }
};

VISTAMO_GUI_TEST_MAIN(TestFileHandover)
#include "tst_file_handover.moc"
