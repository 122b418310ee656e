#include "app/program_windows.h"

#include <QAction>

#include "browser/main_window.h"
#include "filetools/small_file_dialogs.h"
#include "platform/single_instance.h"
#include "thumbnails/thumb_explorer.h"

TProgramWindows::TProgramWindows(const QStringList& parameters, TMacroChannel* channel)
    : fBrowser(std::make_unique<TForm1>(parameters)),
      fFileDialogs(std::make_unique<TSmallFileDialogs>(fBrowser.get())),
      fThumbnails(std::make_unique<TfrmThumbnails>(fBrowser.get(), fFileDialogs.get(),
                                                   [browser = fBrowser.get()] { return browser->ImageMask(); })) {
  ConnectCommands();
  // Files handed over while the windows were being made are shown now.
  if (channel) channel->SetMacroHandler([this](const QStringList& commands) { fBrowser->RunMacros(commands); });
}

TProgramWindows::~TProgramWindows() = default;

// A tool window is made here and its commands are connected to it; the
// browser's entry then comes alive (TForm1::MakeAvailable).
void TProgramWindows::ConnectCommands() {
  fBrowser->SetFileDialogs(fFileDialogs.get());
  QObject::connect(fBrowser->tbThumbVis, &QAction::triggered, fThumbnails.get(),
                   [this] { fThumbnails->OpenOn(fBrowser->CurrentFolder()); });
  fBrowser->MakeAvailable(fBrowser->tbThumbVis);
}
