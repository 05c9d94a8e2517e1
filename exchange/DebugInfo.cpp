/*
 * Gathers facts about the running program, the system and the screens, turns them into labelled
 * lines in the current language and shows them in a read-only memo. ShowDebugInfoWindow keeps one
 * window through the shared pointer debugInfoWindow. The constructor ends in ReloadTexts, which
 * calls FillInfo; that gathers the facts, formats them, fills the memo and then sets its tab stop.
 * A change of language or font runs FillInfo again, so the facts are also fresh then.
 */
#include "exchange/DebugInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSize>
#include <QSysInfo>
#include <QVBoxLayout>

#include "foundation/CommonTools.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/LeastSize.h"
#include "foundation/Locations.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Tools.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "settings/OptionsWindow.h"
#include "tools/Switcher.h"

namespace
{
constexpr int DebugInfoWindowTag = 1450;
}

DebugFacts DebugFactsNow(TDateTime built)
{
    DebugFacts f;
    f.now = FromQDateTime(QDateTime::currentDateTime());
    f.built = built;
    f.version = ProgramVersion;
    const QString program = QCoreApplication::applicationFilePath();
    f.programName = QFileInfo(program).fileName();
    f.programSize = IntToStrThousands(QFileInfo(program).size());
    f.programMd5 = MD5OfFile(program);
    f.systemName = QSysInfo::prettyProductName() + u' ' + QSysInfo::kernelVersion();
    f.system64 = QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
    f.machineId = GetWindowsProductId();
    f.macAddress = GetFirstMacAddress();
    f.driveSerial = DriveSerialNumber;
    f.userIdSource = UserIdSource;
    f.userId = UserId;
    f.userSection = UserSection;
    f.computerName = ComputerName;
    f.configDir = GetSpecialFolder(CSIDL_COMMON_APPDATA);
    // Without an options window the setting counts as off.
    f.usbStick = optionsWindow && optionsWindow->Settings().boolValue(QStringLiteral("cbxUSBstick"));
    f.exeDir = ExeDir;
    f.mainIniFile = MainIniFile;
    f.userDir = UserDir;
    f.userIniFile = UserIniFile;
    const QList<QScreen *> screens = QGuiApplication::screens();
    f.monitors = int(screens.size());
    // With no primary screen the geometry and dpi stay at the zeros the struct starts with. The
    // virtual geometry spans all screens of the desktop, so left and top can be negative when a
    // screen lies left of or above the primary one.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect v = s->virtualGeometry();
        f.virtualLeft = v.left();
        f.virtualTop = v.top();
        f.virtualWidth = v.width();
        f.virtualHeight = v.height();
        f.dpi = qRound(s->logicalDotsPerInch());
    }
    if (optionsWindow) {
        f.optionsHeight = optionsWindow->height();
        f.optionsWidth = optionsWindow->width();
    }
    return f;
}

QStringList DebugInfoLines(const DebugFacts &f)
{
    auto line = [](int id, const FormatArgs &args) { return Format(text(id), args); };
    QString sourceName;
    // The sources 1 to 5 have their names in the texts 1987 to 1991: source 3 reads text 1989. The
    // & that marks a shortcut key in a caption is taken out. For any other source the name stays
    // empty and the line shows the number alone.
    if (f.userIdSource >= 1 && f.userIdSource <= 5)
        sourceName = text(1986 + f.userIdSource).remove(u'&');
    // The order here is the order on screen; the text numbers don't follow it. The arguments of
    // each line have to fit the placeholders of its text.
    return {
        line(1482, {FormatDateTime(QStringLiteral("c"), f.now)}),
        line(1451, {f.programName}),
        line(1452, {f.version}),
        line(1453, {FormatDateTime(QStringLiteral("c"), f.built)}),
        line(1468, {f.programSize}),
        line(1469, {f.programMd5}),
        line(1477, {f.systemName}),
        line(1478, {text(f.system64 ? 12 : 11)}),
        line(1455, {f.machineId}),
        line(1454, {f.macAddress}),
        line(1457, {f.driveSerial}),
        line(1479, {f.userIdSource, sourceName}),
        line(1476, {f.userId}),
        line(1459, {f.userSection}),
        line(1456, {f.computerName}),
        // Linux has no Windows folder; the machine-wide settings folder stands in its place.
        line(1463, {f.configDir}),
        line(1467, {BoolToStr(f.usbStick)}),
        line(1460, {f.exeDir}),
        line(1470, {f.mainIniFile}),
        line(1461, {f.userDir}),
        line(1462, {f.userIniFile}),
        line(1471, {f.monitors}),
        line(1472, {f.virtualLeft}),
        line(1473, {f.virtualTop}),
        line(1474, {f.virtualWidth}),
        line(1475, {f.virtualHeight}),
        line(1480, {f.dpi}),
        line(1481, {f.optionsHeight, f.optionsWidth}),
    };
}

