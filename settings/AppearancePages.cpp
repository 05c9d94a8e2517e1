// The font and scaling pages of the options window.

#include <QAbstractButton>
#include <QFontComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "foundation/AppFont.h"
#include "foundation/ProgramState.h"
#include "foundation/Registry.h"
#include "foundation/Texts.h"
#include "settings/OptionsWindow.h"
#include "settings/ScalePreview.h"

Registry &OptionsWindow::registry()
{
    // The pages' writes go through here, so setting UseRegistry redirects them all away from the
    // shared instance.
    return UseRegistry ? *UseRegistry : Registry::instance();
}

// With ShowErrorHook set, no box appears; otherwise the message box holds up the caller until the
// user has answered it.
void OptionsWindow::showRegistryError(int captionId)
{
    const QString title = ::text(captionId), message = ::text(3082);
    if (ShowErrorHook)
        ShowErrorHook(title, message);
    else
        QMessageBox::warning(this, title, message);
}

// Controls are looked up by object name, and one that is missing is simply left unconnected. A
// renamed control therefore loses its function without any error.
void OptionsWindow::setupFontPage()
{
    if (auto *fc = findChild<QFontComboBox *>(QStringLiteral("FontComboBox")))
        connect(fc, &QFontComboBox::currentFontChanged, this, [this] { FontComboBoxChange(); });
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btnSchriftart")))
        connect(b, &QAbstractButton::clicked, this, [this] { btnSchriftartClick(); });
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btnSkalierung")))
        connect(b, &QAbstractButton::clicked, this, [this] { btnSkalierungClick(); });
    showFontInUse();
}

// Starts from AppFont, so attributes other than family and size carry over.
QFont OptionsWindow::SampleFont() const
{
    QFont f = AppFont;
    if (const auto *fc = findChild<QFontComboBox *>(QStringLiteral("FontComboBox")))
        f.setFamily(fc->currentFont().family());
    // Fractions are cut off and the size is kept within 6 to 18 points: 9.5 gives 9, 4 gives 6, 24
    // gives 18.
    f.setPointSize(std::clamp(int(m_store.floatValue(QStringLiteral("edtFontSize"))), 6, 18));
    return f;
}

void OptionsWindow::FontComboBoxChange()
{
    // Only the sample follows the choice; the program's font changes at "Übernehmen".
    if (auto *sample = findChild<QLabel *>(QStringLiteral("panSchriftartTest")))
        sample->setFont(SampleFont());
}

void OptionsWindow::edtFontSizeChange()
{
    FontComboBoxChange();
}

void OptionsWindow::showFontInUse()
{
    // Marks the writes to m_store below as the program's own. It is a counter, so such sections
    // can nest, and each increment needs its decrement on the way out.
    ++m_loading;
    // The family the font system draws with: a generic name ("Sans Serif") stands for one
    // of the installed families, which the font box can only show by that family's name.
    const QString name = QFontInfo(QFont(FontName.isEmpty() ? AppFont.family() : FontName)).family();
    // A size of zero or less counts as not set and becomes 9.
    const int size = FontSize > 0 ? FontSize : 9;
    m_store.setText(QStringLiteral("edtSchriftartAktuell"), name);
    m_store.setText(QStringLiteral("edtSchriftartGroesse"), QString::number(size));
    if (auto *fc = findChild<QFontComboBox *>(QStringLiteral("FontComboBox"))) {
        // Without the block the box would signal its change at once, and the sample would be drawn
        // with the new family and the old size. It is refreshed once, at the end, when both are in
        // place.
        const QSignalBlocker block(fc);
        fc->setCurrentFont(QFont(name));
    }
    m_store.setFloat(QStringLiteral("edtFontSize"), size);
    --m_loading;
    FontComboBoxChange();
}

// Makes the sample's font the chosen one. If writing the name fails, the size is not tried and one
// message covers both; the fields and OnFontChanged follow even after a failure. OnFontChanged
// comes last, when registry and fields have been dealt with.
void OptionsWindow::btnSchriftartClick()
{
    const QFont f = SampleFont();
    Registry &reg = registry();
    const QString key = CurrentScreenRegistryKey();
    if (!reg.writeString(RegistryHive::CurrentUser, key, QStringLiteral("Font.Name"), f.family()) ||
        !reg.writeInteger(RegistryHive::CurrentUser, key, QStringLiteral("Font.Size"), f.pointSize()))
        showRegistryError(2011);
    ++m_loading;
    m_store.setText(QStringLiteral("edtSchriftartAktuell"), f.family());
    m_store.setText(QStringLiteral("edtSchriftartGroesse"), QString::number(f.pointSize()));
    --m_loading;
    if (OnFontChanged)
        OnFontChanged(this);
}

void OptionsWindow::ApplyFont(const QFont &f)
{
    // An unchanged font stops here, which also spares open previews from being closed and rebuilt.
    if (font() == f)
        return;
    setFont(f);
    if (m_panSection) {
        QFont header = f;
        header.setBold(true);
        // The section heading is never smaller than 12 points: a 9 point font gives 12, a 14 point
        // font stays at 14.
        header.setPointSize(std::max(12, f.pointSize()));
        m_panSection->setFont(header);
    }
    // Reads FontName and FontSize, not f, so these must already hold the new font when ApplyFont
    // is called.
    showFontInUse();
    // The dialogs that belong to the options follow; open previews come back in the font.
    if (Stage.value() > 0)
        for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isWindow() && !qobject_cast<ScalePreviewWindow *>(w) && w->font() != f)
                w->setFont(f);
    // Only previews that were visible come back. The short delay lets the closing finish in the
    // event loop first; then btnSkalierungClick builds new windows, as the old pointers have been
    // cleared.
    if (CloseScalePreviews())
        QTimer::singleShot(10, this, [this] { btnSkalierungClick(); });
}

