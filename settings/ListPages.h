#pragma once
// The six user lists (passwords, programs, macros, queries, text blocks, clipboard
// history): the options window holds them for the whole run, one TUserListModel each, and
// shows them on their pages once the pages are made. TOptionsUserLists puts the models
// behind TUserLists, so the pickers, the text output, the clipboard history and the remote
// commands see the rows the user edits, unsaved edits included, whether or not the options
// window was ever shown.

#include <QColor>
#include <array>
#include <memory>

#include "tools/UserList.h"
#include "tools/UserLists.h"

class TOptionsUserLists final : public TUserLists
{
public:
    // The six lists, each of its kind, without a file yet.
    TOptionsUserLists();
    ~TOptionsUserLists() override;

    TUserListModel *Model(List list) const;
    TUserListModel *Model(TUserListKind kind) const { return m_models[size_t(kind)].get(); }
    // The colour the list is drawn on, on its page and in its picker.
    static QColor Colour(List list);

    int RowCount(List list) const override;
    TUserListRow Row(List list, int row) const override;
    QString LookupContent(List list, const QString &name, const QString &fallback) const override;
    void AddEntry(List list, const QString &name, const QString &content, bool atTop) override;
    void TrimToMaxRows(List list) override;
    bool DeleteRow(List list, int row) override;
    bool Save(List list) override;

private:
    std::array<std::unique_ptr<TUserListModel>, UserListKindCount> m_models;
};
