/*
 * Builds the about dialog: the splash picture, a centred text with the version line, and an OK
 * button that closes it as accepted. The dialog owns every widget.
 */
#include "browser/about_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "browser/splash_picture.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Vistamo"));
  auto* layout = new QVBoxLayout(this);
  auto* picture = new QLabel(this);
  // scaledToWidth keeps the picture's aspect ratio, and smooth filtering is used for the
  // resampling.
  picture->setPixmap(SplashPicture().scaledToWidth(447, Qt::SmoothTransformation));
  layout->addWidget(picture);
  auto* text = new QLabel(QStringLiteral(VISTAMO_VERSION_TEXT
                                         "\nImage browser, viewer and editor\n"
                                         "Copyright \u00A9 Corvane Software"),
                          this);
  text->setAlignment(Qt::AlignCenter);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}
