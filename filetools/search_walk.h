// The walk of a file search, run on a worker thread: every folder below the
// roots, matching plain file names against the pattern, results handed over
// in batches while the walk goes on.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// The most results a search lists; the walk stops there with
// "Number of files exceeds list box capacity.".
inline constexpr int kSearchResultCap = 500000;

struct TSearchRequest {
  QStringList roots;        // folders to walk, in order
  QStringList prunedRoots;  // folders never entered (pseudo file systems)
  QString pattern;          // "*.jpg", also several joined by ";"
  int cap = kSearchResultCap;
};

struct TSearchOutcome {
  QStringList found;     // full paths, sorted as the result list shows them
  bool capped = false;   // the cap was reached
  bool stopped = false;  // the stop flag ended the walk
};

// Takes a batch of new results and the folder the walk is in.
using TSearchSink = std::function<void(QStringList batch, const QString& folder)>;

// Walks each root. Hidden files and hidden folders (names beginning with
// ".") are left out; symbolic links to folders are never followed, so a
// link loop or a link back up the tree is met once, as a link; a link to a
// regular file counts as a file. Folders that cannot be read are skipped.
// `sink` receives a batch about every 150 milliseconds and a last one at the
// end.
TSearchOutcome SearchFiles(const TSearchRequest& request, const std::atomic<bool>& stop, const TSearchSink& sink);

// The order of the result list: by the full path without regard to case,
// exact order breaking ties.
void SortSearchResults(QStringList* paths);
