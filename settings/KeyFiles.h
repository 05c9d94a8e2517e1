#pragma once
// The key files of an encrypted volume: the list dialog KeyFilesDialog, and the list files
// "DataKeyFiles.lst" and "BackupKeyFiles.lst" beside the settings file, which keep the
// rows scrambled in the binary list format.

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include "foundation/ListViewTools.h"

class QPushButton;
class QTreeWidget;

namespace keyfiles
{
// "DataKeyFiles.lst" (volume 1) or "BackupKeyFiles.lst" (volume 2) in the folder of the
// settings file iniFile.
QString ListFileName(const QString &iniFile, int volume);
// The rows of a list file; a missing file gives no rows. result tells what went wrong.
QStringList Load(const QString &fileName, ListFileResult *result = nullptr);
ListFileResult Save(const QString &fileName, const QStringList &rows);
} // namespace keyfiles

class KeyFilesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KeyFilesDialog(QWidget *parent = nullptr);

    void setRows(const QStringList &rows);
    // The captions and the column header in the current language.
    void ReloadTexts();
    QStringList rows() const;
    // What the two add buttons do once their dialog has given a choice.
    void addFiles(const QStringList &files);
    void addPath(const QString &folder);
    void removeSelected();
    void removeAll();

private:
    void updateButtons();

    QTreeWidget *lstKeyFiles = nullptr;
    QPushButton *btnAddFiles = nullptr, *btnAddPath = nullptr, *btnRemove = nullptr, *btnRemoveAll = nullptr,
                *btnOK = nullptr, *btnAbbrechen = nullptr;
};

// The VeraCrypt settings of one volume that the mount uses.
struct VCMountSettings {
    int hash = 0; // index of "auto", "sha512", "whirlpool", "sha256", "ripemd160"
    bool trueCryptMode = false;
    bool usePim = false;
    QString pim; // in clear, only while the dialog is open
    bool removable = false;
    bool headerBackup = false;
    bool operator==(const VCMountSettings &) const = default;
};

class QCheckBox;
class QComboBox;
class QLineEdit;

class VeraCryptDialog : public QDialog
{
    Q_OBJECT
public:
    explicit VeraCryptDialog(QWidget *parent = nullptr);
    void setValues(const VCMountSettings &values);
    VCMountSettings values() const;
    // The captions and the hash names in the current language; the choice stays.
    void ReloadTexts();

private:
    QComboBox *cbbVCHashPRF = nullptr;
    QCheckBox *cbxVCTrueCryptModus = nullptr, *cbxVCPIM = nullptr, *cbxVCWechselmedium = nullptr,
              *cbxVCHeaderSicherung = nullptr;
    QLineEdit *edtVCPIM = nullptr;
};

inline QPointer<KeyFilesDialog> keyFilesDialog;
inline QPointer<VeraCryptDialog> veraCryptDialog;
