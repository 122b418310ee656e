/*
 * Decides which mount points a search walks. MountedVolumes reads the kernel mount table, and
 * ParseMountTable turns each line into a folder and a type. SearchRoots drops pseudo file systems,
 * sorts and removes duplicates, and keeps only the roots no kept parent would reach. PseudoRoots
 * lists the pseudo roots so the walk can prune them.
 */
#include "filetools/search_volumes.h"

#include <QFile>
#include <algorithm>

namespace {

// `path` is `root` or lies below it.
bool IsInside(const QString& path, const QString& root) {
  if (path == root) return true;
  // Every absolute path starts with "/", and nothing follows it that needs a separator check.
  if (root == QLatin1String("/")) return path.startsWith(root);
  // The next character must be "/", so "/home" contains "/home/x" but not "/homer"; path is longer
  // than root here, so at() is in range.
  return path.startsWith(root) && path.at(root.size()) == QLatin1Char('/');
}

}  // namespace

bool IsPseudoFileSystem(const QByteArray& fsType) {
  static const QByteArray kPseudo[] = {
      "proc",      "sysfs",    "devtmpfs",   "devpts",  "cgroup",   "cgroup2",     "securityfs",
      "debugfs",   "tracefs",  "pstore",     "bpf",     "configfs", "fusectl",     "mqueue",
      "hugetlbfs", "autofs",   "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",     "selinuxfs",
      "ramfs",     "nfsd",     "fuse.gvfsd-fuse", "fuse.portal",
  };
  // Exact byte match: "tmpfs" is not listed, so a tmpfs mount is walked.
  return std::find(std::begin(kPseudo), std::end(kPseudo), fsType) != std::end(kPseudo);
}

QStringList PseudoRoots(const std::vector<TMountedVolume>& volumes) {
  QStringList roots;
  for (const TMountedVolume& v : volumes)
    if (IsPseudoFileSystem(v.fsType) && !roots.contains(v.root)) roots << v.root;
  return roots;
}

QStringList SearchRoots(const std::vector<TMountedVolume>& volumes) {
  const QStringList pseudo = PseudoRoots(volumes);
  QStringList candidates;
  for (const TMountedVolume& v : volumes)
    if (!IsPseudoFileSystem(v.fsType) && v.root.startsWith(QLatin1Char('/'))) candidates << v.root;
  // Parents sort before the folders inside them.
  std::sort(candidates.begin(), candidates.end());
  // After sorting, the same folder mounted twice is adjacent and is kept once.
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  QStringList kept;
  for (const QString& root : candidates) {
    // With "/" and "/home" (ext4), "/sys" (sysfs) and "/sys/x" (ext4), "/home" is dropped because
    // "/" reaches it, while "/sys/x" is kept because "/sys" lies between it and "/".
    const bool reached = std::any_of(kept.begin(), kept.end(), [&](const QString& parent) {
      if (!IsInside(root, parent)) return false;
      // A pseudo file system between the two stops the parent's walk.
      return std::none_of(pseudo.begin(), pseudo.end(), [&](const QString& p) {
        // A pseudo mount on the parent's own folder does not count as lying between.
        return p != parent && IsInside(p, parent) && IsInside(root, p);
      });
    });
    if (!reached) kept << root;
  }
  return kept;
}

namespace {

// "\040" and the like back to the byte they stand for.
QByteArray Unescape(const QByteArray& field) {
  QByteArray out;
  for (qsizetype i = 0; i < field.size(); ++i) {
    const char c = field[i];
    // The backslash must be followed by three characters; "a\040b" becomes "a b".
    if (c == '\\' && i + 3 < field.size()) {
      const QByteArray digits = field.mid(i + 1, 3);
      bool ok = false;
      const int value = digits.toInt(&ok, 8);
      // Sequences that are not three octal digits, or exceed 255, such as "\777", are copied as
      // written.
      if (ok && digits.size() == 3 && value < 256) {
        out.append(char(value));
        i += 3;
        continue;
      }
    }
    out.append(c);
  }
  return out;
}

}  // namespace

std::vector<TMountedVolume> ParseMountTable(const QByteArray& table) {
  std::vector<TMountedVolume> volumes;
  for (const QByteArray& line : table.split('\n')) {
    // Whitespace runs collapse to single spaces; field 1 is the folder and field 2 the type, and
    // blank or short lines are skipped.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 3) continue;
    const QString root = QFile::decodeName(Unescape(fields[1]));
    // Only absolute folders are kept.
    if (root.startsWith(QLatin1Char('/'))) volumes.push_back({root, fields[2]});
  }
  return volumes;
}

std::vector<TMountedVolume> MountedVolumes() {
  QFile mounts(QStringLiteral("/proc/self/mounts"));
  // If the table cannot be read, "/" is the only volume, and its type is not a pseudo one, so the
  // whole tree is walked.
  if (!mounts.open(QIODevice::ReadOnly)) return {{QStringLiteral("/"), QByteArray("rootfs")}};
  // The file reports no size; read it to its end.
  return ParseMountTable(mounts.readAll());
}
