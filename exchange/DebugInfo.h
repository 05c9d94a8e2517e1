#pragma once
// The diagnostics window: one fact per line of what a support request needs to know about
// this installation (program, build, system, identity, folders, screens), and a button
// that copies the whole list.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "foundation/DateTime.h"

class QPlainTextEdit;
class QPushButton;

// The facts the lines show, gathered by DebugFactsNow() or given by a test.
struct DebugFacts {
    TDateTime now = 0, built = 0;
    QString programName, version, programSize, programMd5;
    QString systemName;
    bool system64 = false;
    QString machineId, macAddress, driveSerial;
    int userIdSource = 0;
    QString userId, userSection, computerName, configDir;
    bool usbStick = false;
    QString exeDir, mainIniFile, userDir, userIniFile;
    int monitors = 0, virtualLeft = 0, virtualTop = 0, virtualWidth = 0, virtualHeight = 0, dpi = 0;
    int optionsHeight = 0, optionsWidth = 0;
};
DebugFacts DebugFactsNow(TDateTime built);

// The lines in the current language.
QStringList DebugInfoLines(const DebugFacts &facts);

class DebugInfoWindow : public QWidget
{
    Q_OBJECT
public:
    // built: the program's build time, as the about box shows it.
    explicit DebugInfoWindow(TDateTime built, QWidget *parent = nullptr);

    QPlainTextEdit *memInfo = nullptr;
    QPushButton *btnCopy = nullptr;
    QPushButton *btnClose = nullptr;

    void FillInfo();
    void ReloadTexts();
    void ApplyFont(const QFont &font);
    void btnCopyClick();
    void btnCloseClick() { close(); }
    // The memo's lines, each ended by CR LF, as the copy hands them on.
    QString CopyText() const;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    // The tab stop past the longest label: every value in one column.
    void alignValues();

    TDateTime m_built;
    bool m_activated = false;
};

inline QPointer<DebugInfoWindow> debugInfoWindow;

// Creates the window when there is none and shows it in front.
DebugInfoWindow *ShowDebugInfoWindow(TDateTime built);
