/*
 * Builds the editor's rotate, border, resize and colour resolution dialogs in code. Each has an OK
 * and a Cancel button at the bottom and exposes its controls as public members. The caller reads
 * those controls after the dialog closes. Two dialogs react while they are open. The resize dialog
 * recomputes one side when the other edit loses focus. The colour resolution dialog links each sub
 * option to its bit depth and enables OK only while both colour counts are in range.
 */
#include "editor/editor_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "editor/editor_rules.h"
#include "view/dialogs/dlg_buttons.h"

// The edit may still be empty, because the pattern also matches no digits at all. Readers of the
// text must handle a failed conversion.
QLineEdit* NewDigitsEdit(const QString& text, QWidget* parent) {
  auto* edit = new QLineEdit(text, parent);
  // The validator is parented to the edit, so it is deleted with the edit. It rejects signs,
  // spaces and decimal points while typing.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  return edit;
}

namespace {
// Appends a right-aligned row of OK and Cancel to the dialog's layout and returns OK. Callers keep
// that button, and the colour resolution dialog later enables or disables it.
QPushButton* EndWithButtons(QDialog& dialog, QVBoxLayout& layout) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  const TOkCancelButtons buttons = AddOkCancelButtons(dialog, *row);
  layout.addLayout(row);
  return buttons.ok;
}
}  // namespace

TfRotate::TfRotate(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Rotate Degrees"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Angle:"), this));
  // Digits only, so the angle is never negative or fractional. The direction comes from the two
  // radio buttons below.
  eAngle = NewDigitsEdit(QStringLiteral("0"), this);
  row->addWidget(eAngle);
  layout->addLayout(row);
  // Both buttons have this dialog as parent, so auto-exclusivity lets only one of them be checked.
  rbClockwise = new QRadioButton(QStringLiteral("Clockwise"), this);
  rbCounterClockwise = new QRadioButton(QStringLiteral("Counter Clockwise"), this);
  rbClockwise->setChecked(true);
  layout->addWidget(rbClockwise);
  layout->addWidget(rbCounterClockwise);
  OK = EndWithButtons(*this, *layout);
}

TfrmBorder::TfrmBorder(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Border Options"));
  auto* layout = new QVBoxLayout(this);
  auto* shape = new QGroupBox(QStringLiteral(" Shape "), this);
  auto* shapeLayout = new QVBoxLayout(shape);
  rbRectangle = new QRadioButton(QStringLiteral("Rectangle"), shape);
  rbEllipse = new QRadioButton(QStringLiteral("Ellipse"), shape);
  rbRectangle->setChecked(true);
  shapeLayout->addWidget(rbRectangle);
  shapeLayout->addWidget(rbEllipse);
  layout->addWidget(shape);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Width (pixels)"), this), 0, 0);
  eWidth = NewDigitsEdit(QStringLiteral("20"), this);
  grid->addWidget(eWidth, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Color"), this), 1, 0);
  pColor = new QPushButton(this);
  pColor->setFixedSize(40, 20);
  grid->addWidget(pColor, 1, 1);
  layout->addLayout(grid);
  // Called once here so the colour button shows the starting white before the user picks anything.
  SetColor(Qt::white);
  connect(pColor, &QPushButton::clicked, this, [this] {
    // A cancelled colour dialog returns an invalid colour, and then the previous colour is kept.
    const QColor c = QColorDialog::getColor(fColor, this);
    if (c.isValid()) SetColor(c);
  });
  OK = EndWithButtons(*this, *layout);
}

void TfrmBorder::SetColor(const QColor& c) {
  fColor = c;
  pColor->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
}

TfrmResize::TfrmResize(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Resize"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto bold = [this](const QString& text) {
    auto* label = new QLabel(text, this);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
  };
  grid->addWidget(bold(QStringLiteral("Original Size")), 0, 1);
  grid->addWidget(bold(QStringLiteral("New Size")), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Width:"), this), 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("Height:"), this), 2, 0);
  lOldWidth = new QLabel(this);
  lOldHeight = new QLabel(this);
  grid->addWidget(lOldWidth, 1, 1);
  grid->addWidget(lOldHeight, 2, 1);
  eNewWidth = NewDigitsEdit(QString(), this);
  eNewHeight = NewDigitsEdit(QString(), this);
  grid->addWidget(eNewWidth, 1, 2);
  grid->addWidget(eNewHeight, 2, 2);
  layout->addLayout(grid);
  cbMaintainRatio = new QCheckBox(QStringLiteral("Constrain Proportions"), this);
  cbMaintainRatio->setChecked(true);
  layout->addWidget(cbMaintainRatio);
  // The dialog watches focus changes of both edits through eventFilter below. Leaving an edit then
  // updates the other one.
  eNewWidth->installEventFilter(this);
  eNewHeight->installEventFilter(this);
  OK = EndWithButtons(*this, *layout);
}

// The old size is stored here for ConstrainedSide. Until this is called, both old sides are 0 and
// the computed side stays 0.
void TfrmResize::SetOldSize(int width, int height) {
  fOldWidth = width;
  fOldHeight = height;
  lOldWidth->setText(QString::number(width));
  lOldHeight->setText(QString::number(height));
  eNewWidth->setText(QString::number(width));
  eNewHeight->setText(QString::number(height));
}

// With "Constrain Proportions" checked and an old size of 400 x 200, a width of 300 puts 150 in
// the height edit.
void TfrmResize::WidthLeft() {
  bool ok = false;
  // An empty edit fails to convert, and then the height is left as it is.
  const int w = eNewWidth->text().toInt(&ok);
  if (ok && cbMaintainRatio->isChecked())
    eNewHeight->setText(QString::number(ConstrainedSide(w, fOldWidth, fOldHeight)));
}

void TfrmResize::HeightLeft() {
  bool ok = false;
  const int h = eNewHeight->text().toInt(&ok);
  if (ok && cbMaintainRatio->isChecked())
    eNewWidth->setText(QString::number(ConstrainedSide(h, fOldHeight, fOldWidth)));
}

// Setting the other edit's text does not move focus, so one side updating the other cannot start a
// loop.
bool TfrmResize::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == eNewWidth) WidthLeft();
    if (watched == eNewHeight) HeightLeft();
  }
  // The event is always passed on, so the edits still lose focus normally.
  return QDialog::eventFilter(watched, event);
}

