// The naming dialog of an import entry: the name under which a colleague's absence file is
// shown, and the user id and password that open it.

#include "protocol/AbsenceImportDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/NamedWidget.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "protocol/AbsencePages.h"
#include "tools/SwitcherEntry.h"

// ---- naming dialog ------------------------------------------------------------------------

AbsenceImportDialog::AbsenceImportDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportAwh"));
    // Qt frees the dialog on close by default; EditImportEntry switches this off because it still
    // reads the fields after exec returns.
    setAttribute(Qt::WA_DeleteOnClose);
    new TWindowFrame(this, QStringLiteral("ImportAwh"), QSize(410, 290));
    setTag(this, 3670);
    new TSwitcherEntry(this);
    auto *form = new QGridLayout(this);
    // A maxLength of 0 means no setMaxLength call, so Qt's own limit stays. The read-only fields
    // use this, as their text comes from the list entry and must not be cut.
    auto edit = [this](const char *name, int maxLength, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        if (maxLength)
            e->setMaxLength(maxLength);
        return e;
    };
    edtDateien = edit("edtDateien", 0, true);
    edtPcUser = edit("edtPcUser", 0, true);
    edtName = edit("edtName", 0, true);
    edtPnr = edit("edtPnr", 0, true);
    edtAnzeige = edit("edtAnzeige", 32, false);
    edtPcId = edit("edtPcId", 36, false);
    edtPasswort = edit("edtPasswort", 32, false);
    edtPasswort->setEchoMode(QLineEdit::Password);
    cbxChange = new QCheckBox(this);
    cbxChange->setObjectName(QStringLiteral("cbxChange"));
    cbxChange->hide();
    int row = 0;
    // Each call fills the next grid row through the shared row counter, so the order of the calls
    // is the order on screen. After the last call, row is the free line that takes the OK and
    // cancel buttons.
    auto add = [&](int tag, QLineEdit *e, QWidget *extra = nullptr) {
        QLabel *l = TaggedLabel(this, tag);
        l->setBuddy(e);
        form->addWidget(l, row, 0);
        form->addWidget(e, row, 1);
        if (extra)
            form->addWidget(extra, row, 2);
        ++row;
    };
    add(3671, edtDateien);
    // The order PC user, name, staff number ties these fields to tags and btnUebernehmen;
    // showEvent repeats it to enable the buttons, so a change here must be made there too.
    QLineEdit *sources[3] = {edtPcUser, edtName, edtPnr};
    const int tags[3] = {3672, 3673, 3674};
    for (int i = 0; i < 3; ++i) {
        btnUebernehmen[i] = absencepages::button(this,
                                   i == 0   ? "btnUebernehmen1"
                                   : i == 1 ? "btnUebernehmen2"
                                            : "btnUebernehmen3",
                                   3681 + i);
        QLineEdit *src = sources[i];
        // src is captured by value, since the loop variable is gone when the click comes. An empty
        // source leaves the display name as it is.
        connect(btnUebernehmen[i], &QPushButton::clicked, this, [this, src] {
            if (!src->text().isEmpty())
                edtAnzeige->setText(src->text().left(32));
        });
        add(tags[i], src, btnUebernehmen[i]);
    }
    add(3676, edtAnzeige);
    add(3677, edtPcId);
    add(3678, edtPasswort);
    auto *buttons = new QHBoxLayout;
    auto *ok = absencepages::button(this, "btnOK", 1101);
    auto *cancel = btnAbbrechen = absencepages::button(this, "btnAbbrechen", 1102);
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addLayout(buttons, row, 0, 1, 3);
    // Enter can trigger OK while the cursor is still in the display name, without any focus
    // change, so the default is filled in here before the caller reads the field.
    connect(ok, &QPushButton::clicked, this, [this] {
        FillDefaultName();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // textChanged also fires for setText from code, so m_tracking keeps the caller's initial
    // filling from counting as a change.
    for (QLineEdit *e : {edtDateien, edtPcUser, edtName, edtPnr, edtAnzeige, edtPcId, edtPasswort})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (m_tracking)
                cbxChange->setChecked(true);
        });
    edtAnzeige->installEventFilter(this);
    edtPcId->installEventFilter(this);
    TranslateForm(this);
}

// The first source that holds text wins: with no name but staff number 4711, the display name
// becomes 4711. Once tracking runs, this filling ticks cbxChange like typed text does.
void AbsenceImportDialog::FillDefaultName()
{
    if (!edtAnzeige->text().isEmpty())
        return;
    for (QLineEdit *e : {edtName, edtPnr, edtPcUser, edtDateien})
        if (!e->text().isEmpty()) {
            edtAnzeige->setText(e->text().left(32));
            return;
        }
}

// Call it after the fields are filled and before the dialog is shown; from then on a text change
// in one of the seven fields ticks cbxChange, which the caller checks after OK.
void AbsenceImportDialog::StartTracking()
{
    cbxChange->setChecked(false);
    m_tracking = true;
}

void AbsenceImportDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_pointerPlaced = false;
    // Checking once per showing is enough because the source fields are read-only; the caller has
    // to fill them before the dialog is shown.
    for (int i = 0; i < 3; ++i) {
        QLineEdit *src = i == 0 ? edtPcUser : i == 1 ? edtName : edtPnr;
        btnUebernehmen[i]->setEnabled(!src->text().isEmpty());
    }
    edtAnzeige->setFocus();
}

void AbsenceImportDialog::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // The pointer rests on "Abbrechen", so a hasty click changes nothing.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !Terminating && !m_pointerPlaced) {
        // Later activations, such as coming back from another window, then leave the mouse where
        // the user has it.
        m_pointerPlaced = true;
        QCursor::setPos(btnAbbrechen->mapToGlobal(btnAbbrechen->rect().center()));
    }
}

// Watches only the display name and the user id. Entering or leaving either one restores a default
// for an emptied display name. The event is always passed on, so the fields keep their normal
// focus handling.
bool AbsenceImportDialog::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        FillDefaultName();
        // Selecting after FillDefaultName includes a name just filled in, so typing replaces it at
        // once.
        if (o == edtAnzeige && e->type() == QEvent::FocusIn)
            edtAnzeige->selectAll();
    }
    return QDialog::eventFilter(o, e);
}
