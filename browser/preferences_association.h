// Opening image files with Vistamo from the desktop: a desktop entry
// ("vistamo.desktop" in the user's applications folder) that names the
// image types it opens, and the user's default applications (mimeapps.list)
// pointing those types at it. Both are written and removed by our code; the
// desktop's entry cache is refreshed when its tool is installed.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

inline const QString kDesktopEntryName = QStringLiteral("vistamo.desktop");

// An association file that could not be written; what() is the message.
class EAssociation : public std::runtime_error {
 public:
  explicit EAssociation(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Where the association lives (from XDG_DATA_HOME and XDG_CONFIG_HOME).
struct TAssociationPlaces {
  QString applications;  // folder of desktop entries
  QString mimeApps;      // the defaults file
  QString icons;         // the icon theme folder for our icon
};
TAssociationPlaces UserAssociationPlaces();

// The media types of an image type ("JPG" gives image/jpeg; some types have
// an older alias as well). Empty for an unknown type.
QStringList MimeTypesOfType(const QString& type);

// `program` as the first word of a desktop entry's Exec line: quoted when it
// holds a character the line reserves, with the escapes the format asks for.
QString DesktopExecProgram(const QString& program);

// The desktop entry text for `program` opening `mimeTypes`.
QString DesktopEntryText(const QString& program, const QStringList& mimeTypes);
// The media types a desktop entry text declares (its MimeType line).
QStringList DeclaredMimeTypes(const QString& entryText);

// mimeapps.list text with `entry` made the default for `mimeTypes` (and
// added to their associations), or with `entry` removed everywhere when
// `associate` is false. Other lines and groups stay as they were.
QString UpdatedMimeApps(const QString& text, const QStringList& mimeTypes, bool associate,
                        const QString& entry = kDesktopEntryName);

// Associates the image types `types` ("JPG", ...) with `program`: the entry
// keeps the types it declared before and adds these; these become the
// defaults. Raises EAssociation naming the file that could not be written.
void AssociateTypes(const QStringList& types, const QString& program,
                    const TAssociationPlaces& places = UserAssociationPlaces());

// Removes the desktop entry and every default and association naming it.
void RemoveAssociation(const TAssociationPlaces& places = UserAssociationPlaces());
