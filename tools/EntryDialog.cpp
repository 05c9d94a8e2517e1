#include "tools/EntryDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolTip>

#include "foundation/Codec1252.h"
#include "foundation/Cp1252Validator.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/NamedWidget.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/WindowFrame.h"
#include "platform/Pointer.h"
#include "tools/SwitcherEntry.h"

TEntryDialog::TEntryDialog(QWidget *parent, const QString &name, int tag, const QString &section,
                           const QSize &design)
    : QDialog(parent)
{
    setObjectName(name);
    new TWindowFrame(this, section, design);
    new TSwitcherEntry(this);
    setTag(this, tag);
    cbxChanged = new QCheckBox(this);
    cbxChanged->setObjectName(QStringLiteral("cbxChanged"));
    cbxChanged->hide();
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    setTag(btnOK, 1101);
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnAbbrechen = new QPushButton(this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    setTag(btnAbbrechen, 1102);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

bool TEntryDialog::IsChanged() const
{
    return cbxChanged->isChecked();
}

void TEntryDialog::ApplyFont(const QFont &f)
{
    if (f != font())
        setFont(f);
}

void TEntryDialog::setChanged(bool on)
{
    cbxChanged->setChecked(on);
}

void TEntryDialog::inputChanged()
{
    if (Stage.value() > 6)
        setChanged(true);
    updateOk();
}

void TEntryDialog::accept()
{
    QWidget *field = nullptr;
    const QString reason = blankInput(field);
    if (!reason.isEmpty()) {
        ShowMessage(MessageKind::Warning, reason);
        if (field)
            field->setFocus();
        return;
    }
    QDialog::accept();
}

void TEntryDialog::updateOk()
{
    btnOK->setEnabled(okAllowed());
}

QHBoxLayout *TEntryDialog::buttonRow(std::initializer_list<QWidget *> left)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : left)
        row->addWidget(w);
    row->addStretch();
    row->addWidget(btnOK);
    row->addWidget(btnAbbrechen);
    return row;
}

bool TEntryDialog::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && !Terminating && !m_pointerPlaced) {
        Stage.raise(8);
        m_pointerPlaced = platform::warpPointerTo(btnOK->isEnabled() ? btnOK : btnAbbrechen);
    }
    return QDialog::event(e);
}

void TEntryDialog::showEvent(QShowEvent *e)
{
    Stage.raise(6);
    QDialog::showEvent(e);
    Stage.raise(7);
}

void TEntryDialog::hideEvent(QHideEvent *e)
{
    Stage.raise(10);
    QDialog::hideEvent(e);
}

void TEntryDialog::closeEvent(QCloseEvent *e)
{
    Stage.raise(16);
    QDialog::closeEvent(e);
}

QLabel *BuddyLabel(QWidget *parent, const char *name, int tag, QWidget *buddy)
{
    auto *l = NewNamed<QLabel>(parent, name, tag);
    l->setBuddy(buddy);
    return l;
}

QLineEdit *ListFieldEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *e = NewNamed<QLineEdit>(parent, name);
    e->setMaxLength(maxLength);
    Cp1252Validator::attach(e);
    return e;
}

void GuardMemo(QPlainTextEdit *memo, int maxLength, bool lineBreaks)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength, lineBreaks] {
        const QString was = memo->toPlainText();
        QString kept;
        bool refused = false;
        for (QChar c : was) {
            if (!lineBreaks && c == u'\n')
                c = u' ';
            if (!cp1252::canEncode(c)) {
                refused = true;
                continue;
            }
            kept += c;
        }
        const qsizetype cut = qMax<qsizetype>(0, kept.size() - maxLength);
        kept.truncate(maxLength);
        if (kept == was)
            return;
        const int caret = memo->textCursor().position();
        {
            const QSignalBlocker quiet(memo);
            memo->setPlainText(kept);
        }
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(qBound(0, caret - int(was.size() - kept.size()), int(kept.size())));
        memo->setTextCursor(cursor);
        // What was refused or cut is said at the memo, so that a pasted text that lost its
        // end is noticed before it is stored.
        QStringList notes;
        if (refused)
            notes << text(8925);
        if (cut > 0)
            notes << Format(text(9013), {qint64(maxLength), qint64(cut)});
        if (!notes.isEmpty() && memo->isVisible())
            QToolTip::showText(memo->mapToGlobal(QPoint(0, memo->height())), notes.join(u'\n'), memo);
        emit memo->textChanged();
    });
}

void InsertIntoMemo(QPlainTextEdit *memo, const QString &text)
{
    // The focus first: its move would take away the note the memo's guard shows about a
    // text that was cut.
    memo->setFocus();
    memo->insertPlainText(text);
}
