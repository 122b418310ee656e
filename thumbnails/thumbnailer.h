// TThumbnailer: makes thumbnail cells and thumbnail files on a pool of
// worker threads, for the thumbnail explorer, the sheet creator and the
// albums. Each run has an id and a stop flag, as the paint worker's builds
// have: results come back to the owner's thread by queued calls, and those
// of a run that was stopped or superseded by a newer one are dropped there,
// so a window never sees a cell of a folder it has left.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <memory>

#include "engine/pg_types.h"

// One thumbnail file to write: `source` made into a cell and saved as
// `target` (the format by its extension).
struct TThumbSaveItem {
  QString source;
  QString target;
};

class TThumbnailer : public QObject {
  Q_OBJECT
 public:
  // `threads` workers (0: one per processor core).
  explicit TThumbnailer(int threads = 0, QObject* parent = nullptr);
  // Stops the run and waits for the workers.
  ~TThumbnailer() override;

  // Whether cells are read from and written to the desktop's thumbnail
  // cache (on by default).
  void SetUseCache(bool use) { fUseCache = use; }

  // Starts making a size x size cell of each file in `paths` (index = its
  // position): the picture fitted into the cell at the top, centred, on
  // `background`; a file that cannot be read gets the question-mark cell.
  // A run still going is stopped and its results are dropped. Returns the
  // new run's id.
  quint64 Start(const QStringList& paths, int size, TRGB background);
  // Starts writing thumbnail files of `size` on `background`.
  quint64 StartSave(const QList<TThumbSaveItem>& items, int size, TRGB background);

  // Stops the current run: RunFinished(stopped) at once, and nothing more of
  // it is delivered. Workers end their file at its next progress step.
  void Stop();
  // Waits until no worker is busy (the queued results may still be in the
  // owner's event queue).
  void WaitForWorkers();

  quint64 CurrentRun() const { return fCurrentId; }
  bool Running() const { return fRunning; }

  // A cell of `size` for a file that cannot be read.
  static QImage QuestionMarkCell(int size, TRGB background);

 signals:
  // Cell `index` of run `runId` (size x size, 24 bit). `readable` is false
  // when it is the question-mark cell.
  void CellReady(quint64 runId, int index, const QImage& cell, bool readable);
  // File `index` of a save run: written when `error` is empty.
  void FileSaved(quint64 runId, int index, const QString& error);
  // `done` of `total` files have been handled.
  void Progress(quint64 runId, int done, int total);
  // Every file was handled, or the run was stopped.
  void RunFinished(quint64 runId, bool stopped);

 private:
  struct TRun;
  std::shared_ptr<TRun> NewRun(int total);
  // Worker side: one file handled; the results are queued to this object.
  void Handled(const std::shared_ptr<TRun>& run, int index, const QImage& cell, bool readable,
               const QString& error, bool save);
  // Owner side: delivers what is still wanted.
  void Deliver(const std::shared_ptr<TRun>& run, int index, const QImage& cell, bool readable, const QString& error,
               bool save, int done);

  QThreadPool fPool;
  std::shared_ptr<TRun> fRun;
  quint64 fCurrentId = 0;
  quint64 fNextId = 1;
  bool fRunning = false;
  bool fUseCache = true;
};
