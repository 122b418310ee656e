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
class TfrmAcquire;
class TfSearch;
class TfSelectFiles;
class TfrmIncRename;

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
  TfrmAcquire& Editor() const { return *fEditor; }
  TfSelectFiles& Mover() const { return *fMover; }
  TfSearch& Search() const { return *fSearch; }
  TfrmIncRename& IncRename() const { return *fIncRename; }

 private:
  void ConnectCommands();
  // The thumbnail explorer, the sheet creator and the converter.
  void ConnectPictureTools();
  void ConnectFileTools();

  std::unique_ptr<TForm1> fBrowser;
  std::unique_ptr<TSmallFileDialogs> fFileDialogs;
  std::unique_ptr<TfAlbum> fAlbum;
  std::unique_ptr<TfrmThumbnails> fThumbnails;
  std::unique_ptr<TfrmThumbEdit> fSheetCreator;
  std::unique_ptr<TfrmConvert> fConverter;
  std::unique_ptr<TfrmAcquire> fEditor;
  // Children of the browser, which deletes them.
  TfSelectFiles* fMover = nullptr;
  TfSearch* fSearch = nullptr;
  TfrmIncRename* fIncRename = nullptr;
};
