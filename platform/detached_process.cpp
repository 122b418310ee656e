#include "platform/detached_process.h"

#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/paths.h"

extern char** environ;

namespace {

QString Resolve(const QString& program) {
  if (program.isEmpty()) return QString();
  if (program.contains(QLatin1Char('/')))
    return ::access(EncodeFileName(program).constData(), X_OK) == 0 ? program : QString();
  return QStandardPaths::findExecutable(program);
}

}  // namespace

bool StartDetached(const QString& program, const QStringList& arguments) {
  const QString path = Resolve(program);
  if (path.isEmpty()) return false;
  // Everything the children use is made before the fork: after it, only
  // calls that are safe in a forked copy of a threaded program.
  const QByteArray file = EncodeFileName(path);
  std::vector<QByteArray> bytes;
  bytes.push_back(EncodeFileName(program));
  for (const QString& a : arguments) bytes.push_back(EncodeFileName(a));
  std::vector<char*> argv;
  for (QByteArray& b : bytes) argv.push_back(b.data());
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    // The middle process ends at once, so the program is no child of ours
    // and never left as a zombie.
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(file.constData(), argv.data(), environ);
    const int error = errno;
    [[maybe_unused]] ssize_t ignored = ::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  // Nothing read: the program was executed (the pipe closed on exec).
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}
