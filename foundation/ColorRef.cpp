#include "foundation/ColorRef.h"

#include <QPalette>

namespace ColorRef
{

bool isSystemColor(int value)
{
    return (unsigned(value) & 0xFF000000u) == 0x80000000u;
}

QColor toQColor(int value, const QPalette &palette)
{
    if (!isSystemColor(value)) {
        const unsigned v = unsigned(value);
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    }
    switch (unsigned(value) & 0xFFu) {
    case 0:  // scroll bar
    case 15: // button face
        return palette.color(QPalette::Button);
    case 1:  // desktop
    case 21: // 3D dark shadow
        return palette.color(QPalette::Shadow);
    case 2:  // active caption
    case 13: // highlight
        return palette.color(QPalette::Highlight);
    case 3: // inactive caption
        return palette.color(QPalette::Inactive, QPalette::Highlight);
    case 4: // menu
    case 5: // window
        return palette.color(QPalette::Base);
    case 6: // window frame
        return palette.color(QPalette::Dark);
    case 7: // menu text
    case 8: // window text
        return palette.color(QPalette::WindowText);
    case 9:  // caption text
    case 14: // highlight text
        return palette.color(QPalette::HighlightedText);
    case 16: // button shadow
        return palette.color(QPalette::Mid);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    case 19: // inactive caption text
        return palette.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: // button highlight
    case 22: // 3D light
        return palette.color(QPalette::Light);
    case 23: // info text
        return palette.color(QPalette::ToolTipText);
    case 24: // info background
        return palette.color(QPalette::ToolTipBase);
    default:
        return palette.color(QPalette::Window);
    }
}

int fromQColor(const QColor &color)
{
    const QColor c = color.toRgb();
    return int(unsigned(c.red()) | (unsigned(c.green()) << 8) | (unsigned(c.blue()) << 16));
}

} // namespace ColorRef
