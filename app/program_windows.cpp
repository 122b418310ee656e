/*
 * Makes every window of the program and connects the browser's commands to them. The constructor
 * builds the browser first, then the shared file dialogs, then the tool windows, each handed the
 * browser or the dialogs it needs. ConnectCommands wires the editor, and then calls
 * ConnectFileTools and ConnectPictureTools for the rest. Each browser action is connected first
 * and only then passed to MakeAvailable. The macro handler is installed last, so handed-over files
 * reach the browser only once every window exists.
 */
#include "app/program_windows.h"

#include <QAction>

#include "albums/album_window.h"
#include "browser/help_window.h"
#include "browser/main_window.h"
#include "converter/converter_window.h"
#include "editor/acquire_window.h"
#include "files/folder_tree.h"
#include "filetools/file_mover.h"
#include "filetools/file_search.h"
#include "filetools/incremental_rename.h"
#include "filetools/small_file_dialogs.h"
#include "platform/message_box.h"
#include "platform/single_instance.h"
#include "thumbnails/sheet_creator.h"
#include "thumbnails/thumb_explorer.h"

// Members are built in their declaration order, which puts fBrowser before every member that reads
// fBrowser.get(); fAlbum is not made here and stays null until ConnectPictureTools.
TProgramWindows::TProgramWindows(const QStringList& parameters, TMacroChannel* channel)
    : fBrowser(std::make_unique<TForm1>(parameters)),
      fFileDialogs(std::make_unique<TSmallFileDialogs>(fBrowser.get())),
      fThumbnails(std::make_unique<TfrmThumbnails>(fBrowser.get(), fFileDialogs.get(),
                                                   [browser = fBrowser.get()] { return browser->ImageMask(); })),
      fSheetCreator(std::make_unique<TfrmThumbEdit>(fFileDialogs.get())),
      fConverter(std::make_unique<TfrmConvert>(fBrowser.get(), fFileDialogs.get(), [browser = fBrowser.get()] {
        // The lambda reads the browser's delete settings each time it is called, so the converter
        // always sees the current choice rather than the one at start.
        return TDeletePreferences{browser->DeleteMode, browser->ConfirmDeletions};
      })),
      fEditor(std::make_unique<TfrmAcquire>(fBrowser.get())) {
  ConnectCommands();
  // Files handed over while the windows were being made are shown now.
  if (channel) channel->SetMacroHandler([this](const QStringList& commands) { fBrowser->RunMacros(commands); });
}

// Defined here, where the tool window types are complete, as the unique_ptr members require;
// members go in reverse order, fEditor first and fBrowser last, with the browser taking its child
// tools with it.
TProgramWindows::~TProgramWindows() = default;

// A tool window is made here and its commands are connected to it; the
// browser's entry then comes alive (TForm1::MakeAvailable).
void TProgramWindows::ConnectCommands() {
  // The browser gets the shared dialogs before any tool command is connected.
  fBrowser->SetFileDialogs(fFileDialogs.get());

  // The editor: "Edit with Vistamo..." (F8) opens the selected file in it,
  // the toolbar button shows it with whatever it holds; Edit, "Open Vistamo
  // Editor" opens the one selected picture, or shows the editor as it is.
  auto editSelected = [this] {
    const QStringList items = fBrowser->SelectedItems();
    // With nothing selected, the command does nothing at all.
    if (items.isEmpty()) return;
    // The editor stays on top: the message goes over it.
    if (fEditor->OpenFromBrowser(items.first()) == TfrmAcquire::TOpenResult::Unreadable)
      ShowMessage(QStringLiteral("Can not edit ") + items.first(), fEditor.get());
  };
  auto showEditor = [this] {
    fEditor->show();
    if (fEditor->isMinimized()) fEditor->showNormal();
    fEditor->raise();
    fEditor->activateWindow();
  };
  // Both actions share editSelected; fEditor is the context object, so the connections end if the
  // editor is destroyed.
  for (QAction* a : {fBrowser->EditWithVistamo1, fBrowser->InVistamo1}) {
    QObject::connect(a, &QAction::triggered, fEditor.get(), editSelected);
    fBrowser->MakeAvailable(a);
  }
  QObject::connect(fBrowser->tbAcquire, &QAction::triggered, fEditor.get(), showEditor);
  fBrowser->MakeAvailable(fBrowser->tbAcquire);
  QObject::connect(fBrowser->OpenVistamoEditor1, &QAction::triggered, fEditor.get(), [this, editSelected, showEditor] {
    // Exactly one selected file opens it in the editor; none or several just bring the editor up
    // as it is.
    if (fBrowser->SelectedItems().size() == 1)
      editSelected();
    else
      showEditor();
  });
  fBrowser->MakeAvailable(fBrowser->OpenVistamoEditor1);
  QObject::connect(fEditor.get(), &TfrmAcquire::HelpRequested, fBrowser.get(),
                   [browser = fBrowser.get()](int topic) { browser->Help()->ShowTopic(topic); });
  // Ending the program asks about the editor's unsaved picture first.
  fBrowser->MayClose = [this] { return fEditor->MayDiscardChanges(); };
  ConnectFileTools();
  ConnectPictureTools();
}

