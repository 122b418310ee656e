// A status bar of fixed-width panels, addressed by number: text panels, a
// panel holding a widget (such as the LED) and a progress panel.
#pragma once

#include <QStatusBar>
#include <vector>

class QLabel;
class QProgressBar;

class TStatusPanels : public QStatusBar {
  Q_OBJECT
 public:
  explicit TStatusPanels(QWidget* parent = nullptr);

  // Each returns the new panel's number.
  int AddTextPanel(int width, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
  int AddWidgetPanel(int width, QWidget* content);
  int AddProgressPanel(int width);

  int PanelCount() const { return int(fPanels.size()); }
  QWidget* Panel(int index) const;
  int PanelWidth(int index) const;
  // Text of a text panel; empty (and ignored when set) for the other kinds.
  QString PanelText(int index) const;
  void SetPanelText(int index, const QString& text);
  // The progress bar of a progress panel, else null.
  QProgressBar* Progress(int index) const;

 private:
  int AddPanel(QWidget* panel, int width);
  std::vector<QWidget*> fPanels;
};
