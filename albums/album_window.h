// The album maker: an ordered list of pictures, each with a caption and a
// quarter-turn rotation, saved as an album file and printed in frames
// through the print preview.
#pragma once

#include <QMainWindow>
#include <QPrinter>
#include <vector>

#include "albumcore/album_file.h"
#include "albums/frame_setup.h"

class QTreeWidget;
class QTreeWidgetItem;
class QProgressBar;
class TStatusPanels;
class TBrowserLink;
class TfrmPubWizard;

class TfAlbum : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfAlbum(TBrowserLink* browser = nullptr, QWidget* parent = nullptr);
  ~TfAlbum() override;

  QTreeWidget* List() const { return fList; }
  std::vector<TAlbumEntry> Entries() const;
  void AddFiles(const QStringList& paths);
  // The browser's folder, every picture of it in name order.
  void ImportDirectory();

  void NewAlbum();
  // Reads the album; on a failure part-way the entries read so far stay but
  // the album has no file name, so Save cannot replace the file with them.
  bool OpenAlbum(const QString& path);
  // Writes the album (atomically); false with a message when there are no
  // entries or the file cannot be written.
  bool SaveAlbumTo(const QString& path);
  QString AlbumFileName() const { return fFileName; }

  void RotateSelected(int quarterTurns);
  void MoveSelected(int delta);
  void DeleteSelected();
  void EditCaption();

  TFrameSetup& Setup() { return fSetup; }
  TAlbumPrintSettings PrintSettings() const;
  QPrinter& Printer() { return fPrinter; }
  // Draws the album on `printer` with the progress bar and ESC.
  TAlbumPrintResult PrintTo(QPrinter& printer);
  void Preview();
  void ContactSheet();
  // The web publishing wizard on the album (made on first use).
  TfrmPubWizard& Wizard();
  QString StatusText() const;
  QString CountText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddEntry(const TAlbumEntry& entry);
  void ShowEntry(QTreeWidgetItem* item, const TAlbumEntry& entry);
  void UpdateCount();
  void Save();
  void SaveAs();
  void Open();
  void ShowFrameSetup();

  TBrowserLink* fBrowser;
  QTreeWidget* fList;
  QProgressBar* fProgress;
  TStatusPanels* fStatus;
  QPrinter fPrinter;
  TFrameSetup fSetup;
  TAlbumFont fFont;
  QString fFileName = QStringLiteral("*.alb");
  QString fFolder;
  bool fRunning = false;
  TfrmPubWizard* fWizard = nullptr;
};
