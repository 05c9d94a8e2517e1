/*
 * Asks the user for the values of the queries in a macro and sends the macro with the answers
 * filled in. ShowQueries stores the macro and adds one row per query; changes in a row restart the
 * count-down and update the warnings. The OK button, or a count-down that ends with all required
 * fields filled, hands the result to OnSendMacro, while cancelling sends nothing. Both ways end in
 * closeEvent, which brings the target window back to the front. In test mode a single definition
 * is shown and no macro is sent.
 */
#include "tools/MacroQueryDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/DateTimeFormat.h"
#include "foundation/Delay.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"

MacroQueryDialog::MacroQueryDialog(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmVariablen"));
    // The dialog deletes itself on closing, so it must be created with new and not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // Centred on the screen whenever it shows: the window places itself.
    new TWindowFrame(this, QString(), QSize(300, 98), TWindowFrame::Placement::ByWindow);

    panClient = new QWidget(this);
    panClient->setObjectName(QStringLiteral("panClient"));
    m_rowsLayout = new QVBoxLayout(panClient);
    panInfo = new QWidget(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    m_infoLayout = new QVBoxLayout(panInfo);
    m_infoLayout->setContentsMargins(10, 0, 10, 0);
    panUnten = new QWidget(this);
    panUnten->setObjectName(QStringLiteral("panUnten"));
    btnOK = new QPushButton(panUnten);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    setTag(btnOK, 1101);
    btnOK->setDefault(true);
    btnAbbrechen = new QPushButton(panUnten);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    setTag(btnAbbrechen, 1102);
    auto *buttons = new QHBoxLayout(panUnten);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addStretch();
    buttons->addWidget(btnAbbrechen);
    buttons->addStretch();
    auto *main = new QVBoxLayout(this);
    main->addWidget(panClient);
    main->addWidget(panInfo);
    main->addWidget(panUnten);
    // Keeps the window within the limits of its layout, so it can grow when a message or the
    // count-down is added while it is open.
    main->setSizeConstraint(QLayout::SetMinAndMaxSize);

    connect(btnOK, &QPushButton::clicked, this, &MacroQueryDialog::btnOKClick);
    connect(btnAbbrechen, &QPushButton::clicked, this, &MacroQueryDialog::btnAbbrechenClick);
    m_countDownTimer = new QTimer(this);
    // Five ticks a second keep the display of seconds even and end the wait soon after the
    // deadline.
    m_countDownTimer->setInterval(200);
    connect(m_countDownTimer, &QTimer::timeout, this, &MacroQueryDialog::CountDownTick);
    TranslateForm(this);
}

MacroQueryDialog::~MacroQueryDialog() = default;

// A clock set in Now replaces the system time for all deadline calculations.
TDateTime MacroQueryDialog::now() const
{
    return Now ? Now() : FromQDateTime(QDateTime::currentDateTime());
}

void MacroQueryDialog::ShowQueries(const QString &name, const QString &text, quintptr targetWnd,
                                   bool testMode)
{
    m_macroName = name;
    m_macroText = text;
    m_target = targetWnd;
    m_testMode = testMode;
    setWindowTitle(::text(1925) + (testMode ? QStringLiteral(" Test: ") : QStringLiteral(": ")) + name);
    m_deadline = now();
    if (testMode) {
        AddQuery(name, text);
    } else {
        for (const TQueryToken &t : FindQueryTokens(text)) {
            const QString def = LookupQuery ? LookupQuery(t.Key) : QString();
            AddQuery(t.Token, def.isEmpty() ? QStringLiteral("???") + t.Key + QStringLiteral("???") : def);
        }
    }
    show();
}

void MacroQueryDialog::AddQuery(const QString &token, const QString &definition)
{
    // Further queries get no row, and so no answer is passed on for them.
    if (m_rows.size() >= MaxQueryRows)
        return;
    const int i = int(m_rows.size());
    Row row;
    // If the token has no query syntax, the fallback uses the whole token as the key.
    row.entry = ParseQueryDefinition(token, FindQueryTokens(token).value(0, {token, token}).Key, definition);
    const TQueryEntry &e = row.entry;
    // The longest wait wins: rows with 30 and 90 seconds give 90 seconds for the whole dialog.
    if (e.HasMaxWait) {
        const TDateTime deadline = now() + e.MaxWait;
        if (e.MaxWait > m_maxWait)
            m_maxWait = e.MaxWait;
        if (deadline > m_deadline)
            m_deadline = deadline;
        m_hasMaxWait = true;
    }
    row.label = new QLabel(e.LabelText(), panClient);
    row.label->setTextFormat(Qt::PlainText);
    if (e.Kind == QLatin1String("SELECT")) {
        auto *combo = new QComboBox(panClient);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(e.ItemList());
        combo->setCurrentText(e.SelectStartText());
        if (e.MaxLength > 0)
            combo->lineEdit()->setMaxLength(e.MaxLength);
        // Connected only after the initial text is set. An earlier signal would call
        // queryChanged(i) while m_rows has no element i yet.
        connect(combo, &QComboBox::currentTextChanged, this, [this, i] { queryChanged(i); });
        row.field = combo;
    } else {
        // Without a factory a masked query falls back to a plain line edit, as does every kind
        // other than SELECT. The factory's result is used untested, so it must not return null.
        QLineEdit *edit = e.Kind == QLatin1String("MASKEDIT") && MaskedEditFactory
                              ? MaskedEditFactory(panClient, e.EditMask)
                              : new QLineEdit(panClient);
        edit->setText(e.DefaultText);
        if (e.MaxLength > 0)
            edit->setMaxLength(e.MaxLength);
        connect(edit, &QLineEdit::textChanged, this, [this, i] { queryChanged(i); });
        row.field = edit;
    }
    row.field->setProperty("tag", i);
    row.label->setBuddy(row.field);
    m_rowsLayout->addWidget(row.label);
    m_rowsLayout->addWidget(row.field);
    m_rows << row;
    if (i > 0)
        setTabOrder(m_rows[i - 1].field, row.field);
    else
        row.field->setFocus();
    // Marks an empty required field from the start; the row has to be in m_rows by now.
    queryChanged(i);
}

QWidget *MacroQueryDialog::Field(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].field : nullptr;
}