namespace {

// Show, raise and activate together bring a hidden or covered tool window to the front with focus.
void Present(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

void TProgramWindows::ConnectFileTools() {
  TForm1* browser = fBrowser.get();
  // The browser is the parent and owner, so these three are plain pointers; they stay null until
  // this method runs, and the accessors dereference them.
  fMover = new TfSelectFiles(browser, fFileDialogs.get(), browser);
  fSearch = new TfSearch(browser, browser);
  fIncRename = new TfrmIncRename(browser, browser);
  for (QAction* a : {browser->MoveButton, browser->MoveFiles1}) {
    QObject::connect(a, &QAction::triggered, fMover, [this] { Present(fMover); });
    browser->MakeAvailable(a);
  }
  browser->SearchFiles1->setShortcut(QKeySequence(Qt::Key_F3));
  for (QAction* a : {browser->SearchButton, browser->SearchFiles1}) {
    QObject::connect(a, &QAction::triggered, fSearch, [this] { Present(fSearch); });
    browser->MakeAvailable(a);
  }
  QObject::connect(browser->IncrementalRename1, &QAction::triggered, fIncRename,
                   [this] { fIncRename->StartFromSelection(); });
  browser->MakeAvailable(browser->IncrementalRename1);
  // The mover's destination follows the folder tree only while the mover is visible; a hidden
  // mover keeps its last destination.
  QObject::connect(browser->STV1, &TFolderTree::FolderChanged, fMover, [this] {
    if (fMover->isVisible()) fMover->SetDestination(fBrowser->TreeFolder());
  });
  auto help = [browser](int context) { browser->Help()->ShowTopic(context); };
  QObject::connect(fMover, &TfSelectFiles::HelpRequested, browser, help);
  QObject::connect(fIncRename, &TfrmIncRename::HelpRequested, browser, help);
}

void TProgramWindows::ConnectPictureTools() {
  // The folder is read at click time, not when the connection is made.
  QObject::connect(fBrowser->tbThumbVis, &QAction::triggered, fThumbnails.get(),
                   [this] { fThumbnails->OpenOn(fBrowser->CurrentFolder()); });
  fBrowser->MakeAvailable(fBrowser->tbThumbVis);
  const auto showCreator = [this] { Present(fSheetCreator.get()); };
  QObject::connect(fBrowser->ToolButton5, &QAction::triggered, fSheetCreator.get(), showCreator);
  // The thumbnail explorer's own button also opens the sheet creator, and it is enabled only once
  // it has been connected.
  QObject::connect(fThumbnails->tbThumbVis, &QAction::triggered, fSheetCreator.get(), showCreator);
  fThumbnails->tbThumbVis->setEnabled(true);
  fBrowser->MakeAvailable(fBrowser->ToolButton5);
  const auto convert = [this] {
    const QStringList selected = fBrowser->SelectedItems();
    // Conversion needs exactly one selected file; with none or several, the user is told to click
    // on one.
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
  // The album is shown and raised but not activated, unlike the tools opened through Present.
  QObject::connect(fBrowser->tbPhotoAlbum, &QAction::triggered, fAlbum.get(), [w = fAlbum.get()] {
    w->show();
    w->raise();
  });
  fBrowser->MakeAvailable(fBrowser->tbPhotoAlbum);
}
