// The identity pages of the options window: the program password and the user ID.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/IniFile.h"
#include "foundation/Locations.h"
#include "foundation/MyMd5.h"
#include "foundation/Notebook.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "settings/OptionsWindow.h"
#include "settings/ProgramPassword.h"
#include "settings/ListPages.h"

namespace
{
// Upper limit for each of the three password fields; the line edit cuts off longer input, typed or
// pasted.
constexpr int PasswordLength = 32;
// The order is old password, new password, repetition. Index 0 is also the field from which
// setupPasswordPage finds the sub-page, so it has to stay a field on that page.
const char *const PasswordFields[] = {"edtProgAltesPasswort", "edtProgPasswort", "edtProgWiederholung"};
} // namespace

// Every widget is looked up by object name and a missing one is skipped, so the names here have to
// match those given when the page was built.
void OptionsWindow::setupPasswordPage()
{
    for (const char *name : PasswordFields)
        if (auto *e = findChild<QLineEdit *>(QLatin1String(name)))
            e->setMaxLength(PasswordLength);
    if (auto *b = findChild<QPushButton *>(QStringLiteral("btnProgPasswortSetzen")))
        connect(b, &QPushButton::clicked, this, [this] { btnProgPasswortSetzenClick(); });
    // The sub-page carries its own name, so that opening it can re-check the fields.
    if (auto *e = findChild<QLineEdit *>(QLatin1String(PasswordFields[0])))
        for (QWidget *w = e; w; w = w->parentWidget()) {
            // Climbs from the field towards the window until w is itself a page. A notebook keeps
            // its pages in an inner stack, so the notebook is the parent of w's parent, and
            // indexOf confirms that w is a page and not some other child.
            QWidget *stack = w->parentWidget();
            auto *nb = stack ? qobject_cast<TNotebook *>(stack->parentWidget()) : nullptr;
            if (nb && nb->indexOf(w) >= 0) {
                w->setObjectName(QStringLiteral("pageProgemmPasswort"));
                break;
            }
        }
    showPasswordStatus(1780, true);
}

