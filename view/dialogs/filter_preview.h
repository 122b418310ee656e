// TFilterPreview: the live preview of a filter dialog. A worker reduces the
// picture to the preview's size once and the first filter pass follows at
// once; after every change of the dialog's values a new pass on that reduced
// copy starts 100 ms after the last change, on a second worker with a filter object of its own. Results come
// back by queued signal; the result of a pass that a newer change superseded
// is dropped. The view keeps showing the previous result meanwhile.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "engine/filters/pg_filter.h"
#include "view/dialogs/filter_dialog_rules.h"
#include "view/paint_thread.h"

class TPGImage;
class TCreateSrcPGThread;
class TCreateDestPGThread;

class TFilterPreview : public QObject {
  Q_OBJECT
 public:
  // Pause between the last change and the filter pass that shows it.
  static constexpr int kMergeDelayMs = 100;
  // A new configured filter for each pass (called on the GUI thread).
  using TFilterFactory = std::function<std::unique_ptr<TPGFilter>()>;

  TFilterPreview(TPGImage& view, TFilterFactory factory, QObject* parent = nullptr);
  ~TFilterPreview() override;

  // Starts reducing `source` (null or empty: an empty preview) to fit the
  // view's client area. The caller keeps `source` unchanged while the
  // preview lives.
  void Start(TPixelGraphic* source);
  // The values changed: the pass under way is dropped and a new one starts
  // after the pause.
  void Restart();

  bool SourceReady() const { return fSourceReady; }
  // The reduced copy; read it only once SourceReady.
  const TPixelGraphic* PreviewSource() const { return fSourceReady ? fPreviewSource.get() : nullptr; }
  TPreviewSize PreviewSize() const { return fPreviewSize; }
  // Filter passes started so far.
  int RunCount() const { return fRunCount; }
  bool MergePending() const { return fTimer.isActive(); }

 signals:
  void SourceIsReady();
  // The result of pass `runId` went to the view.
  void ResultShown(quint64 runId);

 private:
  void SourceDone();
  void StartRun();
  void RunDone(quint64 runId, TPixelGraphicPtr result);

  TPGImage& fView;
  TFilterFactory fFactory;
  QTimer fTimer;
  std::unique_ptr<TPixelGraphic> fPreviewSource;
  TPreviewSize fPreviewSize;
  std::unique_ptr<TCreateSrcPGThread> fSourceThread;
  std::unique_ptr<TCreateDestPGThread> fRun;
  bool fSourceReady = false;
  quint64 fRunId = 0;
  int fRunCount = 0;
};
