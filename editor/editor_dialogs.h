// The editor's small dialogs: rotation by an angle, border options, colour
// resolution and resize. Each is made once with the editor and keeps its
// last entries; the editor reads the controls after OK.
#pragma once

#include <QColor>
#include <QDialog>

#include "editor/image_ops.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// An edit that takes only the digits 0-9.
QLineEdit* NewDigitsEdit(const QString& text, QWidget* parent);

class TfRotate : public QDialog {
  Q_OBJECT
 public:
  explicit TfRotate(QWidget* parent = nullptr);
  QLineEdit* eAngle = nullptr;
  QRadioButton* rbClockwise = nullptr;
  QRadioButton* rbCounterClockwise = nullptr;
  QPushButton* OK = nullptr;
};

class TfrmBorder : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmBorder(QWidget* parent = nullptr);
  QRadioButton* rbRectangle = nullptr;
  QRadioButton* rbEllipse = nullptr;
  QLineEdit* eWidth = nullptr;
  QPushButton* pColor = nullptr;
  QPushButton* OK = nullptr;
  QColor Color() const { return fColor; }
  void SetColor(const QColor& c);

 private:
  QColor fColor = Qt::white;
};

class TfrmResize : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmResize(QWidget* parent = nullptr);
  // Shows the old size in the labels and both edits.
  void SetOldSize(int width, int height);
  QLabel* lOldWidth = nullptr;
  QLabel* lOldHeight = nullptr;
  QLineEdit* eNewWidth = nullptr;
  QLineEdit* eNewHeight = nullptr;
  QCheckBox* cbMaintainRatio = nullptr;
  QPushButton* OK = nullptr;
  // Leaving an edit: the other side follows when proportions are kept.
  void WidthLeft();
  void HeightLeft();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int fOldWidth = 0, fOldHeight = 0;
};

class TfrmColorRez : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmColorRez(QWidget* parent = nullptr);
  // What the checked controls ask for (counts as typed; OK keeps them valid).
  TColorRezChoice Choice() const;

  QRadioButton *BC1RB, *BC1BlackWhiteRB, *BC1OptimizedRB;
  QRadioButton *BC4RB, *BC4Gray4RB, *BC4GraySys4RB, *BC4Gray16RB, *BC4Sys16RB, *BC4OptimizedRB;
  QRadioButton *BC8RB, *BC8Gray236RB, *BC8Gray256RB, *BC8Special125RB, *BC8Special216RB, *BC8Special252RB,
      *BC8OptimizedRB;
  QRadioButton* BC24RB;
  QLineEdit *BC4ColorsEdit, *BC8ColorsEdit;
  QCheckBox *BC8OptimizedIncludeSys16CB, *DitheringCB, *RGBWeightingCB;
  QPushButton* OK = nullptr;

 private:
  void CountsChanged();
};