// The tag stays on the label as the memory of the last status: PasswordStatusTag reads it back,
// and edtProgPasswortChange uses that to recognise the success notice.
void OptionsWindow::showPasswordStatus(int tag, bool good)
{
    auto *label = findChild<QLabel *>(QStringLiteral("lblProgConfirmed"));
    if (label) {
        setTag(label, tag);
        label->setText(::text(tag));
    }
    const QColor colour = good ? QColor(0, 255, 0) : QColor(255, 0, 0);
    for (const char *name : {"shpProgConfirmed", "edtProgWiederholung"}) {
        auto *w = findChild<QWidget *>(QLatin1String(name));
        if (!w)
            continue;
        // A line edit paints its Base colour, the plain shape its Window colour, and the shape
        // shows that only with autoFillBackground on.
        QPalette p = w->palette();
        p.setColor(qobject_cast<QLineEdit *>(w) ? QPalette::Base : QPalette::Window, colour);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

// Without the label the answer is 0, which matches no status tested here, so the success notice
// then holds nothing back.
int OptionsWindow::PasswordStatusTag() const
{
    const auto *label = findChild<QLabel *>(QStringLiteral("lblProgConfirmed"));
    return label ? tagOf(label) : 0;
}

// Does nothing until Stage has passed 7, nor during a reset, when the fields change without the
// user. One result, canSet, decides both the button and the colour, so the two cannot disagree.
void OptionsWindow::edtProgPasswortChange()
{
    if (Stage.value() <= 7 || ResetInProgress)
        return;
    const progpassword::FieldStatus s =
        progpassword::CheckFields(m_store.textValue(QStringLiteral("edtProgAltesPasswort")),
                                  m_store.textValue(QStringLiteral("edtProgPasswort")),
                                  m_store.textValue(QStringLiteral("edtProgWiederholung")));
    if (auto *b = findChild<QPushButton *>(QStringLiteral("btnProgPasswortSetzen")))
        b->setEnabled(s.canSet);
    // The success notice stays until the user types again.
    const bool fieldsEmpty =
        std::all_of(std::begin(PasswordFields), std::end(PasswordFields),
                    [this](const char *n) { return m_store.textValue(QLatin1String(n)).isEmpty(); });
    // While 2114 is shown and all three fields are empty, the notice is kept. The first character
    // typed makes fieldsEmpty false, and the normal status takes its place.
    if (PasswordStatusTag() == 2114 && fieldsEmpty)
        return;
    showPasswordStatus(s.tag, s.canSet);
}

// Checks the fields once more, changes the password on disk, and only then takes it over in
// memory. Every failure returns before ProgramPasswordKey, the list model or the fields are
// touched, so the user can correct the input and try again.
void OptionsWindow::btnProgPasswortSetzenClick()
{
    const QString oldPassword = m_store.textValue(QStringLiteral("edtProgAltesPasswort"));
    const QString newPassword = m_store.textValue(QStringLiteral("edtProgPasswort"));
    if (!progpassword::CheckFields(oldPassword, newPassword,
                                   m_store.textValue(QStringLiteral("edtProgWiederholung")))
             .canSet)
        return;
    QString dir = UserDir;
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    // With no UserDir the name stays empty; joining it regardless would give a bare file name in
    // the current folder.
    const QString listFile = dir.isEmpty() ? QString() : dir + UserListFileName(TUserListKind::Passwords);
    QString why;
    const progpassword::ChangeResult result =
        progpassword::ChangePassword(UserIniFile, listFile, oldPassword, newPassword, UserId,
                                     m_store.textValue(QStringLiteral("edtPcId")), ScrambleKey, now(), &why);
    switch (result) {
    case progpassword::ChangeResult::WrongOld:
        showError(::text(133));
        if (auto *e = findChild<QLineEdit *>(QStringLiteral("edtProgAltesPasswort")))
            e->setFocus();
        return;
    case progpassword::ChangeResult::ForeignList:
        showError(::text(7922));
        return;
    case progpassword::ChangeResult::WriteFailed:
        showError(Format(::text(7923), {why}));
        return;
    case progpassword::ChangeResult::Changed:
        break;
    }
    ProgramPasswordKey = 1;
    TUserListModel *passwords = m_userLists->Model(TUserListKind::Passwords);
    // ID and new password go into the model before the file is read, because the stored entries
    // open only with them. LoadUserLists keeps the same order.
    passwords->SetId(UserId);
    passwords->SetSecretPassword(newPassword);
    // A model started without a program password has an empty file name (see LoadUserLists); the
    // first password set here gives it its file. Otherwise the name is unchanged and a reload is
    // enough.
    if (passwords->FileName() == listFile)
        passwords->Reload();
    else
        passwords->SetFileName(listFile);
    showPasswordStatus(2114, true);
    // Marks the three writes as the program's own. It is a counter, not a flag, so that nested
    // loads do not end each other early.
    ++m_loading;
    for (const char *name : PasswordFields)
        m_store.setText(QLatin1String(name), QString());
    --m_loading;
    if (auto *b = findChild<QPushButton *>(QStringLiteral("btnProgPasswortSetzen")))
        b->setEnabled(false);
}

// ---------------------------------------------------------------------------------------
// The user-ID page

namespace
{
constexpr int IdLength = 36;
// Index plus 1 is the source number, 1 to 5, that UserIdSource holds and SaveUserId writes to the
// main INI file. Changing the order would give stored numbers another meaning.
const char *const SourceButtons[] = {"rbtnProduktId", "rbtnMacAdresse", "rbtnFestplattennummer",
                                     "rbtnMaschinenName", "rbtnOwnSourceId"};
// Parallel to the first four SourceButtons. Source 5 has no label, so it must be ruled out before
// this array is indexed.
const char *const SourceLabels[] = {"lblProduktId", "lblMacAdresse", "lblFestplattennummer",
                                    "lblMaschinenName"};
} // namespace

// These values are more than display: cbxUserIdSourceClick enables a source only if its label has
// text, and rbtnUserIdSourceClick builds the ID from them. They have to be in the store before
// either runs.
void OptionsWindow::setupUserIdValues()
{
    m_store.setText(QStringLiteral("lblProduktId"), GetWindowsProductId());
    m_store.setText(QStringLiteral("lblMacAdresse"), GetFirstMacAddress());
    m_store.setText(QStringLiteral("lblFestplattennummer"), DriveSerialNumber);
    m_store.setText(QStringLiteral("lblMaschinenName"), ComputerName);
}

void OptionsWindow::setupUserIdPage()
{
    for (const char *name : {"edtUserId", "edtPcId"})
        if (auto *e = findChild<QLineEdit *>(QLatin1String(name))) {
            // An ID is 36 characters: all of them fit and are seen.
            e->setMaxLength(IdLength);
            // Three quarters of the width of 36 W's plus 16 pixels. With a W of 12 pixels: 432 / 4
            // * 3 + 16 = 340.
            e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(IdLength, u'W')) / 4 * 3 + 16);
        }
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("cbxUserIdSource")))
        connect(b, &QAbstractButton::clicked, this, [this] { cbxUserIdSourceClick(); });
    // All five share one handler, which asks the store for the checked source instead of the
    // sender; the store must hold the new choice by then.
    for (const char *name : SourceButtons)
        if (auto *b = findChild<QAbstractButton *>(QLatin1String(name)))
            connect(b, &QAbstractButton::clicked, this, [this] { rbtnUserIdSourceClick(); });
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btnNewUserId")))
        connect(b, &QAbstractButton::clicked, this, [this] { btnNewUserIdClick(); });
}

