/*
 * Reads and writes GNOME's desktop background settings by running the gsettings tool, and turns
 * pictures of other types into a new BMP file beside the original. Each setting goes through Set,
 * which quotes the value as a GVariant string and runs gsettings set on the background schema.
 * RunGSettings returns false when the tool is missing, fails or runs past ten seconds.
 * ConvertForWallpaper decodes the file with the engine, encodes it as BMP in memory, picks an
 * unused name with FreeName and writes a new file.
 */
#include "browser/wallpaper.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <sys/stat.h>

#include "engine/pg_stream.h"
#include "engine/pixel_graphic.h"
#include "files/file_names.h"
#include "files/file_ops.h"
#include "platform/file_url.h"
#include "platform/paths.h"

namespace {

const QString kSchema = QStringLiteral("org.gnome.desktop.background");

bool RunGSettings(const QStringList& arguments) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
  if (program.isEmpty()) return false;
  QProcess process;
  process.start(program, arguments);
  // Waits up to 10000 ms. A hung gsettings is killed and waited for so no child process is left
  // behind, and the call counts as failed.
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished();
    return false;
  }
  // Only a normal exit with code 0 is success; a crash counts as failure whatever its code.
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A GVariant string: single quotes, with backslashes and quotes escaped.
QString VariantString(QString text) {
  // Backslashes are doubled before quotes are escaped, because the other order would double the
  // backslash just added for each quote. Example: it's becomes 'it\'s'.
  text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

bool Set(const QString& key, const QString& value) {
  return RunGSettings({QStringLiteral("set"), kSchema, key, VariantString(value)});
}

}  // namespace

QString PictureOptionsOf(TWallpaperStyle style) {
  switch (style) {
    case TWallpaperStyle::Centered:
      return QStringLiteral("centered");
    case TWallpaperStyle::Tiled:
      return QStringLiteral("wallpaper");
    case TWallpaperStyle::Stretched:
      return QStringLiteral("stretched");
    case TWallpaperStyle::None:
      break;
  }
  return QStringLiteral("none");
}

bool WallpaperUsableAsIs(const QString& fileName) {
  static const QStringList kTypes = {QStringLiteral("JPG"), QStringLiteral("JPE"), QStringLiteral("PNG"),
                                     QStringLiteral("BMP"), QStringLiteral("GIF"), QStringLiteral("TIF")};
  return kTypes.contains(FileTypeOf(FileNameOf(fileName)));
}

QString WallpaperBitmapName(const QString& file) {
  const QString name = FileNameOf(file);
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  // With no dot the whole name is the stem; a name that starts with a dot has an empty stem and
  // gives ".bmp".
  const QString stem = dot < 0 ? name : name.left(dot);
  return IncludeBackslash(FolderOf(file)) + stem + QStringLiteral(".bmp");
}

QString ConvertForWallpaper(const QString& file) {
  TPixelGraphic image;
  image.LoadFromFile(EncodeFileName(file).toStdString());
  TMemoryStream bitmap;
  image.SaveToStreamByExtension(bitmap, "bmp");
  const QByteArray data(reinterpret_cast<const char*>(bitmap.Data().data()), qsizetype(bitmap.Data().size()));
  const QString wanted = WallpaperBitmapName(file);
  const QString folder = IncludeBackslash(FolderOf(wanted));
  // FreeName asks the lambda whether each candidate is taken. lstat counts any entry as taken, a
  // dangling link included, so an existing name is never written over.
  const QString name = FreeName(FileNameOf(wanted), [&](const QString& candidate) {
    struct stat st {};
    return ::lstat(EncodeFileName(folder + candidate).constData(), &st) == 0;
  });
  // An empty name means FreeName found no candidate that is free.
  if (name.isEmpty()) throw EFileOperation(QStringLiteral("Cannot create file ") + DisplayFileName(wanted));
  WriteNewFile(folder + name, data);
  return folder + name;
}

bool DesktopWallpaperAvailable() {
  return RunGSettings({QStringLiteral("writable"), kSchema, QStringLiteral("picture-options")});
}

bool SetDesktopWallpaper(const QString& file, TWallpaperStyle style) {
  // With None, an empty string is written to picture-uri; otherwise the absolute path is turned
  // into a file URL.
  const QString uri = style == TWallpaperStyle::None ? QString() : FileUrlOfPath(AbsoluteFileName(file));
  if (!Set(QStringLiteral("picture-uri"), uri)) return false;
  // The dark style's picture exists only on newer desktops.
  Set(QStringLiteral("picture-uri-dark"), uri);
  return Set(QStringLiteral("picture-options"), PictureOptionsOf(style));
}
