#pragma once
// The colours the kit's controls and the windows' forms name.
//
// Form colours are written as 0x00BBGGRR numbers (blue in the high byte,
// red in the low one): TColorToQColor turns one into a QColor. "clNone"
// (no colour) is an invalid QColor; a control given one draws nothing in
// that colour.

#include <QColor>
#include <QtGlobal>

namespace tamzo {

// 0x00BBGGRR to a colour.
inline QColor TColorToQColor(quint32 color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// A colour to 0x00BBGGRR (clNone gives 0x1FFFFFFF, as forms write it).
inline quint32 QColorToTColor(const QColor &color)
{
    if (!color.isValid())
        return 0x1FFFFFFF;
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

namespace KitColors {

inline const QColor clNone;
inline const QColor clBlack = TColorToQColor(0x000000);
inline const QColor clWhite = TColorToQColor(0xFFFFFF);
inline const QColor clGray = TColorToQColor(0x808080);
inline const QColor clSilver = TColorToQColor(0xC0C0C0);
inline const QColor clRed = TColorToQColor(0x0000FF);
inline const QColor clGreen = TColorToQColor(0x008000);
inline const QColor clOlive = TColorToQColor(0x008080);
inline const QColor clCream = TColorToQColor(0xF0FBFF);
inline const QColor clSkyBlue = TColorToQColor(0xF0CAA6);
// The desktop colours, as a default desktop scheme has them.
inline const QColor clBtnFace = TColorToQColor(0xF0F0F0);
inline const QColor clBtnShadow = TColorToQColor(0xA0A0A0);
inline const QColor clWindow = TColorToQColor(0xFFFFFF);
inline const QColor clWindowText = TColorToQColor(0x000000);
inline const QColor clWindowFrame = TColorToQColor(0x646464);

} // namespace KitColors

} // namespace tamzo
