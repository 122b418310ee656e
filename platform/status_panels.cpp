/*
 * Builds a status bar from fixed-width panels, each numbered by its index in fPanels in the order
 * it was added. Each Add method creates its widget with the bar as parent and passes it through
 * AddPanel, which fixes the width, adds it to the bar and records it. Every lookup by number goes
 * through Panel, which gives null out of range. The typed accessors use qobject_cast, so asking a
 * panel of the wrong kind gives empty text, null, or a set that is ignored.
 */
#include "platform/status_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

TStatusPanels::TStatusPanels(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(true); }

int TStatusPanels::AddPanel(QWidget* panel, int width) {
  // A fixed width sets both the minimum and the maximum width, which is why PanelWidth reads
  // minimumWidth.
  panel->setFixedWidth(width);
  addWidget(panel);
  fPanels.push_back(panel);
  // The number is the new count minus one: the first panel is 0.
  return int(fPanels.size()) - 1;
}

int TStatusPanels::AddTextPanel(int width, Qt::Alignment alignment) {
  auto* label = new QLabel(this);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  label->setAlignment(alignment);
  // Plain text, so any markup in a panel's text is shown as written.
  label->setTextFormat(Qt::PlainText);
  return AddPanel(label, width);
}

int TStatusPanels::AddWidgetPanel(int width, QWidget* content) {
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Sunken);
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(1, 1, 1, 1);
  // The content sits centred with no stretch, one pixel inside the sunken frame.
  layout->addWidget(content, 0, Qt::AlignCenter);
  return AddPanel(frame, width);
}

int TStatusPanels::AddProgressPanel(int width) {
  auto* bar = new QProgressBar(this);
  bar->setTextVisible(false);
  // The bar runs from 0 to 100 and starts empty.
  bar->setRange(0, 100);
  bar->setValue(0);
  return AddPanel(bar, width);
}

QWidget* TStatusPanels::Panel(int index) const {
  // Negative or too large numbers give null, and every accessor below relies on this.
  return index >= 0 && index < PanelCount() ? fPanels[std::size_t(index)] : nullptr;
}

int TStatusPanels::PanelWidth(int index) const {
  QWidget* panel = Panel(index);
  return panel ? panel->minimumWidth() : 0;
}

QString TStatusPanels::PanelText(int index) const {
  // A widget panel is a QFrame, not a QLabel, so the cast fails and the text is empty.
  auto* label = qobject_cast<QLabel*>(Panel(index));
  return label ? label->text() : QString();
}

void TStatusPanels::SetPanelText(int index, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(Panel(index))) label->setText(text);
}

QProgressBar* TStatusPanels::Progress(int index) const { return qobject_cast<QProgressBar*>(Panel(index)); }
