/*
 * Keeps the shared font and scale factors in step with the values stored for the primary screen
 * and applies them to windows. Both are read from the registry under a key built from the screen's
 * size and pixel density, and land in global variables that ApplyAppFont and ScaleForm use later.
 * Scaling multiplies the controls' present geometry and fonts, so a second pass over the same
 * window would multiply them again.
 */
#include "foundation/AppFont.h"

#include <QFontDatabase>
#include <QLayout>
#include <QWidget>

#include "foundation/ProgramStateCommon.h"
#include "foundation/Registry.h"
#include "foundation/ScreenScaling.h"
#include "platform/Monitors.h"

QString CurrentScreenRegistryKey()
{
    const QSize s = platform::PrimaryScreenPixels();
    return ScreenRegistryKey(s.width(), s.height(), platform::ScreenPixelsPerInch());
}

void InitAppFontFrom(bool create, const Registry &reg, const QString &key, const QStringList &installed,
                     const QString &desktopFamily)
{
    if (create) {
        AppFont = QFont();
        // A FontName set before the first call is kept as it is; a candidate is chosen only when
        // it is empty.
        if (FontName.isEmpty())
            FontName = ChooseInterfaceFont(installed, desktopFamily);
        if (!FontName.isEmpty())
            AppFont.setFamily(FontName);
        if (!FontSizeAccepted(FontSize))
            FontSize = DefaultFontSize;
        AppFont.setPointSize(FontSize);
    }
    const ScreenFont stored = ReadScreenFont(reg, key, installed);
    if (stored.name) {
        FontName = *stored.name;
        AppFont.setFamily(FontName);
    }
    if (stored.size) {
        FontSize = *stored.size;
        AppFont.setPointSize(FontSize);
    }
}

void InitAppFont()
{
    // True once the first pass is done, so that later calls keep AppFont and only take over stored
    // values.
    static bool created = false;
    InitAppFontFrom(!created, Registry::instance(), CurrentScreenRegistryKey(), QFontDatabase::families(),
                    QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    created = true;
}

void ReadScalingFrom(const Registry &reg, const QString &key)
{
    const ScreenScaling s = ReadScreenScaling(reg, key, {ScaleZ, ScaleN, UsePixelsPerInch});
    ScaleZ = s.scaleZ;
    ScaleN = s.scaleN;
    UsePixelsPerInch = s.usePixelsPerInch;
}

void ReadScaling()
{
    ReadScalingFrom(Registry::instance(), CurrentScreenRegistryKey());
}

void ApplyAppFont(QWidget *form)
{
    if (form)
        form->setFont(AppFont);
}

namespace
{

QRect scaled(const QRect &r, int z, int n)
{
    return QRect(ScaleLength(r.x(), z, n), ScaleLength(r.y(), z, n), ScaleLength(r.width(), z, n),
                 ScaleLength(r.height(), z, n));
}

// Scales the geometry of the controls w places itself (not those of a layout) and, when
// asked, every font set on a control. Deeper controls go first, so each font is scaled from
// its unscaled value, whether its size was set or inherited.
void scaleChildren(QWidget *w, int z, int n, bool fonts)
{
    const bool placed = w->layout() == nullptr;
    const ScaleFactor f = EffectiveScale(z, n);
    for (QObject *o : w->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        // Child windows such as dialogs are skipped: their position is not relative to this
        // parent.
        if (!c || c->isWindow())
            continue;
        scaleChildren(c, z, n, fonts);
        if (placed)
            c->setGeometry(scaled(c->geometry(), z, n));
        // Controls that merely inherit their font follow the parent and need no change. A font
        // sized in pixels reports -1 points and stays as it is. With a factor of 120/96, 9 points
        // become 11.25.
        if (fonts && c->testAttribute(Qt::WA_SetFont) && c->font().pointSizeF() > 0) {
            QFont font = c->font();
            font.setPointSizeF(font.pointSizeF() * f.z / f.n);
            c->setFont(font);
        }
    }
}

} // namespace

void ScaleForm(QWidget *form, const QSize &designClientSize)
{
    ScaleFormBy(form, designClientSize, ScaleZ, ScaleN, UsePixelsPerInch);
}

void ScaleFormBy(QWidget *form, const QSize &designClientSize, int scaleZ, int scaleN, bool usePixelsPerInch)
{
    if (!form)
        return;
    // An invalid size, such as a default QSize, makes the window's current size the design size.
    const QSize design = designClientSize.isValid() ? designClientSize : form->size();
    if (usePixelsPerInch) {
        const int ppi = EffectivePixelsPerInch(platform::WindowPixelsPerInch(form));
        scaleChildren(form, ppi, DesignPixelsPerInch, false);
        form->resize(ScaledClientSize(design, ppi));
        return;
    }
    const ScaleFactor f = EffectiveScale(scaleZ, scaleN);
    scaleChildren(form, f.z, f.n, true);
    // The window's own font comes after its children: changed first, it would pass its new size
    // down to controls that set only part of their font, and those would be scaled twice.
    QFont font = form->font();
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * f.z / f.n);
        form->setFont(font);
    }
    form->resize(ScaleLength(design.width(), f.z, f.n), ScaleLength(design.height(), f.z, f.n));
}

void InitStartScaling()
{
    // The defaults must stand before the two reads: the first InitAppFont builds AppFont from
    // FontSize, and ReadScaling hands the current factors to ReadScreenScaling.
    UsePixelsPerInch = false;
    ScaleZ = 96;
    ScaleN = 96;
    FontSize = 9;
    InitAppFont();
    ReadScaling();
}
