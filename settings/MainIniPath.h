#pragma once
// The dialog that moves the main parameter file: the user either names an existing file
// at another place or copies the current file there; the new place is recorded in the
// registry value "MainIni" that the start reads.

#include <QDialog>
#include <QPointer>
#include <functional>

class QLineEdit;
class QPushButton;
class Registry;

namespace mainini
{
// The field's text for a file: in double quotes when it holds a blank.
QString FieldText(const QString &file);
// The file a field names (the double quotes around it removed, trimmed).
QString FieldFile(const QString &field);
// Whether two names mean the same file. Linux names are case-sensitive, so "A.ini" and
// "a.ini" are two files; relative parts, "." and ".." and symbolic links are resolved
// where the file exists.
bool SameFile(const QString &a, const QString &b);
// Records file as the main parameter file. The machine hive is the administrator's and
// read-only here, so the value goes into the user hive, which the start reads after it.
// False when it could not be stored.
bool WriteLocation(Registry &registry, const QString &file);
} // namespace mainini

class MainIniDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MainIniDialog(QWidget *parent = nullptr, Registry *registry = nullptr);
    // The one dialog of the program (mainIniDialog), made when missing and freed when closed.
    static void Open();

    void btnIniPlaceResetClick();
    void fnmIniPlaceChange();
    void btnIniPlaceOpenClick();
    void btnIniPlaceVerwendenClick();
    void btnIniPlaceKopierenClick();
    // Writes the registry value and closes; stays open (with a message) when it cannot.
    void WriteMainIniLocation();

    // Messages go here when set (tests), else to a message box.
    static inline std::function<void(const QString &text)> ShowMessageHook;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void fitHeight();
    void message(const QString &text);
    Registry &m_registry;
    QLineEdit *fnmIniPlace = nullptr;
    QPushButton *btnIniPlaceReset = nullptr, *btnIniPlaceOpen = nullptr, *btnIniPlaceBrowse = nullptr,
                *btnIniPlaceVerwenden = nullptr, *btnIniPlaceKopieren = nullptr, *btnAbbrechen = nullptr;
};

inline QPointer<MainIniDialog> mainIniDialog;
