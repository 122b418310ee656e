#include "thumbnails/thumbnailer.h"

#include <QFile>
#include <QPainter>
#include <QThread>

#include "thumbcore/thumb_picture.h"
#include "thumbnails/thumb_cells.h"

struct TThumbnailer::TRun {
  quint64 id = 0;
  int total = 0;
  std::atomic<bool> stop{false};
  std::atomic<int> handled{0};
};

TThumbnailer::TThumbnailer(int threads, QObject* parent) : QObject(parent) {
  fPool.setMaxThreadCount(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()));
  // The window's own thread goes first when the processors are busy.
  fPool.setThreadPriority(QThread::LowPriority);
}

TThumbnailer::~TThumbnailer() {
  if (fRun) fRun->stop = true;
  fPool.clear();
  fPool.waitForDone();
}

std::shared_ptr<TThumbnailer::TRun> TThumbnailer::NewRun(int total) {
  if (fRun) fRun->stop = true;
  // Files not yet begun of the old run need not wait for a worker.
  fPool.clear();
  fRun = std::make_shared<TRun>();
  fRun->id = fNextId++;
  fRun->total = total;
  fCurrentId = fRun->id;
  fRunning = true;
  return fRun;
}

quint64 TThumbnailer::Start(const QStringList& paths, int size, TRGB background) {
  const std::shared_ptr<TRun> run = NewRun(int(paths.size()));
  const QImage question = QuestionMarkCell(size, background);
  const bool useCache = fUseCache;
  for (int i = 0; i < paths.size(); ++i) {
    fPool.start([this, run, i, path = paths[i], size, background, useCache, question] {
      QImage cell;
      if (!run->stop) cell = MakeThumbnailCellImage(path, size, background, useCache, &run->stop);
      const bool readable = !cell.isNull();
      Handled(run, i, readable ? cell : question, readable, {}, false);
    });
  }
  if (paths.isEmpty()) Handled(run, -1, {}, false, {}, false);
  return run->id;
}

quint64 TThumbnailer::StartSave(const QList<TThumbSaveItem>& items, int size, TRGB background) {
  const std::shared_ptr<TRun> run = NewRun(int(items.size()));
  for (int i = 0; i < items.size(); ++i) {
    fPool.start([this, run, i, item = items[i], size, background] {
      QString error;
      if (!run->stop) {
        try {
          SaveThumbnailFile(QFile::encodeName(item.source).toStdString(), size, background,
                            QFile::encodeName(item.target).toStdString(), &run->stop);
        } catch (const std::exception& e) {
          error = QString::fromUtf8(e.what());
        }
      }
      Handled(run, i, {}, error.isEmpty(), error, true);
    });
  }
  if (items.isEmpty()) Handled(run, -1, {}, false, {}, true);
  return run->id;
}

void TThumbnailer::Stop() {
  if (!fRun || !fRunning) return;
  fRun->stop = true;
  fPool.clear();
  // Told at once: what the workers still had in hand is dropped.
  fRunning = false;
  emit RunFinished(fRun->id, true);
}

void TThumbnailer::WaitForWorkers() { fPool.waitForDone(); }

void TThumbnailer::Handled(const std::shared_ptr<TRun>& run, int index, const QImage& cell, bool readable,
                           const QString& error, bool save) {
  const int done = index < 0 ? 0 : ++run->handled;
  // `this` outlives every worker (the destructor waits for them), and a call
  // still queued when it goes is discarded with it.
  QMetaObject::invokeMethod(
      this, [this, run, index, cell, readable, error, save, done] { Deliver(run, index, cell, readable, error, save, done); },
      Qt::QueuedConnection);
}

void TThumbnailer::Deliver(const std::shared_ptr<TRun>& run, int index, const QImage& cell, bool readable,
                           const QString& error, bool save, int done) {
  // What a stopped or superseded run still had in flight is dropped.
  if (run->id != fCurrentId || !fRunning) return;
  if (index >= 0) {
    if (save)
      emit FileSaved(run->id, index, error);
    else
      emit CellReady(run->id, index, cell, readable);
    emit Progress(run->id, done, run->total);
  }
  // The queued calls may come in any order; the run ends with the last file.
  if (done == run->total) {
    fRunning = false;
    emit RunFinished(run->id, false);
  }
}

QImage TThumbnailer::QuestionMarkCell(int size, TRGB background) {
  QImage cell(size, size, QImage::Format_BGR888);
  cell.fill(QColor(RedOf(background), GreenOf(background), BlueOf(background)));
  QPainter p(&cell);
  p.setRenderHint(QPainter::Antialiasing);
  // A round sign at the top of the cell, as a picture would sit there.
  const int d = size * 3 / 4;
  const QRectF sign((size - d) / 2.0, 1.0, d - 1.0, d - 1.0);
  p.setPen(QPen(QColor(0, 0, 128), std::max(1, size / 32)));
  p.setBrush(QColor(255, 255, 255));
  p.drawEllipse(sign);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(std::max(6, d * 2 / 3));
  p.setFont(font);
  p.drawText(sign, Qt::AlignCenter, QStringLiteral("?"));
  return cell;
}