// Takes over the scaling picked in a preview. The registry is written even when nothing differs,
// but the program restarts only on a real change, and the result tells which it was. The writes
// must stay ahead of RestartProgram, so that the values are stored before the restart.
bool OptionsWindow::ApplyChosenScaling(int z, bool usePixelsPerInch, int n)
{
    bool changed = false;
    ++m_loading;
    if (ScaleZ != z) {
        ScaleZ = z;
        m_store.setFloat(QStringLiteral("edtScaleZ"), z);
        changed = true;
    }
    if (ScaleN != n) {
        ScaleN = n;
        m_store.setFloat(QStringLiteral("edtScaleN"), n);
        changed = true;
    }
    if (UsePixelsPerInch != usePixelsPerInch) {
        UsePixelsPerInch = usePixelsPerInch;
        m_store.setBool(QStringLiteral("cbxUsePixelsPerInch"), usePixelsPerInch);
        changed = true;
    }
    --m_loading;
    Registry &reg = registry();
    const QString key = CurrentScreenRegistryKey();
    if (!reg.writeInteger(RegistryHive::CurrentUser, key, QStringLiteral("Scale_Z"), z) ||
        !reg.writeInteger(RegistryHive::CurrentUser, key, QStringLiteral("Scale_N"), n) ||
        !reg.writeBool(RegistryHive::CurrentUser, key, QStringLiteral("UsePixelsPerInch"), usePixelsPerInch))
        showRegistryError(2009);
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btnSkalierung")))
        b->setEnabled(true);
    if (changed)
        RestartProgram();
    return changed;
}

void OptionsWindow::btnSkalierungClick()
{
    // Disabled while the previews are open; ScalePreviewCancelled, CloseScalePreviews and
    // ApplyChosenScaling enable it again.
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btnSkalierung")))
        b->setEnabled(false);
    // Slot i of m_previews belongs to entry i of the table, so both need the same length. A
    // preview that still exists is reused with its callbacks; an empty slot gets a new one.
    for (size_t i = 0; i < scalepreview::Table.size(); ++i) {
        QPointer<ScalePreviewWindow> &p = m_previews[i];
        if (!p) {
            p = new ScalePreviewWindow(QLatin1String(scalepreview::Table[i].name), this);
            p->OnTake = [this](ScalePreviewWindow *, int z, bool ppi, int n) {
                ApplyChosenScaling(z, ppi, n);
            };
            p->OnCancel = [this](ScalePreviewWindow *) { ScalePreviewCancelled(); };
            p->CloseAll = [this] { CloseScalePreviews(); };
        }
    }
    placeScalePreviews();
    for (const QPointer<ScalePreviewWindow> &p : m_previews)
        p->show();
    // The window manager frames the previews some time after they are shown; they are
    // placed again once every frame is known (title bars counted), or after three seconds.
    auto *framed = new QTimer(this);
    // Shared because the count has to outlive this function: the timer's handler goes on using it
    // afterwards.
    auto tries = std::make_shared<int>(0);
    connect(framed, &QTimer::timeout, this, [this, framed, tries] {
        const bool all =
            std::all_of(m_previews.begin(), m_previews.end(), [](const QPointer<ScalePreviewWindow> &p) {
                // Until the frame is known, the outer size equals the inner one. A preview closed
                // in the meantime counts as ready, so it does not hold up the others.
                return !p || p->frameGeometry().size() != p->size();
            });
        // 30 timeouts of 100 ms make the three seconds, after which the previews are placed with
        // whatever sizes are known.
        if (!all && ++*tries < 30)
            return;
        // The timer is still delivering its signal here, so it may only be deleted later.
        framed->deleteLater();
        placeScalePreviews();
    });
    framed->start(100);
}

// Arranges the existing previews by their outer sizes, which suits move(), as that positions a
// window including its frame. The lists open and frames are filled together, so position i belongs
// to window i.
void OptionsWindow::placeScalePreviews()
{
    QList<ScalePreviewWindow *> open;
    QList<QSize> frames;
    for (const QPointer<ScalePreviewWindow> &p : m_previews)
        if (p) {
            open << p;
            frames << p->frameGeometry().size();
        }
    if (open.isEmpty())
        return;
    // The first preview's screen decides for all of them; without a screen an area of 1280 by 800
    // is assumed.
    QScreen *screen = open.first()->screen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const QList<QPoint> at = scalepreview::Arrange(frames, work);
    for (int i = 0; i < open.size(); ++i)
        open[i]->move(at[i]);
}

void OptionsWindow::ScalePreviewCancelled()
{
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btnSkalierung")))
        b->setEnabled(true);
}

// Closes and forgets all previews and tells whether one was visible, which ApplyFont uses to
// decide on reopening them.
bool OptionsWindow::CloseScalePreviews()
{
    bool open = false;
    for (QPointer<ScalePreviewWindow> &p : m_previews) {
        if (!p)
            continue;
        // Must be asked before close(), after which the window is no longer visible.
        open = open || p->isVisible();
        // Set ahead of close(), so the preview already carries the mark while it handles its
        // closing.
        p->Closing = true;
        p->close();
        // Empties the slot at once, so the next opening makes a new window even if the old one has
        // not been deleted yet.
        p = nullptr;
    }
    // However the previews went, the button that opens them works again.
    ScalePreviewCancelled();
    return open;
}

// Empty slots are left out, so an index here need not match the table's. The pointers are plain
// ones and do not become null when a preview is deleted.
QList<ScalePreviewWindow *> OptionsWindow::ScalePreviews() const
{
    QList<ScalePreviewWindow *> list;
    for (const QPointer<ScalePreviewWindow> &p : m_previews)
        if (p)
            list << p.data();
    return list;
}
