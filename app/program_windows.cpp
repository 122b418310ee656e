#include "app/program_windows.h"

#include "albums/album_window.h"
#include "browser/main_window.h"
#include "filetools/small_file_dialogs.h"
#include "platform/single_instance.h"

TProgramWindows::TProgramWindows(const QStringList& parameters, TMacroChannel* channel)
    : fBrowser(std::make_unique<TForm1>(parameters)),
      fFileDialogs(std::make_unique<TSmallFileDialogs>(fBrowser.get())) {
  ConnectCommands();
  // Files handed over while the windows were being made are shown now.
  if (channel) channel->SetMacroHandler([this](const QStringList& commands) { fBrowser->RunMacros(commands); });
}

TProgramWindows::~TProgramWindows() = default;

// A tool window is made here and its commands are connected to it; the
// browser's entry then comes alive (TForm1::MakeAvailable).
void TProgramWindows::ConnectCommands() {
  fBrowser->SetFileDialogs(fFileDialogs.get());
  fAlbum = std::make_unique<TfAlbum>(fBrowser.get());
  QObject::connect(fBrowser->tbPhotoAlbum, &QAction::triggered, fAlbum.get(), [w = fAlbum.get()] {
    w->show();
    w->raise();
  });
  fBrowser->MakeAvailable(fBrowser->tbPhotoAlbum);
}
