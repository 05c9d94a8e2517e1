#pragma once
// The interface font and the window scaling kept per screen resolution: the registry key of
// a screen, which stored values are taken, and the scaling arithmetic. The globals they
// feed (AppFont, FontName, FontSize, ScaleZ, ScaleN, UsePixelsPerInch) are set by
// InitAppFont and ReadScaling (AppFont.h).

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class Registry;

inline constexpr int DefaultFontSize = 9;
inline constexpr int MinFontSize = 6;
inline constexpr int MaxFontSize = 18;
// Windows are laid out at this many pixels per inch; the unscaled factor is 96/96.
inline constexpr int DesignPixelsPerInch = 96;

// The user-hive key of one screen: "\Software\Tandrel\QORB\Screen_<width>_<height>_<ppi>".
QString ScreenRegistryKey(int width, int height, int pixelsPerInch);

// The interface fonts wanted, best first.
QStringList InterfaceFontCandidates();

// The family among installed (as the font database lists them, a foundry in brackets
// allowed) that name means, compared without regard to case; empty when not installed.
QString InstalledFontFamily(const QString &name, const QStringList &installed);

// The first installed candidate, else the desktop's default family.
QString ChooseInterfaceFont(const QStringList &installed, const QString &desktopFamily);

bool FontSizeAccepted(int size);

// The scale factor ScaleZ/ScaleN is taken only when both are positive, neither exceeds
// MaxScaleTerm and the factor lies within MinScaleFactor..MaxScaleFactor: zero would
// divide by zero, and a tiny or huge factor would make every window unusable.
inline constexpr int MaxScaleTerm = 10000;
inline constexpr double MinScaleFactor = 0.5;
inline constexpr double MaxScaleFactor = 4.0;
bool ScaleAccepted(int z, int n);

struct ScaleFactor {
    int z = DesignPixelsPerInch;
    int n = DesignPixelsPerInch;
};
// z/n when accepted, else 96/96.
ScaleFactor EffectiveScale(int z, int n);

// v * z / n in integer arithmetic (truncated toward zero), with a refused factor as 96/96.
int ScaleLength(int v, int z, int n);

// A pixels-per-inch figure a window can be scaled by (as the refused-factor rule for
// pixels per inch over 96); anything else counts as 96.
int EffectivePixelsPerInch(int pixelsPerInch);

// The client size of a window designed at 96 pixels per inch, on a screen of
// pixelsPerInch: ppi * design / 96 per side, truncated.
QSize ScaledClientSize(const QSize &design, int pixelsPerInch);

// The stored font of a screen, each part only when acceptable: a name that is not empty
// and installed, a size within MinFontSize..MaxFontSize. Unreadable values are missing.
struct ScreenFont {
    std::optional<QString> name;
    std::optional<int> size;
};
ScreenFont ReadScreenFont(const Registry &reg, const QString &key, const QStringList &installed);

// The scaling of a screen: each stored value replaces the one in start; a factor that
// ScaleAccepted refuses becomes 96/96.
struct ScreenScaling {
    int scaleZ = DesignPixelsPerInch;
    int scaleN = DesignPixelsPerInch;
    bool usePixelsPerInch = false;
};
ScreenScaling ReadScreenScaling(const Registry &reg, const QString &key, const ScreenScaling &start);
