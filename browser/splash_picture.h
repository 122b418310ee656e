// The program's banner picture (596 x 147), drawn in code.
#pragma once

#include <QPixmap>

QPixmap SplashPicture();
