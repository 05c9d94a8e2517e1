/*
 * Asks for a date format through a modal dialog that is kept between questions, or through a
 * replacement function when one is set. AskDateFormat fills the dialog from the caller's text and
 * format, and DateFormatChoices turns the format into two radio indexes. A change of either radio
 * choice runs groupClicked, which builds the pattern anew and lets updateOk decide on the OK
 * button. On OK the two edit fields go back to the caller; after Cancel the caller's strings stay
 * as they were. The global dateFormatDialog holds the dialog until Release clears it.
 */
#include "protocol/DateFormatDialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "tools/SwitcherEntry.h"

namespace
{

// A function-local static returned by reference, so AskDateFormat and SetDateFormatAnswer share
// one object that exists from the first call on, whatever the start-up order.
DateFormatAnswerFn &answerOverride()
{
    static DateFormatAnswerFn fn;
    return fn;
}

// The choices stand in columns of at most three, so that both groups are as tall as the
// shorter one and the dialog keeps to a small screen.
QGroupBox *radioGroup(QWidget *parent, const char *name, int tag, const QStringList &items,
                      QButtonGroup *&group)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    setTag(box, tag);
    auto *layout = new QGridLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        // Five separators fill rows 0 to 2 of column 0, then rows 0 and 1 of column 1. The
        // button's id is the item's index, which is what checkedId returns later.
        layout->addWidget(b, i % 3, i / 3);
        group->addButton(b, i);
    }
    layout->setRowStretch(3, 1);
    return box;
}

// Clears the selection of an exclusive group.
void clearGroup(QButtonGroup *group)
{
    // An exclusive group does not let its checked button be unchecked, so exclusivity is off for
    // the loop. Afterwards checkedId is -1.
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

} // namespace

QString BuildDateFormatPattern(int separatorIndex, int orderIndex, QChar regionalSeparator)
{
    // Entry 0 is a placeholder that is not read, as choice 0 takes regionalSeparator; an index
    // outside 0..4 leaves the space.
    static const QChar separators[] = {u'?', u'.', u'/', u'_', u','};
    QChar sep = u' ';
    if (separatorIndex == 0)
        sep = regionalSeparator;
    else if (separatorIndex > 0 && separatorIndex < 5)
        sep = separators[separatorIndex];
    // Both %s and %0:s take argument 0, so one separator fills both gaps: separator 1 with order 0
    // gives "DD.MM.YYYY".
    static const char *orders[] = {"DD%sMM%0:sYYYY", "MM%sDD%0:sYYYY", "YYYY%sMM%0:sDD"};
    const QString pattern = orderIndex >= 0 && orderIndex < 3 ? QLatin1String(orders[orderIndex])
                                                              : QStringLiteral("  %s  %0:s  ");
    return Format(pattern, {sep});
}

void DateFormatChoices(const QString &format, QChar regionalSeparator, int &separatorIndex, int &orderIndex)
{
    separatorIndex = -1;
    orderIndex = -1;
    if (format.size() <= 4)
        return;
    QString rest = format;
    // Only the first letter decides the order. "DD.MM.YYYY" gives order 0 and loses two
    // characters, which leaves ".MM.YYYY" with the separator in front; a leading year loses four.
    const QChar first = format.at(0).toUpper();
    if (first == u'D' || first == u'M') {
        orderIndex = first == u'D' ? 0 : 1;
        rest = rest.mid(2);
    } else if (first == u'Y') {
        orderIndex = 2;
        rest = rest.mid(4);
    }
    if (rest.isEmpty())
        return;
    const QChar sep = rest.at(0);
    // The regional separator is tested first, so where it is "." a dot gives 0, not 1. An unknown
    // character leaves -1.
    if (sep == regionalSeparator)
        separatorIndex = 0;
    else if (sep == u',')
        separatorIndex = 4;
    else if (sep == u'.')
        separatorIndex = 1;
    else if (sep == u'/')
        separatorIndex = 2;
    else if (sep == u'_')
        separatorIndex = 3;
}

