// Listing a folder's image files into a file list.
#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

#include "files/file_item.h"

class TFileListView;
class TStatusPanels;

// A folder that cannot be read.
class EListFolder : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The regular files of `folder` whose names match a pattern of `mask`, grouped
// by pattern in mask order; with `allFiles` every regular file instead. Hidden
// files (names beginning with ".") and everything that is not a regular file
// (folders, FIFOs, devices, sockets, dangling links) are left out. Throws
// EListFolder when the folder cannot be opened, or with `partial` filled when
// reading stops part-way.
std::vector<TFileItem> ReadFolderItems(const QString& folder, const QString& mask, bool allFiles,
                                       std::vector<TFileItem>* partial = nullptr);

// Fills `list` with the folder's files (unsorted: callers sort afterwards) and
// writes "N files" into panel 2 of `statusBar` (when given). The list and the
// count are updated also when reading fails; the EListFolder then propagates.
void ListFolder(TFileListView* list, const QString& folder, TStatusPanels* statusBar, const QString& mask,
                bool allFiles);

// Panel 2's text for a count ("12 files").
QString FileCountText(int count);
