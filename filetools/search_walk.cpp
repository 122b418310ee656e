#include "filetools/search_walk.h"

#include <QElapsedTimer>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files/image_types.h"
#include "platform/paths.h"

namespace {

// Each batch makes the list lay itself out again: a few per second are enough.
constexpr qint64 kBatchMilliseconds = 150;

struct TDirCloser {
  DIR* dir = nullptr;
  ~TDirCloser() {
    if (dir) ::closedir(dir);
  }
};

QString PatternMask(const QString& pattern) {
  return pattern.endsWith(QLatin1Char(';')) ? pattern : pattern + QLatin1Char(';');
}

}  // namespace

void SortSearchResults(QStringList* paths) {
  // Each key is folded once; comparing folded keys is a plain comparison.
  std::vector<std::pair<QString, qsizetype>> keyed;
  keyed.reserve(std::size_t(paths->size()));
  for (qsizetype i = 0; i < paths->size(); ++i) keyed.emplace_back((*paths)[i].toCaseFolded(), i);
  std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return (*paths)[a.second] < (*paths)[b.second];
  });
  QStringList sorted;
  sorted.reserve(paths->size());
  for (const auto& k : keyed) sorted << std::move((*paths)[k.second]);
  *paths = std::move(sorted);
}

TSearchOutcome SearchFiles(const TSearchRequest& request, const std::atomic<bool>& stop, const TSearchSink& sink) {
  const std::vector<TNamePattern> patterns = PatternsOfMask(PatternMask(request.pattern));
  QSet<QByteArray> pruned;
  for (const QString& root : request.prunedRoots) pruned.insert(EncodeFileName(root));

  TSearchOutcome outcome;
  QStringList batch;
  QString folderText;
  QElapsedTimer sinceBatch;
  sinceBatch.start();
  auto flush = [&](bool force) {
    if (!force && sinceBatch.elapsed() < kBatchMilliseconds) return;
    if (sink && (!batch.isEmpty() || force)) sink(std::move(batch), folderText);
    batch = QStringList();
    sinceBatch.restart();
  };

  // Folders still to read, as the bytes of their paths with a final "/".
  std::vector<QByteArray> pending;
  for (auto root = request.roots.rbegin(); root != request.roots.rend(); ++root) {
    QByteArray path = EncodeFileName(*root);
    if (!path.endsWith('/')) path.append('/');
    pending.push_back(path);
  }
  while (!pending.empty() && !outcome.capped) {
    if (stop.load(std::memory_order_relaxed)) {
      outcome.stopped = true;
      break;
    }
    const QByteArray folder = std::move(pending.back());
    pending.pop_back();
    // O_NOFOLLOW: a folder that became a link after it was listed is not entered.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    TDirCloser handle{::fdopendir(fd)};
    if (!handle.dir) {
      ::close(fd);
      continue;
    }
    const QString decodedFolder = DecodeFileName(folder);
    folderText = decodedFolder;
    const std::size_t firstChild = pending.size();
    while (const dirent* entry = ::readdir(handle.dir)) {
      const char* name = entry->d_name;
      if (name[0] == '.') continue;  // hidden, "." and ".."
      const std::size_t length = std::strlen(name);
      unsigned char type = entry->d_type;
      if (type == DT_UNKNOWN) {
        struct stat st {};
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : DT_UNKNOWN;
      }
      if (type == DT_DIR) {
        QByteArray child = folder + QByteArray(name, qsizetype(length));
        if (pruned.contains(child)) continue;
        child.append('/');
        pending.push_back(std::move(child));
        continue;
      }
      if (type != DT_REG && type != DT_LNK) continue;
      // Matched on the name's bytes: names that are not UTF-8 match too.
      const bool matches = std::any_of(patterns.begin(), patterns.end(),
                                       [&](const TNamePattern& p) { return p.Matches(name, length); });
      if (!matches) continue;
      if (type == DT_LNK) {
        // A link counts when it leads to a regular file.
        struct stat st {};
        if (::fstatat(fd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
      }
      const QString path = decodedFolder + DecodeFileName(QByteArray::fromRawData(name, qsizetype(length)));
      batch << path;
      outcome.found << path;
      if (outcome.found.size() >= request.cap) {
        outcome.capped = true;
        break;
      }
    }
    // Children are read in name order (the stack takes them last first).
    std::sort(pending.begin() + std::ptrdiff_t(firstChild), pending.end(), std::greater<QByteArray>());
    flush(false);
  }
  flush(true);
  SortSearchResults(&outcome.found);
  return outcome;
}
