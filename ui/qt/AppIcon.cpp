/*
 * Builds one QIcon from the embedded PNG resources, one file per size in VADIRE_ICON_SIZES.
 */
#include "ui/qt/AppIcon.h"

QIcon LoadAppIcon()
{
    QIcon icon;
    // VADIRE_ICON_SIZES: the sizes of res/icons/IconSizes.cmake.
    for (const int nSize : {VADIRE_ICON_SIZES}) {
        icon.addFile(QStringLiteral(":/vadire/icons/vadire-%1.png").arg(nSize),
                     QSize(nSize, nSize));
    }
    return icon;
}
