/*
 * Reads and writes the saver's settings as an ini file and puts a dialog on top of them. The
 * stored values go from LoadSaverSettings into m_settings and from there into the controls;
 * ControlSettings reads them back from the controls, and SaveSettings stores that result and takes
 * it into m_settings once the file is written. A preview can therefore use ControlSettings while
 * Settings still gives the stored state. The row arrays here are indexed by SaverRow, so their
 * order must follow that enumeration.
 */
#include "companions/saver/SaverSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "companions/CompanionAbout.h"
#include "companions/VersionText.h"
#include "exchange/AboutBoxDlg.h"
#include "foundation/ColorRef.h"
#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/IniFile.h"
#include "foundation/MessageSink.h"
#include "foundation/SaveLeftovers.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"

namespace
{
constexpr int txtSettingsNotSaved = 1390;
constexpr int txtSettingsNotRead = 1391;
// These are the keys in the file. Under a changed key the stored choice is no longer found, and
// the row falls back to visible.
const char *const RowKeys[SaverRowCount] = {"Uhrzeit", "Restzeit", "Arbeitszeit", "Feierabend", "Timer"};
const char *const RowNames[SaverRowCount] = {"cbxUhrzeit", "cbxRestzeit", "cbxArbeitszeit", "cbxFeierabend",
                                             "cbxTimer"};
} // namespace

// COLORREF has red in the lowest byte and blue in the highest, so 0x0000FF is red and 0xFF0000 is
// blue. The names are read as UTF-8 when the list is filled.
const std::array<SaverColor, 15> SaverColors = {{
    {0x000080, "Rotbraun"},
    {0x008000, "Grün"},
    {0x008080, "Olivgrün"},
    {0x800000, "Marineblau"},
    {0x800080, "Violett"},
    {0x808000, "Blaugrün"},
    {0x808080, "Grau"},
    {0xC0C0C0, "Silbergrau"},
    {0x0000FF, "Rot"},
    {0x00FF00, "Limonengrün"},
    {0x00FFFF, "Gelb"},
    {0xFF0000, "Blau"},
    {0xFF00FF, "Pink"},
    {0xFFFF00, "Türkis"},
    {0xFFFFFF, "Weiß"},
}};

QString SaverSettingsFile(const QString &configDir)
{
    return QDir(configDir).filePath(QStringLiteral("KVX/Matrix_Uhr.ini"));
}

SaverSettings LoadSaverSettings(const QString &file)
{
    // The folder is made with the first load, so that the saver finds it on a fresh system;
    // without it the defaults serve.
    MakeOwnerOnlyPath(QFileInfo(file).absolutePath());
    const TMemIniFile ini(file);
    SaverSettings s;
    // The fresh SaverSettings supplies the defaults for entries that the file lacks.
    s.Color = ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Color"), s.Color);
    // Any number other than 0 counts as 1, so the rest of the code meets two values only.
    s.Uhr = ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Uhr"), s.Uhr) == 0 ? 0 : 1;
    for (int i = 0; i < SaverRowCount; ++i)
        s.Rows[i] = ini.ReadBool(QStringLiteral("Anzeigen"), QLatin1String(RowKeys[i]), true);
    return s;
}

bool SaveSaverSettings(const QString &file, const SaverSettings &s, QString *error, bool *unreadable)
{
    // Cleared first, so that the caller also has a defined answer when the folder already fails.
    if (unreadable)
        *unreadable = false;
    if (!MakeOwnerOnlyPath(QFileInfo(file).absolutePath())) {
        // For the folder the error text is its path; for the file, below, it is the ini object's
        // own message.
        if (error)
            *error = QFileInfo(file).absolutePath();
        return false;
    }
    TMemIniFile ini(file);
    ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Color"), s.Color);
    ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Uhr"), s.Uhr);
    for (int i = 0; i < SaverRowCount; ++i)
        ini.WriteBool(QStringLiteral("Anzeigen"), QLatin1String(RowKeys[i]), s.Rows[i]);
    // Success is decided here, after all entries have been set. The two outputs are filled only
    // when this fails.
    if (ini.UpdateFile())
        return true;
    if (error)
        *error = ini.errorString();
    if (unreadable)
        *unreadable = ini.isUnreadable();
    return false;
}

