// TLoadFile: runs the pane's load on the GUI thread once the current event
// handler has returned, so a selection change finishes (and repaints) before
// the file is read. A load that is already waiting reads the latest path when
// it runs, so several requests in a row cost one load.
#pragma once

#include <QObject>
#include <functional>

class TLoadFile : public QObject {
  Q_OBJECT
 public:
  TLoadFile(std::function<void()> load, QObject* parent);

  // Queues one run of the load unless one is already waiting.
  void Start();
  bool Pending() const { return fPending; }

 private:
  void Run();

  std::function<void()> fLoad;
  bool fPending = false;
};
