/*
 * Turns the font and scaling values stored per screen resolution into usable ones. The two Read
 * functions take them from the user hive and pass them through the checks here, so a missing or
 * rejected value gives way to a default or, for scaling, a missing one to the caller's start
 * value. Lengths and window sizes are scaled by fractions that passed the same check.
 */
#include "foundation/ScreenScaling.h"

#include "foundation/Registry.h"

namespace
{

// "Nimbus Sans [urw]" -> "Nimbus Sans"
QString bareFamily(const QString &family)
{
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    return (bracket < 0 ? family : family.left(bracket)).trimmed();
}

} // namespace

QString ScreenRegistryKey(int width, int height, int pixelsPerInch)
{
    return QStringLiteral("\\Software\\Tandrel\\QORB\\Screen_%1_%2_%3")
        .arg(width)
        .arg(height)
        .arg(pixelsPerInch);
}

QStringList InterfaceFontCandidates()
{
    return {QStringLiteral("Segoe UI"), QStringLiteral("Arial"), QStringLiteral("Microsoft Sans Serif"),
            QStringLiteral("MS Sans Serif")};
}

QString InstalledFontFamily(const QString &name, const QStringList &installed)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return QString();
    for (const QString &f : installed) {
        const QString bare = bareFamily(f);
        if (bare.compare(wanted, Qt::CaseInsensitive) == 0)
            return bare;
    }
    return QString();
}

QString ChooseInterfaceFont(const QStringList &installed, const QString &desktopFamily)
{
    // The order of the candidates decides, not that of the installed list; the desktop's family is
    // used only when none is installed.
    for (const QString &c : InterfaceFontCandidates()) {
        const QString f = InstalledFontFamily(c, installed);
        if (!f.isEmpty())
            return f;
    }
    return desktopFamily;
}

bool FontSizeAccepted(int size)
{
    return size >= MinFontSize && size <= MaxFontSize;
}

bool ScaleAccepted(int z, int n)
{
    // Runs before the division, which needs n above zero.
    if (z <= 0 || n <= 0 || z > MaxScaleTerm || n > MaxScaleTerm)
        return false;
    const double f = double(z) / double(n);
    return f >= MinScaleFactor && f <= MaxScaleFactor;
}

ScaleFactor EffectiveScale(int z, int n)
{
    return ScaleAccepted(z, n) ? ScaleFactor{z, n} : ScaleFactor{};
}

int ScaleLength(int v, int z, int n)
{
    const ScaleFactor f = EffectiveScale(z, n);
    // Multiplied in 64 bits before dividing, so the product cannot overflow an int and only the
    // end result is cut towards zero: 101 at 3/2 gives 303/2 = 151.
    return static_cast<int>(qint64(v) * f.z / f.n);
}

int EffectivePixelsPerInch(int pixelsPerInch)
{
    // The resolution is judged as a scale factor over the design resolution, with the same limits.
    return ScaleAccepted(pixelsPerInch, DesignPixelsPerInch) ? pixelsPerInch : DesignPixelsPerInch;
}

QSize ScaledClientSize(const QSize &design, int pixelsPerInch)
{
    const int ppi = EffectivePixelsPerInch(pixelsPerInch);
    return QSize(static_cast<int>(qint64(ppi) * design.width() / DesignPixelsPerInch),
                 static_cast<int>(qint64(ppi) * design.height() / DesignPixelsPerInch));
}

ScreenFont ReadScreenFont(const Registry &reg, const QString &key, const QStringList &installed)
{
    ScreenFont f;
    if (const auto name = reg.readString(RegistryHive::CurrentUser, key, QStringLiteral("Font.Name"))) {
        // The stored spelling is kept, merely trimmed; the installed list only decides whether it
        // counts.
        if (!InstalledFontFamily(*name, installed).isEmpty())
            f.name = name->trimmed();
    }
    if (const auto size = reg.readInteger(RegistryHive::CurrentUser, key, QStringLiteral("Font.Size"))) {
        if (FontSizeAccepted(*size))
            f.size = *size;
    }
    return f;
}

ScreenScaling ReadScreenScaling(const Registry &reg, const QString &key, const ScreenScaling &start)
{
    ScreenScaling s = start;
    if (const auto z = reg.readInteger(RegistryHive::CurrentUser, key, QStringLiteral("Scale_Z")))
        s.scaleZ = *z;
    if (const auto n = reg.readInteger(RegistryHive::CurrentUser, key, QStringLiteral("Scale_N")))
        s.scaleN = *n;
    if (const auto p = reg.readBool(RegistryHive::CurrentUser, key, QStringLiteral("UsePixelsPerInch")))
        s.usePixelsPerInch = *p;
    // Checked as a pair once both are read, since a stored Scale_Z may meet a Scale_N from start.
    // A rejected pair falls back to the default factor, not to start.
    const ScaleFactor f = EffectiveScale(s.scaleZ, s.scaleN);
    s.scaleZ = f.z;
    s.scaleN = f.n;
    return s;
}
