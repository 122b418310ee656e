// Every window of the program, made once at start and wired here: the
// browser first, then the tool windows, each given the browser through
// TBrowserLink, and each browser command connected to the window it opens.
#pragma once

#include <QStringList>
#include <memory>

class TForm1;
class TfAlbum;

class TProgramWindows {
 public:
  // `parameters`: the command-line arguments after the program name.
  explicit TProgramWindows(const QStringList& parameters);
  ~TProgramWindows();
  TProgramWindows(const TProgramWindows&) = delete;
  TProgramWindows& operator=(const TProgramWindows&) = delete;

  TForm1& Browser() const { return *fBrowser; }

 private:
  void ConnectCommands();

  std::unique_ptr<TForm1> fBrowser;
  std::unique_ptr<TfAlbum> fAlbum;
};
