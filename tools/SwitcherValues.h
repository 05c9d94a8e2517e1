#pragma once
// The list-editor panel: one user list (a TUserListModel) with a button bar (New, Edit,
// Delete, Reset, Save, Up, Down), a report-style list of two to four columns and a popup
// menu. The owner decides what New, Edit, Copy and Test do (it opens its entry dialog and
// calls the AddEntry / ChangeSelected operations); the panel shows and edits the rows, their
// order, check marks and sorting, and has the list loaded and saved. The list is the panel's
// own, or one held elsewhere (SetModel) that outlives the panel and may change without it.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "foundation/CommandMessage.h"
#include "tools/UserList.h"
#include "tools/UserLists.h"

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
    ~TSwitcherValues() override;

    // ---- configuration ----
    // Shows model (nullptr: the panel's own list again); the caller keeps it alive while shown.
    void SetModel(TUserListModel *model);
    TUserListModel *Model() const { return m_model ? m_model.data() : m_own.get(); }
    void Configure(const TUserListConfig &config);
    // Setting another file reloads the list; an empty name leaves the list without a file
    // (every button off).
    void SetFileName(const QString &fileName) { Model()->SetFileName(fileName); }
    QString FileName() const { return Model()->FileName(); }
    void SetId(const QString &id) { Model()->SetId(id); }
    void SetSecretPassword(const QString &password) { Model()->SetSecretPassword(password); }
    void SetColumnCaption(int column, const QString &caption);
    void SetShowUpDownButtons(bool show);
    void SetColumnClick(bool on) { m_columnClick = on; }
    void SetListColor(const QColor &color);
    QColor ListColor() const;
    // ---- events ----
    TNotifyEvent OnNeuClick, OnLoeschenClick, OnResetClick, OnSpeichernClick, OnAufClick, OnAbClick;
    TAendernEvent OnAendernClick, OnKopierenClick, OnTestClick;

    // ---- reading ----
    const TUserList &List() const { return Model()->List(); }
    int LastIndex() const { return List().LastIndex(); }
    int ListColumnCount() const { return List().Config.ColumnCount; }
    QString GetName(int i) const { return List().GetName(i); }
    QString GetContent(int i) const { return List().GetContent(i); }
    QString GetParameter(int i) const { return List().GetParameter(i); }
    QString GetExtra(int i) const { return List().GetExtra(i); }
    int GetIcon(int i) const { return List().GetIcon(i); }
    bool IsChecked(int i) const { return List().IsChecked(i); }
    QString LookupContent(const QString &key, const QString &def) const
    {
        return List().LookupContent(key, def);
    }
    void GetCheckedNames(QStringList &list) const { list << List().GetCheckedNames(); }
    bool IsModified() const { return List().Modified; }
    int GetFileVersion() const { return List().GetFileVersion(); }
    QString GetLoadedId() const { return List().GetLoadedId(); }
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
    // The tree's columns follow the list's kind.
    void showColumns();
    void refill(int select);
    void showChecked(int row);
    void fireRowEvent(const TAendernEvent &event);
    void newClick();
    void move(int step);
    void columnClicked(int column);
    void adjustColumns();

    std::unique_ptr<TUserListModel> m_own;
    // The list shown; when a list held elsewhere goes before the panel, its own again.
    QPointer<TUserListModel> m_model;
    QList<QMetaObject::Connection> m_modelLinks;
    bool m_filling = false;
    bool m_columnClick = true;
    int m_sortColumn = -1;
    int m_sortDirection = 1;
};
