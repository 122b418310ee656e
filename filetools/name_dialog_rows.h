// The layout that "Rename File" and "Add New Folder" share: a caption with a
// shown value, a caption with an edit, OK and Cancel below, fixed size.
#pragma once

#include <QString>

class QDialog;
class QLabel;
class QLineEdit;

struct TNameDialogRows {
  QLabel* value = nullptr;
  QLineEdit* edit = nullptr;
};

// Lays out `dialog`; the value label and the edit get the object names given.
TNameDialogRows LayOutNameDialog(QDialog* dialog, const QString& valueCaption, const char* valueName,
                                 const QString& editCaption, const char* editName);