DateFormatDialog::DateFormatDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDatumsformat"));
    setTag(this, 5385);
    m_frame = new TWindowFrame(this, QStringLiteral("Datumsformat"), QSize(350, 265));
    new TSwitcherEntry(this);
    // The explanation of the date that could not be read wraps at the dialog's width.
    FitHeightToWrappedLines(this);

    lblProblem = new QLabel(this);
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    setTag(lblProblem, 5386);
    lblProblem->setWordWrap(true);

    grpDatumTrennung = radioGroup(this, "grpDatumTrennung", 1893,
                                  {QStringLiteral("&System"), QStringLiteral("."), QStringLiteral("/"),
                                   QStringLiteral("_"), QStringLiteral(",")},
                                  m_separators);
    grpDatumReihenfolge = radioGroup(
        this, "grpDatumReihenfolge", 1894,
        {QStringLiteral("&DD MM YYYY"), QStringLiteral("&MM DD YYYY"), QStringLiteral("&YYYY MM DD")},
        m_orders);

    edtDatum = new QLineEdit(this);
    edtDatum->setObjectName(QStringLiteral("edtDatum"));
    edtDatumFormat = new QLineEdit(this);
    edtDatumFormat->setObjectName(QStringLiteral("edtDatumFormat"));
    edtDatumFormat->setReadOnly(true);
    QFont bold = font();
    bold.setBold(true);
    edtDatumFormat->setFont(bold);

    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    setTag(btnOK, 1101);
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnAbbrechen = new QPushButton(this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    setTag(btnAbbrechen, 1102);
    btnOptionen = new QPushButton(this);
    btnOptionen->setObjectName(QStringLiteral("btnOptionen"));
    setTag(btnOptionen, 1116);

    auto *groups = new QHBoxLayout;
    groups->addWidget(grpDatumTrennung);
    groups->addWidget(grpDatumReihenfolge);
    auto *edits = new QHBoxLayout;
    edits->addWidget(edtDatum);
    edits->addWidget(edtDatumFormat);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOptionen);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAbbrechen);
    auto *main = new QVBoxLayout(this);
    main->addWidget(lblProblem);
    main->addLayout(groups);
    main->addLayout(edits);
    main->addLayout(buttons);

    // idClicked reports clicks by the user, not setChecked, so the two index setters call
    // groupClicked themselves.
    connect(m_separators, &QButtonGroup::idClicked, this, [this](int) { groupClicked(); });
    connect(m_orders, &QButtonGroup::idClicked, this, [this](int) { groupClicked(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOptionen, &QPushButton::clicked, this, [] {
        if (ShowDateFormatOptions)
            ShowDateFormatOptions();
    });

    TranslateForm(this);
}

DateFormatDialog *DateFormatDialog::CreateWithValues(QWidget *owner, const QString &dateText,
                                                     const QString &format)
{
    auto *f = new DateFormatDialog(owner);
    f->SetValues(dateText, format);
    return f;
}

void DateFormatDialog::SetValues(const QString &dateText, const QString &format)
{
    edtDatum->setText(dateText);
    int sep = -1, order = -1;
    DateFormatChoices(format, FormatSettings.DateSeparator, sep, order);
    if (format.size() > 4) {
        // Both setters rewrite edtDatumFormat through groupClicked, so the caller's format has to
        // be put in after them. A format of up to 4 characters leaves the radio buttons as they
        // are.
        setOrderIndex(order);
        setSeparatorIndex(sep);
    }
    edtDatumFormat->setText(format);
    updateOk();
}

int DateFormatDialog::separatorIndex() const
{
    return m_separators->checkedId();
}

int DateFormatDialog::orderIndex() const
{
    return m_orders->checkedId();
}

void DateFormatDialog::setSeparatorIndex(int index)
{
    if (QAbstractButton *b = m_separators->button(index))
        b->setChecked(true);
    else
        clearGroup(m_separators);
    groupClicked();
}

void DateFormatDialog::setOrderIndex(int index)
{
    if (QAbstractButton *b = m_orders->button(index))
        b->setChecked(true);
    else
        clearGroup(m_orders);
    groupClicked();
}

void DateFormatDialog::groupClicked()
{
    edtDatumFormat->setText(
        BuildDateFormatPattern(separatorIndex(), orderIndex(), FormatSettings.DateSeparator));
    updateOk();
}

void DateFormatDialog::updateOk()
{
    btnOK->setEnabled(separatorIndex() >= 0 && orderIndex() >= 0);
}

void DateFormatDialog::showEvent(QShowEvent *event)
{
    // Asked again at each show, since the dialog is reused and the answer may change between two
    // questions.
    btnOptionen->setVisible(OptionsReady && OptionsReady());
    updateOk();
    QDialog::showEvent(event);
}

void DateFormatDialog::closeEvent(QCloseEvent *event)
{
    // The close box ends the dialog for good; OK and Cancel only hide it for the next line.
    Release();
    QDialog::closeEvent(event);
}

void DateFormatDialog::Release()
{
    m_frame->savePosition();
    // Cleared at once, because deleteLater frees the dialog only later and the next question must
    // not pick it up again. Another dialog in the global is left alone.
    if (dateFormatDialog == this)
        dateFormatDialog = nullptr;
    deleteLater();
}

bool AskDateFormat(QWidget *owner, QString &dateText, QString &format)
{
    if (answerOverride())
        return answerOverride()(dateText, format);
    if (!dateFormatDialog)
        dateFormatDialog = DateFormatDialog::CreateWithValues(owner, dateText, format);
    else
        dateFormatDialog->SetValues(dateText, format);
    // exec runs its own event loop, in which Release can clear the global and the dialog can be
    // deleted. The local QPointer still reaches the dialog and turns null once it is gone, which
    // counts as no answer.
    QPointer<DateFormatDialog> dialog = dateFormatDialog;
    if (dialog->exec() != QDialog::Accepted || !dialog)
        return false;
    dateText = dialog->edtDatum->text();
    format = dialog->edtDatumFormat->text();
    return true;
}

DateFormatAnswerFn SetDateFormatAnswer(DateFormatAnswerFn answer)
{
    DateFormatAnswerFn old = answerOverride();
    answerOverride() = std::move(answer);
    return old;
}

void CloseDateFormatQuestion()
{
    if (dateFormatDialog) {
        // A plain hide sends no close event, so Release has to be called here. Hiding also ends an
        // exec that is still waiting, which then counts as not accepted.
        dateFormatDialog->hide();
        dateFormatDialog->Release();
    }
}
