// Where the album windows start looking and writing. Never beside the
// program: that is the build tree, or once installed a system folder the
// user cannot write.
#pragma once

#include <QString>

// The user's pictures folder (the desktop's user folder for pictures, else
// ~/Pictures), whether or not it exists yet; the home folder when the
// desktop names none.
QString PicturesFolder();
// The folder a file dialog opens in when none was used yet: the pictures
// folder when it exists, else the home folder.
QString StartFolder();
