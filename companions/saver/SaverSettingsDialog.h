#pragma once
// The screen saver's settings and their dialog: the matrix clock or the main program's
// values, the colour of the lit dots, and which of the five value rows appear. They live
// in "Matrix_Uhr.ini" in "KVX/" under the user's configuration folder. The dialog speaks
// German, as the saver does.

#include <QDialog>
#include <QPointer>
#include <array>

#include "companions/saver/SaverLogic.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TAboutBoxDlg;

struct SaverSettings {
    int Color = 0x0000FF; // COLORREF of the lit dots: red
    int Uhr = 1;          // 0 matrix clock, 1 the main program's values
    std::array<bool, SaverRowCount> Rows{true, true, true, true, true};
};

// "<configuration folder>/KVX/Matrix_Uhr.ini".
QString SaverSettingsFile(const QString &configDir);
SaverSettings LoadSaverSettings(const QString &file);
// False (error set) when the folder or the file cannot be written; a file that exists but
// cannot be read is never replaced (unreadable, when given, tells that case).
bool SaveSaverSettings(const QString &file, const SaverSettings &settings, QString *error,
                       bool *unreadable = nullptr);

// The colours of the LED list (COLORREF) with their German names, as the list shows them.
struct SaverColor {
    int color;
    const char *name;
};
extern const std::array<SaverColor, 15> SaverColors;

class SaverSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SaverSettingsDialog(const QString &settingsFile, QWidget *parent = nullptr);
    ~SaverSettingsDialog() override;

    // The settings as stored at the last load or save.
    const SaverSettings &Settings() const { return m_settings; }
    // The settings the controls show now (the preview shows these).
    SaverSettings ControlSettings() const;
    void LoadSettings();
    // Saves the controls' values; a failure is reported once per run.
    bool SaveSettings();

    // The preview (the saver window shows itself).
    std::function<void()> OnPreview;

    QGroupBox *grpZeigeUhr, *grpMatrixuhr, *grpKvxQorb;
    QRadioButton *rbtnMatrixUhr, *rbtnWerte;
    QLabel *lblLed;
    QComboBox *ccbxLed;
    std::array<QCheckBox *, SaverRowCount> cbxRows;
    QPushButton *btnOK, *btnCancel, *btnTest, *btnInfo;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void toControls();
    void btnInfoClick();

    QString m_file;
    SaverSettings m_settings;
    bool m_failureShown = false;
    QPointer<TAboutBoxDlg> m_about;
};
