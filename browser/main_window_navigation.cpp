// The browser's stepping through the list, its slideshow and its keys.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>

#include "files/file_list_view.h"
#include "browser/image_pane.h"
#include "browser/main_window.h"
#include "browser/help_window.h"
#include "platform/guard.h"
#include "platform/message_box.h"

void TForm1::NextImageButtonClick() {
  const int count = SLV1->Count();
  if (count == 0) return;
  int n = 0;
  // Focusing the list makes its first row current without selecting it;
  // with nothing selected, Next starts at the first item.
  const int focused = SLV1->SelectedCount() > 0 ? SLV1->FocusedRow() : -1;
  if (focused >= 0) {
    SLV1->SetSelected(focused, false);
    n = focused + 1;
  }
  if (n > count - 1) n = 0;
  SLV1->FocusAndSelect(n);
}

void TForm1::PreviousImageButtonClick() {
  const int count = SLV1->Count();
  if (count == 0) return;
  int n = count;
  const int focused = SLV1->FocusedRow();
  if (focused >= 0) {
    SLV1->SetSelected(focused, false);
    n = focused;
  }
  n = n - 1;
  if (n < 0) n = count - 1;
  SLV1->FocusAndSelect(n);
}

void TForm1::VistamoBtnClick() {
  if (SLV1->Count() == 0) {
    VistamoBtn->setChecked(false);
    ShowMessage(QStringLiteral("You must select a directory with files to run a Vistamo"), this);
  } else {
    if (SLV1->SelectedCount() == 0) {
      SLV1->FocusAndSelect(0);
      const QString path = PathOfItem(0);
      if (FileToLoad() != path) LoadFile(path);
    }
    Timer1->setInterval(Seconds->value() * 1000);
    RightMain->SetReportEachFailureOnce(VistamoBtn->isChecked());
    if (VistamoBtn->isChecked())
      Timer1->start();
    else
      Timer1->stop();
  }
  // Bookmarks cannot be used while a slideshow runs.
  BookmarksMenu->menuAction()->setEnabled(!VistamoBtn->isChecked());
}

void TForm1::Timer1Timer() { NextImageButtonClick(); }

void TForm1::UpDown1Click() { Timer1->setInterval(Seconds->value() * 1000); }

void TForm1::ZoomInClick() { RightMain->ZoomIn(); }

void TForm1::ReloadSelected() {
  const int row = SLV1->FirstSelectedRow();
  if (row < 0) return;  // nothing selected: nothing to reload
  LoadFile(PathOfItem(row));
}

void TForm1::ZoomOutClick() { ReloadSelected(); }

void TForm1::AutoZoomClick() {
  if (AutoZoom->isChecked()) {
    RightMain->SetAutoZoom(true);
  } else {
    // Back to the natural size: the selected item again, nothing without one.
    RightMain->SetAutoZoom(false, false);
    ReloadSelected();
  }
}

void TForm1::CopyClipClick() { RightMain->CopyToClipboard(); }

bool TForm1::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers & Qt::KeypadModifier;
  switch (key) {
    case Qt::Key_Plus:
      if (!keypad) return false;
      if (ZoomIn1->isEnabled()) RunIgnoringErrors([this] { ZoomInClick(); });
      return true;
    case Qt::Key_Minus:
      if (!keypad) return false;
      if (ZoomOut1->isEnabled()) RunShowingErrors([this] { ZoomOutClick(); });
      return true;
    case Qt::Key_F5:
      RunShowingErrors([this] { RefreshListClick(); });
      return true;
    case Qt::Key_Delete:
      if (DeleteFile1->isEnabled()) RunShowingErrors([this] { DeleteClick(); });
      return true;
    case Qt::Key_F2:
      if (!IsPending(RenameFile2)) RunShowingErrors([this] { RenameClick(); });
      return true;
    case Qt::Key_F8:
      if (!IsPending(InVistamo1)) InVistamo1->trigger();
      return true;
    case Qt::Key_F1:
      RunShowingErrors([this] { Help()->ShowContents(); });
      return true;
    default:
      return false;
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  // A key travels up from the focused control when ignored; act on it once.
  QWidget* focus = focusWidget();
  if (focus ? widget != focus : widget != this) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  HandleKey(key->key(), key->modifiers());
  return false;  // the focused control still gets the key
}
