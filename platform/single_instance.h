// One Vistamo per user: a second start with a file hands the file to the
// running one over a local socket and ends. The socket lives in the user's
// runtime folder and only the same user may open it; the running program
// takes one message per connection, at most kMaxMacroMessage bytes, ended by
// a NUL byte, and answers with one byte when it has taken it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QLocalServer;
class QLocalSocket;

inline constexpr qint64 kMaxMacroMessage = 64 * 1024;

// The socket path for this user: "vistamo.socket" in XDG_RUNTIME_DIR, or in
// a private "vistamo-<uid>" folder of the temporary folder without one.
QString InstanceSocketPath();

// Hands `message` to the program listening at `socketPath`; true once it has
// answered that it took the message, false when no one listens or no answer
// came within `timeoutMs`. Needs no QCoreApplication.
bool HandToRunningInstance(const QString& socketPath, const QByteArray& message, int timeoutMs = 2000);

// The receiving end: the command channel of the running program. Commands
// received before a handler is set wait and are delivered when it is.
class TMacroChannel : public QObject {
  Q_OBJECT
 public:
  using THandler = std::function<void(const QStringList& commands)>;

  explicit TMacroChannel(QObject* parent = nullptr);
  ~TMacroChannel() override;

  // Listens at `socketPath`. A socket left by a run that ended is replaced;
  // one that a running program answers is not (false then).
  bool Listen(const QString& socketPath);
  // Stores the handler and delivers the commands that wait.
  void SetMacroHandler(THandler handler);
  // One message's lines: split into commands, queued, delivered.
  void Intake(const QStringList& lines);
  QStringList PendingMacros() const { return fPending; }

 private:
  void Accept();
  void Deliver();

  QLocalServer* fServer = nullptr;
  THandler fHandler;
  QStringList fPending;
};
