// The desktop wallpaper: which pictures the desktop takes as they are, the
// bitmap made for the others, and the desktop's own setting (GNOME's
// org.gnome.desktop.background, through gsettings).
#pragma once

#include <QString>

enum class TWallpaperStyle { Centered, Tiled, Stretched, None };

// GNOME's picture-options for a style ("centered", "wallpaper", "stretched",
// "none").
QString PictureOptionsOf(TWallpaperStyle style);

// True for the types desktops read directly: JPEG, PNG, BMP, GIF, TIFF (by
// the name's extension).
bool WallpaperUsableAsIs(const QString& fileName);

// The bitmap name for `file`: its folder, its name up to the first ".", and
// ".bmp" ("a/photo.final.pcx" gives "a/photo.bmp"). The caller picks a free
// numbered form of it.
QString WallpaperBitmapName(const QString& file);

// Loads `file` and writes it as a new bitmap under a free form of
// WallpaperBitmapName; returns that path. An existing file is never
// replaced. Raises the engine's or the file functions' exception.
QString ConvertForWallpaper(const QString& file);

// True when the desktop offers the wallpaper setting (gsettings runs and
// knows the schema).
bool DesktopWallpaperAvailable();

// Sets the wallpaper to `file` in `style`; with TWallpaperStyle::None the
// picture is removed (and `file` ignored). False when a setting failed.
bool SetDesktopWallpaper(const QString& file, TWallpaperStyle style);
