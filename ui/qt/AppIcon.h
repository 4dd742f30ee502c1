// The application icon (IDR_MAINFRAME): our own picture in every size of
// res/icons/IconSizes.cmake, built into the program.
#pragma once

#include <QIcon>

QIcon LoadAppIcon();
