#pragma once
// What a choice in a picker does, in the window that had the focus before the picker opened
// (its switch-back window): a program is started, a macro run, a text block, a clipboard
// entry or a stored user name or password typed or pasted, a recent file opened.
//
// The pickers report their result (1 OK; 4, 5, 6 the password and recent pickers' buttons),
// the chosen row (its index in the user list) and whether there was a selection. The
// program's pieces come in through the members, so tests can put fakes there.

#include <QString>
#include <QStringList>
#include <functional>

#include "tools/Recent.h"

class TTextOutput;

class TPickerActions
{
public:
    TTextOutput *Output = nullptr;
    // The remote-control queue: a macro's commands at its end or, atFront, at its head.
    std::function<void(const QStringList &commands, bool atFront)> Queue;
    // Opens the query dialog for a macro that asks; its answered commands go to Queue.
    std::function<void(const QString &name, const QString &macroText, quintptr target)> AskQueries;
    // Gives the focus back to a window (0: nothing).
    std::function<void(quintptr window)> ActivateWindow;
    // Starts a program or opens a document with an argument list, in the background.
    std::function<void(const QString &file, const QStringList &args)> Start;
    // A stored password in clear (from its stored, scrambled form).
    std::function<QString(const QString &stored)> RevealPassword;
    std::function<void(const QString &text)> SetClipboardText;
    // Whether the remote-control queue still holds commands, and a wait that keeps the
    // event loop running (the macro's commands run before the next chord).
    std::function<bool()> CommandsPending;
    std::function<void(int ms)> Wait;
    // The record of recent files (recently-used.xbel).
    QString RecentRecord;

    // The switch-back window of the last macro started from the macro starter (the query
    // dialog and the macro's typing commands go there).
    quintptr MacroTargetWindow = 0;

    // The macro runner: nothing while the program ends; a macro with queries (and no
    // variables) asks first, with MacroTargetWindow as the target, which is used up then;
    // every other macro is split into commands and queued.
    void RunMacro(const QString &name, const QString &macroText, bool atFront);

    void ProgramStarterSelected(int result, quintptr back, int id, bool hasSelection);
    void MacroStarterSelected(int result, quintptr back, int id, const QString &caption, bool hasSelection);
    void TextStarterSelected(int result, quintptr back, int id, bool hasSelection);
    void ClipSelected(int result, quintptr back, int id, bool hasSelection);
    // Del (action 0) on the clipboard picker: the row leaves the history, which is saved.
    // True when the row was deleted (the picker removes its entry then).
    bool DeleteClipboardItem(int action, int selected);
    // mode: 0 the entry's macro, 1 its user name, 2 its password.
    void PasswortStarterSelected(int result, quintptr back, int id, bool hasSelection, int mode);
    // result 4 opens the file, 5 the folder that holds it, 6 the program that last opened it.
    void RecentSelected(int result, quintptr back, const TFileInformation *entry);
    // 0 (Del) removes the entry from the record; 1, 2, 3 copy its address, target or program.
    void RecentSpecialKey(int action, const TFileInformation &entry);

private:
    void back(quintptr window) const;
};