QLabel *MacroQueryDialog::Label(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].label : nullptr;
}

QString MacroQueryDialog::fieldText(const Row &row) const
{
    if (auto *combo = qobject_cast<QComboBox *>(row.field))
        return combo->currentText();
    if (auto *edit = qobject_cast<QLineEdit *>(row.field))
        return edit->text();
    return {};
}

// Only for SELECT does the answer go through SelectAnswer and may differ from the text shown;
// other fields are passed on as typed.
QString MacroQueryDialog::answerOf(const Row &row) const
{
    const QString text = fieldText(row);
    return row.entry.Kind == QLatin1String("SELECT") ? row.entry.SelectAnswer(text) : text;
}

// Nothing is trimmed, so a blank counts as filled. Without rows the result is true.
bool MacroQueryDialog::AllRequiredFilled() const
{
    for (const Row &r : m_rows)
        if (r.entry.Required && fieldText(r).isEmpty())
            return false;
    return true;
}

// Font and colours start from the dialog's own, so a label loses its bold red look as soon as its
// field is filled.
void MacroQueryDialog::queryChanged(int i)
{
    m_deadline = now() + m_maxWait; // every change restarts the count-down
    const Row &r = m_rows[i];
    QFont f = font();
    QPalette p = palette();
    if (r.entry.Required && fieldText(r).isEmpty()) {
        f.setBold(true);
        p.setColor(QPalette::WindowText, Qt::red);
    }
    r.label->setFont(f);
    r.label->setPalette(p);
    updateInfo();
}

// The message does not exist until OK is first pressed with a required field empty. From then on
// it follows each change.
void MacroQueryDialog::updateInfo()
{
    if (!m_info)
        return;
    QFont f = font();
    QPalette p = palette();
    if (AllRequiredFilled()) {
        m_info->setText(text(1201));
    } else {
        m_info->setText(text(1200));
        f.setBold(true);
        p.setColor(QPalette::WindowText, Qt::red);
    }
    m_info->setFont(f);
    m_info->setPalette(p);
}

// Takes the member pointer by reference and creates the label on first use, so later calls return
// the same label.
QLabel *MacroQueryDialog::infoLabel(QLabel *&label)
{
    if (!label) {
        label = new QLabel(panInfo);
        label->setAlignment(Qt::AlignCenter);
        m_infoLayout->addWidget(label);
    }
    return label;
}

void MacroQueryDialog::btnOKClick()
{
    if (!AllRequiredFilled()) {
        infoLabel(m_info);
        updateInfo();
        QApplication::beep();
        return;
    }
    // Set before close(), because closeEvent reads it.
    m_accepted = true;
    if (!m_testMode && OnSendMacro) {
        QList<QPair<QString, QString>> answers;
        for (const Row &r : std::as_const(m_rows))
            answers.append({r.entry.Token, answerOf(r)});
        OnSendMacro(this, m_macroName, AnswerMacro(m_macroText, answers));
    }
    close();
}

void MacroQueryDialog::btnAbbrechenClick()
{
    m_accepted = false;
    close();
}

// Shows the time left, or ends the dialog once the deadline is reached: as OK if all required
// fields are filled, otherwise as cancelled. With 90 seconds allowed and 20 gone it shows
// 00:01:10.
void MacroQueryDialog::CountDownTick()
{
    if (!m_hasMaxWait) {
        m_countDownTimer->stop();
        return;
    }
    const TDateTime t = now();
    if (t < m_deadline) {
        infoLabel(m_countDown)
            ->setText(text(4908) + QStringLiteral(": ") +
                      FormatDateTime(QStringLiteral("hh:nn:ss"), m_deadline - t));
        return;
    }
    // Cleared before the dialog closes, so a late tick cannot end it a second time.
    m_hasMaxWait = false;
    m_countDownTimer->stop();
    if (AllRequiredFilled())
        btnOKClick();
    else
        btnAbbrechenClick();
}

void MacroQueryDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    adjustSize();
    if (const QScreen *s = screen()) {
        const QRect r = s->availableGeometry();
        // An area of 1920 x 1040 at the origin and a window of 300 x 98 give (959, 519) - (149,
        // 48) = (810, 471).
        move(r.center() - rect().center());
    }
    // Called once directly so that the count-down shows without waiting for the first tick. It can
    // clear m_hasMaxWait, which is why the timer is started after it.
    CountDownTick();
    if (m_hasMaxWait)
        m_countDownTimer->start();
    raise();
    activateWindow();
}

// Also reached through the close button of the title bar, which passes no click handler and so
// sends nothing. After OK there is a pause before the target is activated, after cancelling there
// is none.
void MacroQueryDialog::closeEvent(QCloseEvent *e)
{
    if (m_target && ActivateTarget) {
        if (m_accepted)
            Delay(100);
        ActivateTarget(m_target);
    }
    QDialog::closeEvent(e);
}
