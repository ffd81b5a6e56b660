// The image behind a CBitmap, for the rest of platform/qt.
#pragma once

#include <QColor>
#include <QImage>

#include "platform/gui/Gdi.h"
#include "platform/qt/Bitmap.h"

struct CBitmap::Private {
    QImage image;
};

namespace platform::qt::detail {

inline QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

inline COLORREF ToColorRef(QRgb c)
{
    return RGB(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
               static_cast<uint8_t>(qBlue(c)));
}

} // namespace platform::qt::detail