TfrmColorRez::TfrmColorRez(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Color Resolution"));
  resize(205, 524);
  auto* layout = new QVBoxLayout(this);
  // Exclusive group of the four bit-depth buttons. Only one depth can be chosen at a time.
  auto* mains = new QButtonGroup(this);
  // The main button is created without a parent and is moved into its own group box here.
  auto panel = [&](QRadioButton* main) {
    auto* box = new QGroupBox(this);
    auto* boxLayout = new QVBoxLayout(box);
    main->setParent(box);
    boxLayout->addWidget(main);
    mains->addButton(main);
    layout->addWidget(box);
    return boxLayout;
  };
  // Each depth has its own button group for its sub options. A sub choice in one panel therefore
  // does not clear the choice in another panel.
  auto sub = [&](QVBoxLayout* boxLayout, QRadioButton* main, const QString& text, QButtonGroup* group) {
    auto* rb = new QRadioButton(text, this);
    boxLayout->addWidget(rb);
    group->addButton(rb);
    // Choosing a sub option also checks its depth button, so the chosen palette always belongs to
    // the chosen depth.
    connect(rb, &QRadioButton::clicked, main, [main] { main->setChecked(true); });
    return rb;
  };
  // The count edits have no digit validator. Their text is checked by CountsChanged instead.
  auto countEdit = [&](QVBoxLayout* boxLayout, const QString& text, const QString& label) {
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(text, this);
    edit->setMaximumWidth(50);
    row->addWidget(edit);
    row->addWidget(new QLabel(label, this));
    boxLayout->addLayout(row);
    return edit;
  };

  BC1RB = new QRadioButton(QStringLiteral("1 bit per pixel (max. 2 colors)"));
  auto* l1 = panel(BC1RB);
  auto* g1 = new QButtonGroup(this);
  BC1BlackWhiteRB = sub(l1, BC1RB, QStringLiteral("Black&&White"), g1);  // shows one ampersand
  BC1OptimizedRB = sub(l1, BC1RB, QStringLiteral("Optimized"), g1);
  BC1BlackWhiteRB->setChecked(true);

  BC4RB = new QRadioButton(QStringLiteral("4 bits per pixel (max 16 colors)"));
  auto* l4 = panel(BC4RB);
  auto* g4 = new QButtonGroup(this);
  BC4Gray4RB = sub(l4, BC4RB, QStringLiteral("Grayscale 4"), g4);
  BC4GraySys4RB = sub(l4, BC4RB, QStringLiteral("Grayscale 4 (system)"), g4);
  BC4Gray16RB = sub(l4, BC4RB, QStringLiteral("Grayscale 16"), g4);
  BC4Sys16RB = sub(l4, BC4RB, QStringLiteral("System 16"), g4);
  BC4OptimizedRB = sub(l4, BC4RB, QStringLiteral("Optimized"), g4);
  BC4ColorsEdit = countEdit(l4, QStringLiteral("16"), QStringLiteral("Colors (2...16)"));
  BC4Sys16RB->setChecked(true);

  BC8RB = new QRadioButton(QStringLiteral("8 bits per pixel (max 256 colors)"));
  auto* l8 = panel(BC8RB);
  auto* g8 = new QButtonGroup(this);
  BC8Gray236RB = sub(l8, BC8RB, QStringLiteral("Grayscale 236"), g8);
  BC8Gray256RB = sub(l8, BC8RB, QStringLiteral("Grayscale 256"), g8);
  BC8Special125RB = sub(l8, BC8RB, QStringLiteral("Special 125"), g8);
  BC8Special216RB = sub(l8, BC8RB, QStringLiteral("Special 216"), g8);
  BC8Special252RB = sub(l8, BC8RB, QStringLiteral("Special 252"), g8);
  BC8OptimizedRB = sub(l8, BC8RB, QStringLiteral("Optimized"), g8);
  BC8ColorsEdit = countEdit(l8, QStringLiteral("252"), QStringLiteral("Colors (2...256)"));
  BC8OptimizedIncludeSys16CB = new QCheckBox(QStringLiteral("Include 16 system colors"), this);
  BC8OptimizedIncludeSys16CB->setChecked(true);
  l8->addWidget(BC8OptimizedIncludeSys16CB);
  BC8OptimizedRB->setChecked(true);

  BC24RB = new QRadioButton(QStringLiteral("24 bits per pixel (true-color)"));
  panel(BC24RB);
  // Checked last in the exclusive group, so the dialog opens with 24 bit chosen. The sub defaults
  // set above only take effect once their depth is picked.
  BC24RB->setChecked(true);

  DitheringCB = new QCheckBox(QStringLiteral("Dithering"), this);
  RGBWeightingCB = new QCheckBox(QStringLiteral("RGB weighting"), this);
  DitheringCB->setChecked(true);
  RGBWeightingCB->setChecked(true);
  layout->addWidget(DitheringCB);
  layout->addWidget(RGBWeightingCB);
  OK = EndWithButtons(*this, *layout);

  // textEdited fires only for typing by the user. Typing a count selects Optimized and its depth,
  // and setText does not do this.
  connect(BC4ColorsEdit, &QLineEdit::textEdited, this, [this] {
    BC4OptimizedRB->setChecked(true);
    BC4RB->setChecked(true);
  });
  connect(BC8ColorsEdit, &QLineEdit::textEdited, this, [this] {
    BC8OptimizedRB->setChecked(true);
    BC8RB->setChecked(true);
  });
  // textChanged also fires for text set in code. OK therefore follows the validity of both counts,
  // whichever way they changed.
  connect(BC4ColorsEdit, &QLineEdit::textChanged, this, &TfrmColorRez::CountsChanged);
  connect(BC8ColorsEdit, &QLineEdit::textChanged, this, &TfrmColorRez::CountsChanged);
  connect(BC8OptimizedIncludeSys16CB, &QCheckBox::clicked, this, [this] {
    BC8OptimizedRB->setChecked(true);
    BC8RB->setChecked(true);
  });
}

