// "ThumbVis Options": the contact sheet's layout and look on four pages.
// The values live while the program runs; nothing is stored.
#pragma once

#include <QWidget>

#include "thumbcore/sheet_render.h"

class QCheckBox;
class QFontComboBox;
class QLineEdit;
class QSlider;
class QSpinBox;
class TColourButton;

// The "Size" field's rule: a whole number from 30 to 900.
bool ValidSheetCellSize(const QString& text);
inline const QString kInvalidSheetSize = QStringLiteral("Invalid value. Enter a value between 30 and 900");

class TfrmThumbVisOptions : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmThumbVisOptions(QWidget* parent = nullptr);
  // The options as the fields say now.
  TSheetOptions Options() const;
  // Checks "Size" as when the field is left: an invalid value is reported,
  // the field goes back to "96" and keeps the focus. False then.
  bool CheckSize();

  QLineEdit* eSize = nullptr;
  QSpinBox* udCols = nullptr;
  QSpinBox* udHSpace = nullptr;
  QSpinBox* udVSpace = nullptr;
  TColourButton* cbtnBGColor = nullptr;
  TColourButton* cbtnFontColor = nullptr;
  QCheckBox* cbIncFileNames = nullptr;
  QCheckBox* cbAutoSharpen = nullptr;
  QSlider* tbSharpeningFactor = nullptr;
  QCheckBox* cbUseBGImage = nullptr;
  QLineEdit* eBGImage = nullptr;
  QCheckBox* cbAddBorder = nullptr;
  TColourButton* cbtnBorderColor = nullptr;
  QCheckBox* cbDropShadow = nullptr;
  QCheckBox* cbBevel = nullptr;
  QCheckBox* cbTitle = nullptr;
  QFontComboBox* fcbTitle = nullptr;
  TColourButton* cbtnTitleColor = nullptr;
  QSpinBox* udTitleSize = nullptr;
  QLineEdit* eTitle = nullptr;
  QCheckBox* cbFooter = nullptr;
  QFontComboBox* fcbFooter = nullptr;
  TColourButton* cbtnFooterColor = nullptr;
  QSpinBox* udFooterSize = nullptr;
  QLineEdit* eFooter = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PickBackground();
};
