/*
 * Links the running program and later starts of the same user over a Unix-domain socket.
 * InstanceSocketPath chooses where the socket lives, HandToRunningInstance is the sending side
 * written with plain POSIX calls, and TMacroChannel is the listening side built on QLocalServer.
 * The listener checks the peer's uid, reads up to the NUL that ends a message, answers with one
 * byte and closes, then turns the message into commands. Commands collect in fPending until a
 * handler is set, and Deliver hands over the whole batch at once.
 */
#include "platform/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <memory>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/macro_text.h"
#include "platform/paths.h"

namespace {

// How long an accepted connection may take to send its whole message before the drop timer in
// Accept ends it.
constexpr int kConnectionTimeoutMs = 3000;

// A folder only this user can enter: made when missing, never a link.
bool PrivateFolder(const QByteArray& path) {
  // EEXIST is accepted so that a folder that already exists gets the checks below instead of
  // failing here.
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  // lstat rather than stat makes a symbolic link fail S_ISDIR; the folder is also rejected when
  // another uid owns it or it has any group or other permission bits.
  return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

// Strictly less, so that at least one zeroed byte of sun_path is left to end the path.
bool FitsSocketAddress(const QByteArray& path) { return path.size() < qsizetype(sizeof(sockaddr_un::sun_path)); }

// The peer of a connection is this user.
bool SameUser(qintptr descriptor) {
  ucred peer {};
  socklen_t length = sizeof peer;
  // When the credentials cannot be read, the peer counts as another user.
  if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
  return peer.uid == ::getuid();
}

int ConnectTo(const QByteArray& path) {
  if (path.isEmpty() || !FitsSocketAddress(path)) return -1;
  // SOCK_CLOEXEC keeps the descriptor from being inherited by programs this process starts.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  // The address was zeroed and the path is shorter than sun_path, so the copied path stays
  // NUL-terminated.
  std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

QString InstanceSocketPath() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  // XDG_RUNTIME_DIR is used only when it is absolute, exists as a directory and leaves room for
  // the socket name; otherwise the private temporary folder is used.
  if (runtime.startsWith('/')) {
    const QByteArray path = runtime + "/vistamo.socket";
    struct stat st {};
    if (::stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && FitsSocketAddress(path))
      return DecodeFileName(path);
  }
  const QByteArray folder = EncodeFileName(QDir::tempPath()) + "/vistamo-" + QByteArray::number(::getuid());
  // An empty path is returned when the folder cannot be made private; Listen refuses an empty
  // path.
  if (!PrivateFolder(folder)) return QString();
  return DecodeFileName(folder + "/vistamo.socket");
}

bool HandToRunningInstance(const QString& socketPath, const QByteArray& message, int timeoutMs) {
  // The message and its NUL must fit the receiver's limit: a 65536-byte message is refused here,
  // just as Accept would drop it.
  if (message.size() >= kMaxMacroMessage) return false;
  const int fd = ConnectTo(EncodeFileName(socketPath));
  if (fd < 0) return false;
  const QByteArray data = message + '\0';
  qsizetype put = 0;
  bool ok = true;
  while (ok && put < data.size()) {
    // MSG_NOSIGNAL turns a peer that closes early into an error return instead of a SIGPIPE. The
    // loop covers partial sends and retries when interrupted.
    const ssize_t n = ::send(fd, data.constData() + put, std::size_t(data.size() - put), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // A send that returns 0 ends the loop as a failure instead of spinning.
    ok = n > 0;
    if (ok) put += n;
  }
  char answer = 0;
  if (ok) {
    pollfd wait {fd, POLLIN, 0};
    int ready;
    // poll is retried after EINTR with the full timeout again, so the total wait can be longer
    // than timeoutMs.
    while ((ready = ::poll(&wait, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    // Any single byte counts as the acknowledgement; its value is not checked.
    ok = ready == 1 && ::recv(fd, &answer, 1, 0) == 1;
  }
  ::close(fd);
  return ok;
}

TMacroChannel::TMacroChannel(QObject* parent) : QObject(parent) {}

TMacroChannel::~TMacroChannel() = default;

bool TMacroChannel::Listen(const QString& socketPath) {
  if (socketPath.isEmpty()) return false;
  // Listen may be called again; the previous server is deleted before a new one is made.
  delete fServer;
  fServer = new QLocalServer(this);
  fServer->setSocketOptions(QLocalServer::UserAccessOption);
  connect(fServer, &QLocalServer::newConnection, this, &TMacroChannel::Accept);
  const QString name = QString::fromLocal8Bit(EncodeFileName(socketPath));
  // Someone answers there: that program is the one that runs. (A listen
  // with user-only access binds under another name and renames the socket
  // into place, which would take the name from a running program.)
  const int fd = ConnectTo(EncodeFileName(socketPath));
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  // A socket left by a run that ended.
  QLocalServer::removeServer(name);
  // Returns whether QLocalServer could bind the name.
  return fServer->listen(name);
}

void TMacroChannel::Accept() {
  // Takes every pending connection, because one newConnection signal can stand for several.
  while (QLocalSocket* socket = fServer->nextPendingConnection()) {
    // drop is shared by the uid check, the timer and the size check; it aborts the socket and
    // deletes it later.
    auto drop = [socket] {
      socket->abort();
      socket->deleteLater();
    };
    // A socket that closes normally deletes itself.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!SameUser(socket->socketDescriptor())) {
      drop();
      continue;
    }
    // Keeps Qt from buffering more than one message's worth of unread bytes.
    socket->setReadBufferSize(kMaxMacroMessage);
    // A client that never finishes its message is dropped.
    QTimer::singleShot(kConnectionTimeoutMs, socket, drop);
    // The buffer is shared so that the copy of read connected to readyRead and the direct call
    // below add to the same bytes.
    auto buffer = std::make_shared<QByteArray>();
    auto read = [this, socket, buffer, drop] {
      *buffer += socket->readAll();
      const qsizetype end = buffer->indexOf('\0');
      // Without a NUL yet, the connection is dropped once the buffered bytes reach the limit. With
      // a NUL, it is dropped when the NUL lies at or beyond the limit: with 65536, a NUL at index
      // 65535 is accepted.
      if (end < 0 ? buffer->size() >= kMaxMacroMessage : end >= kMaxMacroMessage) {
        drop();
        return;
      }
      // The message is not finished yet; wait for more readyRead.
      if (end < 0) return;
      const QByteArray message = buffer->left(end);
      buffer->clear();
      // Cuts this channel's connections from the socket so that later readyRead signals no longer
      // run read.
      socket->disconnect(this);
      // The one-byte answer HandToRunningInstance waits for.
      socket->write("\1", 1);
      socket->disconnectFromServer();
      // The sender is answered before the commands are handled.
      Intake(MacroLinesOf(message));
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    // Bytes may already have arrived before readyRead was connected, so they are read once now.
    read();
  }
}

void TMacroChannel::SetMacroHandler(THandler handler) {
  fHandler = std::move(handler);
  Deliver();
}

void TMacroChannel::Intake(const QStringList& lines) {
  // New commands are appended after any that are still waiting.
  fPending << SplitMacroCommands(lines);
  Deliver();
}

void TMacroChannel::Deliver() {
  // Without a handler the commands stay queued until SetMacroHandler delivers them.
  if (!fHandler || fPending.isEmpty()) return;
  // The queue is moved out and cleared before the call, so a handler that causes another Intake
  // starts a new queue and no command is delivered twice.
  const QStringList commands = std::move(fPending);
  fPending.clear();
  fHandler(commands);
}