void TfrmColorRez::CountsChanged() { OK->setEnabled(ColorCountsValid(BC4ColorsEdit->text(), BC8ColorsEdit->text())); }

TColorRezChoice TfrmColorRez::Choice() const {
  TColorRezChoice c;
  c.dither = DitheringCB->isChecked();
  c.rgbWeighting = RGBWeightingCB->isChecked();
  // Returns the identifier of the first checked button in the table, or pNone when none of them is
  // checked. The Optimized buttons are not in any table, so choosing Optimized yields pNone.
  auto pick = [](std::initializer_list<std::pair<QRadioButton*, TPaletteIdent>> table) {
    for (const auto& [rb, ident] : table)
      if (rb->isChecked()) return ident;
    return pNone;
  };
  // When no branch matches, 24 bit is chosen and only the dither and weighting flags are set.
  if (BC1RB->isChecked()) {
    c.resolution = cr1Bit;
    c.palette = pick({{BC1BlackWhiteRB, pBlackWhite}});
    c.count = 2;
  } else if (BC4RB->isChecked()) {
    c.resolution = cr4Bit;
    c.palette = pick({{BC4Gray4RB, pGray4}, {BC4GraySys4RB, pSysGray4}, {BC4Gray16RB, pGray16}, {BC4Sys16RB, pSys16}});
    // Text that is not an integer converts to 0.
    c.count = BC4ColorsEdit->text().trimmed().toInt();
  } else if (BC8RB->isChecked()) {
    c.resolution = cr8Bit;
    // withSystemColors is set only in this branch, from the checkbox under Optimized.
    c.palette = pick({{BC8Gray236RB, pGray236},
                      {BC8Gray256RB, pGray256},
                      {BC8Special125RB, pSpecial125},
                      {BC8Special216RB, pSpecial216},
                      {BC8Special252RB, pSpecial252}});
    c.count = BC8ColorsEdit->text().trimmed().toInt();
    c.withSystemColors = BC8OptimizedIncludeSys16CB->isChecked();
  }
  return c;
}
