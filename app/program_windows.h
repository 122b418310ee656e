// Every window of the program, made once at start and wired here: the
// browser first, then the tool windows, each given the browser through
// TBrowserLink, and each browser command connected to the window it opens.
#pragma once

#include <QStringList>
#include <memory>

class TForm1;
class TMacroChannel;
class TSmallFileDialogs;
class TfrmConvert;
class TfAlbum;
class TfrmThumbEdit;
class TfrmThumbnails;

class TProgramWindows {
 public:
  // `parameters`: the command-line arguments after the program name.
  // `channel`: where other Vistamo starts hand over files (may be null).
  explicit TProgramWindows(const QStringList& parameters, TMacroChannel* channel = nullptr);
  ~TProgramWindows();
  TProgramWindows(const TProgramWindows&) = delete;
  TProgramWindows& operator=(const TProgramWindows&) = delete;

  TForm1& Browser() const { return *fBrowser; }
  TfrmThumbnails& Thumbnails() const { return *fThumbnails; }

 private:
  void ConnectCommands();

  std::unique_ptr<TForm1> fBrowser;
  std::unique_ptr<TSmallFileDialogs> fFileDialogs;
  std::unique_ptr<TfAlbum> fAlbum;
  std::unique_ptr<TfrmThumbnails> fThumbnails;
  std::unique_ptr<TfrmThumbEdit> fSheetCreator;
  std::unique_ptr<TfrmConvert> fConverter;
};
