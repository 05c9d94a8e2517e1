#pragma once
// The window that lists the position files of the screen layouts met so far ("Pos_*.ini"
// in the user data folder), with their layout, size and date, and deletes the ones the
// user no longer needs.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

using TDateTime = double;

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace posfiles
{
struct Row {
    QString name;     // file name without folder
    QString layout;   // "1920 x 1080" or "0,0 --> 3840,1080"; empty for another shape
    QString monitors; // the monitor count as written; empty for another shape
    qint64 size = 0;
    TDateTime date = 0;
};
// Layout and monitors of a position-file name; both empty when the name has neither
// shape of position file.
void ParseName(const QString &name, QString &layout, QString &monitors);
// The position files of folder dir (ending with "/"), unsorted.
QList<Row> Scan(const QString &dir);
// The size with "." grouping every three digits.
QString SizeText(qint64 size);
// <0, 0 or >0: row a against row b by column 0 (name), 1 (layout), 2 (monitors), 3 (size,
// as a number) or 4 (date); descending turns it round.
int Compare(const Row &a, const Row &b, int column, bool descending);
// Deletes file name from folder dir, only when it is one of the listed names and a plain
// name (no folder part); true when it is gone afterwards.
bool DeleteListed(const QString &dir, const QString &name, const QStringList &listed);
} // namespace posfiles

class PositionFilesWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PositionFilesWindow(QWidget *parent = nullptr);
    ~PositionFilesWindow() override;
    // The one window of the program (positionFilesWindow), made when missing and freed when closed.
    static void Open();
    // The captions and the list's column headings in the current language.
    void ReloadTexts();

    void ScanPositionFiles();
    void lstScreenFilesColumnClick(int column);
    void btnDeleteClick();
    void btnCloseClick();
    // The rows as shown, top to bottom (file names).
    QStringList shownNames() const;
    int selectedRow() const;

    // The confirmation before the current layout's file is deleted (tests answer it).
    static inline std::function<bool(const QString &text)> ConfirmHook;
    bool ConfirmDeleteCurrent();

    int ColumnToSort = 0;
    int SortDir = 0; // 0 ascending, 1 descending

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    // Each column at least as wide as its heading.
    void fitHeadings();
    void fill();
    void restoreSettings();
    void saveSettings();

    QLineEdit *edtMonitore = nullptr, *edtScreenResolution = nullptr;
    QTreeWidget *lstScreenFiles = nullptr;
    QPushButton *btnDelete = nullptr, *btnClose = nullptr;
    QList<posfiles::Row> m_rows;
    int m_lastDeleted = -1;
    bool m_shownOnce = false;
    // The window grew once, at its first scan, to show every column whole.
    bool m_sizeFitted = false;
    bool m_activatedOnce = false;
    bool m_keyReleased = false;
    bool m_saved = false;
};

inline QPointer<PositionFilesWindow> positionFilesWindow;