namespace
{
QIcon swatch(const QColor &c)
{
    QPixmap p(16, 12);
    p.fill(c);
    // The outline of a rectangle of 15 by 11 covers 16 by 12 pixels, the whole edge of the pixmap.
    // The painter is a temporary that ends with this statement, before the pixmap goes into the
    // icon.
    QPainter(&p).drawRect(0, 0, 15, 11);
    return QIcon(p);
}
} // namespace

SaverSettingsDialog::SaverSettingsDialog(const QString &settingsFile, QWidget *parent)
    : QDialog(parent), m_file(settingsFile)
{
    // Saves of the settings that were killed before their rename left their temporary
    // files; one of a save under way is locked and stays.
    RemoveSaveLeftovers(QFileInfo(settingsFile).absolutePath(), false);
    setObjectName(QStringLiteral("frmCfg"));
    setTag(this, 1001);
    new TWindowFrame(this, QString(), QSize(), TWindowFrame::Placement::ByWindow);

    grpZeigeUhr = new QGroupBox(this);
    grpZeigeUhr->setObjectName(QStringLiteral("grpZeigeUhr"));
    setTag(grpZeigeUhr, 1002);
    rbtnMatrixUhr = new QRadioButton(grpZeigeUhr);
    rbtnMatrixUhr->setObjectName(QStringLiteral("rbtnMatrixUhr"));
    setTag(rbtnMatrixUhr, 1003);
    rbtnWerte = new QRadioButton(grpZeigeUhr);
    rbtnWerte->setObjectName(QStringLiteral("rbtnWerte"));
    setTag(rbtnWerte, 1004);
    auto *show = new QVBoxLayout(grpZeigeUhr);
    show->addWidget(rbtnMatrixUhr);
    show->addWidget(rbtnWerte);

    grpMatrixuhr = new QGroupBox(this);
    grpMatrixuhr->setObjectName(QStringLiteral("grpMatrixuhr"));
    setTag(grpMatrixuhr, 1010);
    lblLed = new QLabel(grpMatrixuhr);
    lblLed->setObjectName(QStringLiteral("lblLed"));
    setTag(lblLed, 1011);
    ccbxLed = new QComboBox(grpMatrixuhr);
    ccbxLed->setObjectName(QStringLiteral("ccbxLed"));
    lblLed->setBuddy(ccbxLed);
    // Each entry carries its COLORREF as item data. toControls searches by it and ControlSettings
    // reads it back, so names and order of the list can change without touching stored files.
    for (const SaverColor &c : SaverColors)
        ccbxLed->addItem(swatch(ColorRef::toQColor(c.color, palette())), QString::fromUtf8(c.name), c.color);
    auto *led = new QHBoxLayout(grpMatrixuhr);
    led->addWidget(lblLed);
    led->addWidget(ccbxLed, 1);

    grpKvxQorb = new QGroupBox(this);
    grpKvxQorb->setObjectName(QStringLiteral("grpKvxQorb"));
    setTag(grpKvxQorb, 1020);
    auto *rows = new QVBoxLayout(grpKvxQorb);
    for (int i = 0; i < SaverRowCount; ++i) {
        cbxRows[i] = new QCheckBox(grpKvxQorb);
        cbxRows[i]->setObjectName(QLatin1String(RowNames[i]));
        // The tags run from 1021 to 1025 in the order of SaverRow.
        setTag(cbxRows[i], 1021 + i);
        rows->addWidget(cbxRows[i]);
    }

    auto button = [this](const char *name, int tag) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        setTag(b, tag);
        return b;
    };
    btnOK = button("btnOK", 1101);
    // Enter triggers OK.
    btnOK->setDefault(true);
    btnCancel = button("btnCancel", 1102);
    btnTest = button("btnTest", 1103);
    btnInfo = button("btnInfo", 1104);
    // OK closes the dialog whether or not the save worked; reporting a failure is left to
    // SaveSettings.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        SaveSettings();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnTest, &QPushButton::clicked, this, [this] {
        // An empty std::function throws when called, and the dialog can be used without a preview.
        if (OnPreview)
            OnPreview();
    });
    connect(btnInfo, &QPushButton::clicked, this, &SaverSettingsDialog::btnInfoClick);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnOK, btnCancel, btnTest, btnInfo})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(grpZeigeUhr);
    left->addWidget(grpMatrixuhr);
    left->addWidget(grpKvxQorb);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    // Holds the dialog at the size its contents ask for, so it follows longer captions and cannot
    // be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    TranslateForm(this);
    // Comes last because it fills controls that must all exist by now.
    LoadSettings();
}

