/*
 * Reads a folder's entries through POSIX calls and keeps the regular files whose names match the
 * mask's patterns. ReadFolderItems opens the folder by descriptor and walks readdir. It files each
 * match under the first pattern it matches, then joins the groups in pattern order. When reading
 * stops part-way it hands the items gathered so far out through `partial` and throws. ListFolder
 * puts whatever was read, whole or partial, into the list and the status panel before letting the
 * error propagate.
 */
#include "files/list_folder.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "files/file_list_view.h"
#include "files/image_types.h"
#include "platform/hour_glass.h"
#include "platform/paths.h"
#include "platform/status_panels.h"

namespace {

// Closes the folder on every path out.
struct TDirHandle {
  // Owned by the handle; closedir also closes the descriptor that fdopendir took over.
  DIR* dir = nullptr;
  ~TDirHandle() {
    if (dir) ::closedir(dir);
  }
};

// The message carries the folder and the system's text for the error number; the function never
// returns.
[[noreturn]] void Fail(const QString& folder, int error) {
  throw EListFolder(QStringLiteral("Cannot read the folder \"%1\": %2")
                        .arg(folder, QString::fromLocal8Bit(std::strerror(error)))
                        .toStdString());
}

}  // namespace

std::vector<TFileItem> ReadFolderItems(const QString& folder, const QString& mask, bool allFiles,
                                       std::vector<TFileItem>* partial) {
  std::vector<TNamePattern> patterns;
  if (allFiles)
    patterns.emplace_back(QStringLiteral("*.*"));
  else
    patterns = PatternsOfMask(mask);
  // One bucket per pattern, so the joined result lists every match of the first pattern before any
  // match of the second.
  std::vector<std::vector<TFileItem>> groups(patterns.size());

  // Declared before the folder is opened, so every throw after fdopendir succeeds still closes the
  // folder.
  TDirHandle handle;
  // No folder is no folder: never the process's current one.
  if (folder.isEmpty()) Fail(folder, ENOENT);
  const QByteArray path = EncodeFileName(folder);
  // O_DIRECTORY makes a path that is not a folder fail with ENOTDIR instead of being read;
  // O_CLOEXEC keeps the descriptor out of child processes.
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(folder, errno);
  handle.dir = ::fdopendir(fd);
  // When fdopendir fails, no DIR owns the descriptor, so it is closed here; errno is saved first
  // because close may overwrite it.
  if (!handle.dir) {
    const int error = errno;
    ::close(fd);
    Fail(folder, error);
  }

  int readError = 0;
  // With no patterns nothing is read, and an empty list is returned without error.
  if (!patterns.empty()) {
    for (;;) {
      // readdir returns null both at the end and on error; only a nonzero errno, cleared
      // beforehand, tells the two apart.
      errno = 0;
      const dirent* entry = ::readdir(handle.dir);
      if (!entry) {
        readError = errno;
        break;
      }
      const char* name = entry->d_name;
      if (name[0] == '.') continue;  // hidden, "." and ".."
      // Kinds known not to be files are dropped without a stat; DT_LNK and DT_UNKNOWN fall through
      // to be checked below.
      if (entry->d_type == DT_DIR || entry->d_type == DT_FIFO || entry->d_type == DT_SOCK ||
          entry->d_type == DT_CHR || entry->d_type == DT_BLK)
        continue;
      const std::size_t length = std::strlen(name);
      std::size_t group = 0;
      while (group < patterns.size() && !patterns[group].Matches(name, length)) ++group;
      if (group == patterns.size()) continue;
      // fromRawData does not copy, and the entry's name is only valid until the next readdir, so
      // it is decoded now.
      const QString decoded = DecodeFileName(QByteArray::fromRawData(name, qsizetype(length)));
      if (entry->d_type == DT_REG) {
        // Size and time are read later, for the rows that need them.
        groups[group].push_back(TFileItem::MakeUnread(decoded));
        continue;
      }
      // A link or an entry of unknown kind: follow it, keep regular files
      // only (a link to a picture is a picture).
      struct stat st {};
      // fstatat is relative to the open folder and follows links; a failed stat (a dangling link)
      // or a non-regular target drops the entry.
      if (::fstatat(::dirfd(handle.dir), name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
      groups[group].push_back(TFileItem::Make(decoded, st.st_size, st.st_mtim.tv_sec));
    }
  }

  std::size_t total = 0;
  for (const auto& g : groups) total += g.size();
  std::vector<TFileItem> items;
  items.reserve(total);
  for (auto& g : groups)
    for (auto& item : g) items.push_back(std::move(item));
  // The gathered items go to `partial` only when the caller gave one; Fail then throws.
  if (readError) {
    if (partial) *partial = std::move(items);
    Fail(folder, readError);
  }
  return items;
}

QString FileCountText(int count) { return QString::number(count) + QStringLiteral(" files"); }

void ListFolder(TFileListView* list, const QString& folder, TStatusPanels* statusBar, const QString& mask,
                bool allFiles) {
  // A missing list makes the call do nothing, not even read the folder.
  if (!list) return;
  THourGlass hourGlass;
  std::vector<TFileItem> items;
  std::vector<TFileItem> partial;
  // The count comes from the list after SetItems, because `items` has been moved from by then.
  auto publish = [&] {
    list->SetItems(std::move(items), folder);
    if (statusBar) statusBar->SetPanelText(2, FileCountText(list->Count()));
  };
  try {
    items = ReadFolderItems(folder, mask, allFiles, &partial);
  } catch (...) {
    items = std::move(partial);
    publish();
    throw;
  }
  publish();
}
