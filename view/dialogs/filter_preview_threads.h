// The two workers of a filter preview: one reduces the caller's picture into
// the preview's own copy, the other runs one filter pass on that copy. Each
// reports by a queued signal and reports nothing once it was told to stop.
#pragma once

#include <memory>

#include "engine/filters/pg_filter.h"
#include "view/dialogs/dlg_stoppable_thread.h"
#include "view/paint_thread.h"

class TCreateSrcPGThread : public TStoppableThread {
  Q_OBJECT
 public:
  // Fills `target` (already sized) with `source` resampled; neither is owned.
  // `source` may be null.
  TCreateSrcPGThread(TPixelGraphic* source, TPixelGraphic* target, QObject* parent = nullptr);
  ~TCreateSrcPGThread() override { TerminateAndWait(); }

 signals:
  void Ready();

 protected:
  void run() override;

 private:
  TPixelGraphic* fSource;
  TPixelGraphic* fTarget;
};

class TCreateDestPGThread : public TStoppableThread {
  Q_OBJECT
 public:
  // One pass of `filter` (owned, freed after the pass) over `source`, which
  // no one changes while the pass runs.
  TCreateDestPGThread(quint64 runId, TPixelGraphic& source, std::unique_ptr<TPGFilter> filter,
                          QObject* parent = nullptr);
  ~TCreateDestPGThread() override { TerminateAndWait(); }

  quint64 RunId() const { return fRunId; }

 signals:
  void ResultReady(quint64 runId, TPixelGraphicPtr result);

 protected:
  void run() override;

 private:
  const quint64 fRunId;
  TPixelGraphic& fSource;
  std::unique_ptr<TPGFilter> fFilter;
};
