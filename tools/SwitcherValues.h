#pragma once
// The list-editor panel: one user list (TUserList) with a button bar (New, Edit, Delete,
// Reset, Save, Up, Down), a report-style list of two to four columns and a popup menu.
// The owner decides what New, Edit, Copy and Test do (it opens its entry dialog and calls
// the AddEntry / ChangeSelected operations); the panel keeps the rows, their order, check
// marks and sorting, and loads and saves the list file.

#include <QWidget>
#include <functional>

#include "foundation/CommandMessage.h"
#include "tools/UserList.h"

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TSwitcherValues : public QWidget
{
    Q_OBJECT
public:
    using TAendernEvent = std::function<void(QObject *sender, const QString &name, const QString &col1,
                                             const QString &col2, const QString &col3, int icon)>;

    explicit TSwitcherValues(QWidget *parent = nullptr);

    // ---- configuration ----
    void Configure(const TUserListConfig &config);
    // Setting another file reloads the list; an empty name leaves the list without a file
    // (every button off).
    void SetFileName(const QString &fileName);
    QString FileName() const { return m_list.FileName; }
    void SetId(const QString &id) { m_list.SaveId = id; }
    void SetSecretPassword(const QString &password) { m_list.SetSecretPassword(password); }
    void SetColumnCaption(int column, const QString &caption);
    void SetShowUpDownButtons(bool show);
    void SetColumnClick(bool on) { m_columnClick = on; }
    void SetListColor(const QColor &color);
    QColor ListColor() const;
    // The time a save is stamped with; the current time when unset.
    std::function<TDateTime()> Clock;

    // ---- events ----
    TNotifyEvent OnNeuClick, OnLoeschenClick, OnResetClick, OnSpeichernClick, OnAufClick, OnAbClick;
    TAendernEvent OnAendernClick, OnKopierenClick, OnTestClick;

    // ---- reading ----
    const TUserList &List() const { return m_list; }
    int LastIndex() const { return m_list.LastIndex(); }
    int ListColumnCount() const { return m_list.Config.ColumnCount; }
    QString GetName(int i) const { return m_list.GetName(i); }
    QString GetContent(int i) const { return m_list.GetContent(i); }
    QString GetParameter(int i) const { return m_list.GetParameter(i); }
    QString GetExtra(int i) const { return m_list.GetExtra(i); }
    int GetIcon(int i) const { return m_list.GetIcon(i); }
    bool IsChecked(int i) const { return m_list.IsChecked(i); }
    QString LookupContent(const QString &key, const QString &def) const
    {
        return m_list.LookupContent(key, def);
    }
    void GetCheckedNames(QStringList &list) const { list << m_list.GetCheckedNames(); }
    bool IsModified() const { return m_list.Modified; }
    int GetFileVersion() const { return m_list.GetFileVersion(); }
    QString GetLoadedId() const { return m_list.GetLoadedId(); }
    int SelectedIndex() const;

    // ---- changing ----
    void AddEntry(const QString &name, const QString &content, bool atTop);
    void AddEntryWithParameter(const QString &name, const QString &content, const QString &parameter,
                               bool atTop);
    void AddEntryComplete(const QString &name, const QString &content, const QString &parameter,
                          const QString &extra, int icon, bool atTop);
    void AddClipboardText(const QString &text);
    void ChangeSelected(const QString &name, const QString &content);
    void ChangeSelectedWithParameter(const QString &name, const QString &content, const QString &parameter);
    void ChangeSelectedComplete(const QString &name, const QString &content, const QString &parameter,
                                const QString &extra, int icon);
    void SetExtra(int index, const QString &value);
    bool DeleteRow(int index);
    void TrimToMaxRows();
    void Clear();
    void SelectRow(int index);

    // The Reset and Save buttons' actions. A failure is shown to the user and returned.
    bool Reload();
    bool Save();

    // The buttons' and menu's states follow the rows; public for the owner after changes.
    void UpdateButtons();

    QPushButton *btnNeu, *btnAendern, *btnLoeschen, *btnReset, *btnSpeichern, *btnAuf, *btnAb;
    QTreeWidget *lstListe;
    QMenu *popup;
    QAction *mnuNeu, *mnuKopieren, *mnuAendern, *mnuLoeschen, *mnuTest;

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void refill(int select);
    void fireRowEvent(const TAendernEvent &event);
    void newClick();
    void move(int step);
    void columnClicked(int column);
    void adjustColumns();

    TUserList m_list;
    bool m_filling = false;
    bool m_columnClick = true;
    int m_sortColumn = -1;
    int m_sortDirection = 1;
};