// The first checked button wins: rbtnFestplattennummer at index 2 gives 3. 0 means that none is
// checked.
int OptionsWindow::CheckedUserIdSource() const
{
    for (int i = 0; i < 5; ++i)
        if (m_store.boolValue(QLatin1String(SourceButtons[i])))
            return i + 1;
    return 0;
}

// The colours come from the window's palette, because the field's own Base may already have been
// replaced by an earlier call. Read-only text can still be selected and copied.
void OptionsWindow::setUserIdEditable(bool editable)
{
    auto *e = findChild<QLineEdit *>(QStringLiteral("edtUserId"));
    if (!e)
        return;
    e->setReadOnly(!editable);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, palette().color(editable ? QPalette::Base : QPalette::Button));
    e->setPalette(p);
}

// Runs for the user's click and from ShowUserIdSource. The latter holds m_loading above 0, so that
// only the look of the page is set and the last block is skipped.
void OptionsWindow::cbxUserIdSourceClick()
{
    const bool on = m_store.boolValue(QStringLiteral("cbxUserIdSource"));
    auto button = [this](int source) {
        return findChild<QAbstractButton *>(QLatin1String(SourceButtons[source - 1]));
    };
    // A machine source can be used when it is known here; a portable installation has only its own ID.
    auto usable = [this](int source) {
        // The test for 5 comes first and so keeps index 4 from being read in SourceLabels, which
        // ends at 3.
        return source == 5 ||
               (!Portable && !m_store.textValue(QLatin1String(SourceLabels[source - 1])).trimmed().isEmpty());
    };
    if (on) {
        for (int source = 1; source <= 5; ++source)
            if (auto *b = button(source))
                b->setEnabled(usable(source));
        // A checked source that cannot be used hands its check on to the next one.
        int source = CheckedUserIdSource();
        // Ends at 5 at the latest, which is always usable. With source 2 checked, no MAC address
        // and a known drive serial number the check moves to 3; in a portable installation it
        // moves to 5.
        while (source >= 1 && source <= 4 && !usable(source))
            ++source;
        if (source >= 1)
            m_store.setBool(QLatin1String(SourceButtons[source - 1]), true);
    } else {
        for (int source = 1; source <= 5; ++source)
            if (auto *b = button(source))
                b->setEnabled(false);
    }
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btnNewUserId")))
        b->setEnabled(on);
    setUserIdEditable(on && CheckedUserIdSource() == 5);
    if (Stage.value() >= 7 && !ResetInProgress && m_loading == 0) {
        rbtnUserIdSourceClick();
        OptionHasChanged(this);
    }
}

// Puts the ID of the chosen source into the edit field and notes the source in
// m_userIdSourceToSave: 0 for the box off, 1 to 5 for a source. UserId itself changes only in
// SaveUserId.
void OptionsWindow::rbtnUserIdSourceClick()
{
    if (Stage.value() < 7 || ResetInProgress || m_loading > 0)
        return;
    const int source = CheckedUserIdSource();
    if (!m_store.boolValue(QStringLiteral("cbxUserIdSource"))) {
        // With the box off the field goes back to the ID in force, dropping one computed for a
        // source.
        m_store.setText(QStringLiteral("edtUserId"), UserId);
        m_userIdSourceToSave = 0;
    } else if (source == 5) {
        setUserIdEditable(true);
        m_userIdSourceToSave = 5;
        // An ID already in the field is kept as the starting point; only an empty field gets a new
        // one.
        if (m_store.textValue(QStringLiteral("edtUserId")).isEmpty())
            btnNewUserIdClick();
        showInfo(::text(42));
    } else if (source >= 1) {
        setUserIdEditable(false);
        m_store.setText(QStringLiteral("edtUserId"),
                        UserIdFor(source, UserSection, m_store.textValue(QStringLiteral("lblProduktId")),
                                  m_store.textValue(QStringLiteral("lblMacAdresse")),
                                  m_store.textValue(QStringLiteral("lblFestplattennummer")),
                                  m_store.textValue(QStringLiteral("lblMaschinenName")), QString()));
        m_userIdSourceToSave = source;
    }
    OptionHasChanged(this);
}

