// A worker that is asked to stop rather than killed: its body looks at
// Terminated() and ends early. Each subclass stops and waits for itself in
// its own destructor, before its members go.
#pragma once

#include <QThread>
#include <atomic>

class TStoppableThread : public QThread {
 public:
  using QThread::QThread;

  void Terminate() { fTerminated = true; }
  bool Terminated() const { return fTerminated; }
  void TerminateAndWait() {
    Terminate();
    wait();
  }

 private:
  std::atomic<bool> fTerminated{false};
};
