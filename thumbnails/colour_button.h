// A button showing a colour; clicking it picks another (the desktop's
// colour dialog).
#pragma once

#include <QToolButton>

#include "engine/pg_types.h"

class TColourButton : public QToolButton {
  Q_OBJECT
 public:
  TColourButton(const QString& caption, TRGB colour, QWidget* parent = nullptr);
  TRGB Colour() const { return fColour; }
  void SetColour(TRGB colour);

 private:
  TRGB fColour;
};
