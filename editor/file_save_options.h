// TfrmFileSaveOptions, "File Save Options": edits the engine-wide reader and
// writer options of JPEG, WebP, AVIF, PBM/PGM/PPM, TIFF and PNG and the
// gamma settings.
// It holds no state of its own: Run fills it from the options, shows it and,
// on OK, stores it back in a fixed order.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSlider;

class TfrmFileSaveOptions : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFileSaveOptions(QWidget* parent = nullptr);

  // Fill, show modally, store on OK. False for Cancel.
  bool Run();
  void Fill();
  // Stores the controls in order; a resolution or gamma text that does not
  // convert stops there with its message (the options before it keep their
  // new values, the later ones their old values). False then.
  bool Store();

  QRadioButton *JPEGWIntFastRB, *JPEGWIntPreciseRB, *JPEGWFloatRB;
  QRadioButton *JPEGRIntFastRB, *JPEGRIntPreciseRB, *JPEGRFloatRB;
  QSlider* tbImageQuality;
  QCheckBox* JPEGWProgressiveCB;
  QSlider *WEBPQualityTB, *AVIFQualityTB;
  QCheckBox* WEBPLosslessCB;
  QRadioButton *PXMBinaryRB, *PXMASCIIRB;
  QRadioButton *TIFFCompNoneRB, *TIFFCompPackBitsRB, *TIFFRGBRB, *TIFFCMYKRB, *TIFFBlackIsZeroRB, *TIFFWhiteIsZeroRB,
      *TIFFByteOrderIRB, *TIFFByteOrderMRB, *TIFFResNoneRB, *TIFFResInchRB, *TIFFResCentimeterRB;
  QLineEdit *TIFFResHorizNEdit, *TIFFResHorizDEdit, *TIFFResVertNEdit, *TIFFResVertDEdit;
  QCheckBox* WriteGammaCB;
  QLineEdit* ScreenGammaEdit;
  QCheckBox* GammaCorrectionOnReadCB;
};