void OptionsWindow::btnNewUserIdClick()
{
    // Only for the own ID, chosen while the ID has a source of its own.
    if (!m_store.boolValue(QStringLiteral("cbxUserIdSource")) ||
        !m_store.boolValue(QStringLiteral("rbtnOwnSourceId")))
        return;
    // The current time is part of the text, so a later press can give another ID for the same
    // section and drive.
    m_store.setText(QStringLiteral("edtUserId"), MakeIdFromText(UserSection + DriveSerialNumber +
                                                                FormatDateTime(QStringLiteral("c"), now())));
    OptionHasChanged(this);
}

void OptionsWindow::ShowUserIdSource()
{
    ++m_loading;
    const bool on = UserIdSource >= 1 && UserIdSource <= 5;
    m_store.setBool(QStringLiteral("cbxUserIdSource"), on);
    // An unknown source, such as 0, leaves the box off but still checks button 1, so that a choice
    // is ready when the box is switched on.
    const int source = UserIdSource >= 2 && UserIdSource <= 5 ? UserIdSource : 1;
    m_store.setBool(QLatin1String(SourceButtons[source - 1]), true);
    if (source == 5) {
        m_store.setText(QStringLiteral("edtUserId"), UserId);
        m_store.setText(QStringLiteral("edtPcId"), UserId);
    }
    cbxUserIdSourceClick();
    --m_loading;
}

// Writes the noted source and the ID and reads both back. False means a failed write, but also
// that no source was noted (-1) or that there is no main INI file.
bool OptionsWindow::SaveUserId()
{
    const int source = m_userIdSourceToSave;
    if (source < 0 || MainIniFile.isEmpty())
        return false;
    UserIdSource = source;
    // With the box off UserId stays as it is and is written together with source 0.
    if (m_store.boolValue(QStringLiteral("cbxUserIdSource"))) {
        UserId = m_store.textValue(QStringLiteral("edtUserId"));
        m_store.setText(QStringLiteral("edtPcId"), UserId);
    }
    bool mainOk = false, settingsOk = false;
    try {
        MainParameterFile main = OpenMainIni();
        mainOk =
            main.WriteString(UserSection, QStringLiteral("UserId-Source"), QString::number(UserIdSource)) &&
            main.WriteString(UserSection, QStringLiteral("PC-ID"), UserId);
        // A fresh object reads the values back. The default for the source is deliberately a
        // different number: for source 3 a missing key yields "2" and fails the comparison.
        const MainParameterFile readBack = OpenMainIni();
        mainOk = mainOk &&
                 readBack.ReadString(UserSection, QStringLiteral("UserId-Source"),
                                     QString::number(UserIdSource - 1)) == QString::number(UserIdSource) &&
                 readBack.ReadString(UserSection, QStringLiteral("PC-ID"), QString()) == UserId;
        TMemIniFile ini(UserIniFile);
        // An unreadable settings file is not written to. The values reach the disk with
        // UpdateFile, and a second object then reads them from there.
        settingsOk = !ini.isUnreadable() &&
                     ini.WriteString(QStringLiteral("Hauptfenster"), QStringLiteral("PC-ID"),
                                     m_store.textValue(QStringLiteral("edtPcId"))) &&
                     ini.UpdateFile() &&
                     TMemIniFile(UserIniFile)
                             .ReadString(QStringLiteral("Hauptfenster"), QStringLiteral("PC-ID"),
                                         QString()) == m_store.textValue(QStringLiteral("edtPcId"));
    } catch (...) {
        mainOk = settingsOk = false;
    }
    // Cleared after success and failure alike; another call returns false at once until a source
    // is chosen again.
    m_userIdSourceToSave = -1;
    return mainOk && settingsOk;
}
