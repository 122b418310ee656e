#include "app/program_windows.h"

#include "albums/album_window.h"
#include "browser/main_window.h"

TProgramWindows::TProgramWindows(const QStringList& parameters) : fBrowser(std::make_unique<TForm1>(parameters)) {
  ConnectCommands();
}

TProgramWindows::~TProgramWindows() = default;

// A tool window is made here and its commands are connected to it; the
// browser's entry then comes alive (TForm1::MakeAvailable).
void TProgramWindows::ConnectCommands() {
  fAlbum = std::make_unique<TfAlbum>(fBrowser.get());
  QObject::connect(fBrowser->tbPhotoAlbum, &QAction::triggered, fAlbum.get(), [w = fAlbum.get()] {
    w->show();
    w->raise();
  });
  fBrowser->MakeAvailable(fBrowser->tbPhotoAlbum);
}
