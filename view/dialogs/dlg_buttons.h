// The OK and Cancel buttons every dialog of this folder ends with.
#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

struct TOkCancelButtons {
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
};

// Adds "OK" (the default button, accepts) and "Cancel" (rejects, as Esc
// does) with the engine's texts to `row`.
TOkCancelButtons AddOkCancelButtons(QDialog& dialog, QBoxLayout& row);
