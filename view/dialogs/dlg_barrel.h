// TfrmBarrel: radial adjustment (barrel or pincushion correction) of the
// editor's picture. The left view shows the original, the right one the
// result of the last "Apply" with the four coefficients of the edits, which
// are kept in the settings between runs of the program. The adjustment runs
// on a worker with its progress in the status bar; a new Apply, a dropped
// file or closing the dialog stops a run under way. The worker reads the left
// view's picture, so whoever changes that picture stops the run first.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

#include "view/dialogs/dlg_picture_job.h"

class QComboBox;
class QLineEdit;
class QMimeData;
class QPushButton;
class TPGImage;
class TStatusPanels;

struct TRadialCoefficients {
  double outer = -0.02, middle = 0, inner = 0, scaling = 1;
};

// The four coefficients from the edits' texts (decimal numbers with a point);
// false when any is not a finite number.
bool ParseRadialCoefficients(const QString& outer, const QString& middle, const QString& inner,
                             const QString& scaling, TRadialCoefficients* k);

class TfrmBarrel : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpTopic = 590;

  // Reads the coefficients from the settings.
  explicit TfrmBarrel(QWidget* parent = nullptr);
  // Writes the four edit texts to the settings.
  ~TfrmBarrel() override;

  // The editor puts a copy of its picture into the left view and, after OK,
  // takes the right view's picture if there is one.
  TPGImage* PGImage1() const { return fPGImage1; }
  TPGImage* PGImage2() const { return fPGImage2; }
  QLineEdit* eA() const { return fEdits[0]; }
  QLineEdit* eB() const { return fEdits[1]; }
  QLineEdit* eC() const { return fEdits[2]; }
  QLineEdit* eD() const { return fEdits[3]; }
  QComboBox* ComboBox1() const { return fView; }
  QPushButton* btnSmBarrel() const { return fApply; }
  TStatusPanels* SB1() const { return fStatus; }
  bool Running() const { return fRun != nullptr; }
  // Stops the run under way (its result never shows).
  void StopRun();

  // A drop from one of the program's file lists: whether the drag came from
  // one, and the full paths of its selected items. The editor installs the
  // browser's reading of its lists; without it no drop is taken.
  struct TListDrop {
    bool fromList = false;
    QStringList paths;
  };
  std::function<TListDrop(const QMimeData*)> ReadListDrop;
  // Whether the editor opens a file of this type.
  std::function<bool(const QString& path)> AcceptsFile;

  // The "Apply" button: checks the coefficients and starts the adjustment.
  void Apply();
  // Loads a dropped file into the left view, or says why it cannot.
  void DropFile(const QMimeData* mime);

 signals:
  void HelpRequested(int topic);
  // A run ended and its result is in the right view.
  void Applied();

 public slots:
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ViewChanged(int index);
  void RunProgress(quint64 runId, int percent);
  void RunFinished(quint64 runId);

  QLineEdit* fEdits[4] = {};
  QComboBox* fView = nullptr;
  TPGImage* fPGImage1 = nullptr;
  TPGImage* fPGImage2 = nullptr;
  QPushButton* fApply = nullptr;
  TStatusPanels* fStatus = nullptr;
  std::unique_ptr<TPictureJobThread> fRun;
  quint64 fRunId = 0;
};
