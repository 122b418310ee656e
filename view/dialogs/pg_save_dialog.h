// TPGSaveDialog: the file dialog for saving pictures, with the open dialog's
// preview. Its types come from the engine's writer list; the name's extension
// follows the chosen type, and a name without one gets the type's.
#pragma once

#include "view/dialogs/pg_open_dialog.h"

class TPGSaveDialog : public TPGOpenDialog {
  Q_OBJECT
 public:
  explicit TPGSaveDialog(QWidget* parent = nullptr);

  bool Execute() override;

 private:
  // The user picked another type: the name box and the default extension follow.
  void TypeChanged();
  void FollowType();
};
