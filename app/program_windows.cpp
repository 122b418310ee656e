#include "app/program_windows.h"

#include <QAction>

#include "albums/album_window.h"
#include "browser/main_window.h"
#include "converter/converter_window.h"
#include "filetools/small_file_dialogs.h"
#include "platform/message_box.h"
#include "platform/single_instance.h"
#include "thumbnails/sheet_creator.h"
#include "thumbnails/thumb_explorer.h"

TProgramWindows::TProgramWindows(const QStringList& parameters, TMacroChannel* channel)
    : fBrowser(std::make_unique<TForm1>(parameters)),
      fFileDialogs(std::make_unique<TSmallFileDialogs>(fBrowser.get())),
      fThumbnails(std::make_unique<TfrmThumbnails>(fBrowser.get(), fFileDialogs.get(),
                                                   [browser = fBrowser.get()] { return browser->ImageMask(); })),
      fSheetCreator(std::make_unique<TfrmThumbEdit>(fFileDialogs.get())),
      fConverter(std::make_unique<TfrmConvert>(fBrowser.get(), fFileDialogs.get(), [browser = fBrowser.get()] {
        return TDeletePreferences{browser->DeleteMode, browser->ConfirmDeletions};
      })) {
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
  const auto showCreator = [this] {
    fSheetCreator->show();
    fSheetCreator->raise();
    fSheetCreator->activateWindow();
  };
  QObject::connect(fBrowser->ToolButton5, &QAction::triggered, fSheetCreator.get(), showCreator);
  QObject::connect(fThumbnails->tbThumbVis, &QAction::triggered, fSheetCreator.get(), showCreator);
  fThumbnails->tbThumbVis->setEnabled(true);
  fBrowser->MakeAvailable(fBrowser->ToolButton5);
  const auto convert = [this] {
    const QStringList selected = fBrowser->SelectedItems();
    if (selected.size() != 1) {
      ShowMessage(QStringLiteral("Click on an image filename first"), fBrowser.get());
      return;
    }
    fConverter->OpenOn(selected.front());
  };
  for (QAction* a : {fBrowser->ToolButton1, fBrowser->ConvertWithVisConverter1}) {
    QObject::connect(a, &QAction::triggered, fConverter.get(), convert);
    fBrowser->MakeAvailable(a);
  }
  fAlbum = std::make_unique<TfAlbum>(fBrowser.get());
  QObject::connect(fBrowser->tbPhotoAlbum, &QAction::triggered, fAlbum.get(), [w = fAlbum.get()] {
    w->show();
    w->raise();
  });
  fBrowser->MakeAvailable(fBrowser->tbPhotoAlbum);
}