DebugInfoWindow::DebugInfoWindow(TDateTime built, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::Tool), m_built(built)
{
    setObjectName(QStringLiteral("frmDebugInfo"));
    new TWindowFrame(this, QStringLiteral("Variablen"), QSize(520, 420));
    setTag(this, DebugInfoWindowTag);
    // Closing deletes the window, which sets the QPointer debugInfoWindow to null, so that the
    // next ShowDebugInfoWindow builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    SetLeastSize(this, QSize(200, 150));

    auto *root = new QVBoxLayout(this);
    memInfo = new QPlainTextEdit;
    memInfo->setObjectName(QStringLiteral("memInfo"));
    memInfo->setReadOnly(true);
    memInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    root->addWidget(memInfo, 1);
    auto *row = new QHBoxLayout;
    btnCopy = new QPushButton;
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    setTag(btnCopy, 1111);
    btnCopy->setDefault(true);
    btnClose = new QPushButton;
    btnClose->setObjectName(QStringLiteral("btnClose"));
    setTag(btnClose, 1108);
    row->addStretch();
    row->addWidget(btnCopy);
    row->addWidget(btnClose);
    root->addLayout(row);
    connect(btnCopy, &QPushButton::clicked, this, &DebugInfoWindow::btnCopyClick);
    connect(btnClose, &QPushButton::clicked, this, &DebugInfoWindow::btnCloseClick);
    // Last, because it writes to the buttons and the memo created above.
    ReloadTexts();
}

void DebugInfoWindow::FillInfo()
{
    // The texts put one to three TABs between a label and its value, counted for another
    // font: the memo keeps one, and its tab stop lies past the longest label, so that the
    // values stand in one column whatever the language and the font.
    static const QRegularExpression tabs(QStringLiteral("\t+"));
    QStringList lines = DebugInfoLines(DebugFactsNow(m_built));
    for (QString &line : lines)
        line.replace(tabs, QStringLiteral("\t"));
    // The memo has to hold the new lines before alignValues runs, which measures the labels from
    // the memo's own text.
    memInfo->setPlainText(lines.join(u'\n'));
    alignValues();
}

void DebugInfoWindow::alignValues()
{
    if (!memInfo)
        return; // a font set while the window is being built
    const QFontMetricsF metrics(memInfo->font());
    qreal widest = 0;
    // The label is what stands before the first TAB; a line without a TAB counts with its whole
    // length. With a widest label of 180 and an x of 7 the stop lies at 194, so the single TAB of
    // every line leads to that same stop.
    for (const QString &line : memInfo->toPlainText().split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line.section(u'\t', 0, 0)));
    memInfo->setTabStopDistance(widest + metrics.horizontalAdvance(QLatin1Char('x')) * 2);
}

void DebugInfoWindow::ReloadTexts()
{
    TranslateForm(this);
    setWindowTitle(text(DebugInfoWindowTag));
    btnCopy->setText(text(1111));
    btnClose->setText(text(1108));
    // The labels are part of the memo's lines, so a new language needs the lines built again.
    FillInfo();
}

void DebugInfoWindow::ApplyFont(const QFont &font)
{
    setFont(font);
    FillInfo();
}

// The memo's single TABs stay in the copy. The last line gets its CR LF too, and an empty memo
// gives one bare CR LF.
QString DebugInfoWindow::CopyText() const
{
    QString out;
    for (const QString &l : memInfo->toPlainText().split(u'\n'))
        out += l + QStringLiteral("\r\n");
    return out;
}

void DebugInfoWindow::btnCopyClick()
{
    QApplication::clipboard()->setText(CopyText());
}

void DebugInfoWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (selectorWindow)
        selectorWindow->RegisterWindow(DebugInfoWindowTag);
}

void DebugInfoWindow::hideEvent(QHideEvent *e)
{
    // A spontaneous hide comes from the window system, as when the window is minimized: the window
    // still exists then and stays registered. Only a hide from the program itself, closing
    // included, takes it off.
    if (selectorWindow && !e->spontaneous())
        selectorWindow->UnregisterWindow(DebugInfoWindowTag);
    QWidget::hideEvent(e);
}

void DebugInfoWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Another font changes the label widths, so the tab stop is measured again; the text itself
    // can stay.
    if (e->type() == QEvent::FontChange)
        alignValues();
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || Terminating)
        return;
    // The pointer jumps to the Close button on the first activation only; later ones leave the
    // mouse where the user has it. This waits for the activation because the button has its final
    // place on the screen only once the window is laid out and shown.
    if (!m_activated) {
        m_activated = true;
        QCursor::setPos(btnClose->mapToGlobal(btnClose->rect().center()));
    }
    if (selectorWindow)
        selectorWindow->MoveWindowToTop(DebugInfoWindowTag);
}

DebugInfoWindow *ShowDebugInfoWindow(TDateTime built)
{
    // The build time counts only when a window is created; one already open keeps the time it was
    // given.
    if (!debugInfoWindow)
        debugInfoWindow = new DebugInfoWindow(built);
    // show() alone would leave a minimized window minimized.
    if (debugInfoWindow->isMinimized())
        debugInfoWindow->showNormal();
    debugInfoWindow->show();
    debugInfoWindow->raise();
    debugInfoWindow->activateWindow();
    // The window deletes itself on close, so a caller that keeps it for longer should hold it in a
    // QPointer.
    return debugInfoWindow;
}