SaverSettingsDialog::~SaverSettingsDialog() = default;

void SaverSettingsDialog::showEvent(QShowEvent *e)
{
    // Captions by their texts, every time: translating again changes nothing.
    TranslateForm(this);
    QDialog::showEvent(e);
}

// Replaces what the controls show, so changes not yet saved are lost.
void SaverSettingsDialog::LoadSettings()
{
    m_settings = LoadSaverSettings(m_file);
    toControls();
}

void SaverSettingsDialog::toControls()
{
    (m_settings.Uhr == 0 ? rbtnMatrixUhr : rbtnWerte)->setChecked(true);
    // The stored colour is looked up by its number; -1 means that the list has no such entry.
    int index = ccbxLed->findData(m_settings.Color);
    if (index < 0) {
        // A colour of its own (written by hand): kept, so that OK does not change it.
        ccbxLed->addItem(swatch(ColorRef::toQColor(m_settings.Color, palette())),
                         ColorRef::toQColor(m_settings.Color, palette()).name(), m_settings.Color);
        index = ccbxLed->count() - 1;
    }
    ccbxLed->setCurrentIndex(index);
    for (int i = 0; i < SaverRowCount; ++i)
        cbxRows[i]->setChecked(m_settings.Rows[i]);
}

SaverSettings SaverSettingsDialog::ControlSettings() const
{
    SaverSettings s;
    // Asking one radio button is enough: the two share a parent and exclude each other.
    s.Uhr = rbtnMatrixUhr->isChecked() ? 0 : 1;
    s.Color = ccbxLed->currentData().toInt();
    for (int i = 0; i < SaverRowCount; ++i)
        s.Rows[i] = cbxRows[i]->isChecked();
    return s;
}

// Takes the values from the controls, not from m_settings, and returns false when they could not
// be stored.
bool SaverSettingsDialog::SaveSettings()
{
    const SaverSettings s = ControlSettings();
    QString error;
    bool unreadable = false;
    if (!SaveSaverSettings(m_file, s, &error, &unreadable)) {
        // The flag is set before the message appears and is not reset in this class, so later
        // failures are told by the return value alone.
        if (!m_failureShown) {
            m_failureShown = true;
            // The system's reason is English whatever the dialog speaks: the text gives its own.
            qWarning("tymsaver: %s", qPrintable(error));
            ShowMessage(MessageKind::Warning,
                        Format(text(unreadable ? txtSettingsNotRead : txtSettingsNotSaved), {m_file}),
                        windowTitle());
        }
        return false;
    }
    // Reached only after a successful write, so that Settings() keeps the last stored state after
    // a failure.
    m_settings = s;
    return true;
}

void SaverSettingsDialog::btnInfoClick()
{
    ShowCompanionAbout(m_about, this, text(1300), StagedVersionText(ProgramFileVersion()));
}
