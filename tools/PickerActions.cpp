/*
 * Acts on what was chosen in a picker: the handlers check the result code, the selection and the
 * row or file entry, then pass its content to Output, Start or RunMacro. Macros from the macro
 * starter and from password entries meet in RunMacro, which either opens the query dialog or fills
 * the queue. MacroTargetWindow links the macro starter to that dialog, so it has to be set before
 * RunMacro is called. Hooks are tested before use, and an unset one makes its step do nothing.
 */
#include "tools/PickerActions.h"

#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "tools/QueryLanguage.h"
#include "tools/TextOutput.h"
#include "tools/UserLists.h"

namespace
{
bool chosen(int result, int id, bool hasSelection)
{
    // The upper bound of id depends on the list, so callers test it against RowCount: with 3 rows,
    // 0 to 2 pass.
    return result == 1 && hasSelection && id >= 0;
}
} // namespace

void TPickerActions::back(quintptr window) const
{
    if (ActivateWindow && window)
        ActivateWindow(window);
}

void TPickerActions::RunMacro(const QString &name, const QString &macroText, bool atFront)
{
    if (Terminating)
        return;
    if (MacroNeedsQueries(macroText)) {
        // Copied and cleared before the dialog opens, so a later macro that asks cannot inherit
        // this window. A macro without queries leaves the member set.
        const quintptr target = MacroTargetWindow;
        MacroTargetWindow = 0;
        if (AskQueries)
            AskQueries(name, macroText, target);
        return;
    }
    if (Queue)
        Queue(SplitMacroCommands(macroText), atFront);
}

void TPickerActions::ProgramStarterSelected(int result, quintptr, int id, bool hasSelection)
{
    if (!chosen(result, id, hasSelection) || id >= UserLists().RowCount(TUserLists::Programs))
        return;
    const TUserListRow row = UserLists().Row(TUserLists::Programs, id);
    if (!row.Content.trimmed().isEmpty() && Start)
        Start(row.Content.trimmed(), SplitParameters(row.Parameter));
}

void TPickerActions::MacroStarterSelected(int result, quintptr back, int id, const QString &caption,
                                          bool hasSelection)
{
    if (chosen(result, id, hasSelection) && id < UserLists().RowCount(TUserLists::Macros)) {
        MacroTargetWindow = back;
        RunMacro(caption, UserLists().Row(TUserLists::Macros, id).Content, false);
    }
    // The macro's commands run before the next chord (about 10 s at most).
    for (int i = 0; i <= 1000 && CommandsPending && CommandsPending() && Wait; ++i)
        Wait(10);
}

void TPickerActions::TextStarterSelected(int result, quintptr window, int id, bool hasSelection)
{
    // A refused choice still returns the focus to the window, as a missing Output does; otherwise
    // SendText receives the window instead.
    if (!chosen(result, id, hasSelection) || id >= UserLists().RowCount(TUserLists::TextBlocks) || !Output)
        return back(window);
    Output->SendText(window, UserLists().Row(TUserLists::TextBlocks, id).Content,
                     TTextOutput::TypeWithBlocks);
}

void TPickerActions::ClipSelected(int result, quintptr window, int id, bool hasSelection)
{
    if (!chosen(result, id, hasSelection) || id >= UserLists().RowCount(TUserLists::Clipboard) || !Output)
        return back(window);
    Output->SendText(window, UserLists().Row(TUserLists::Clipboard, id).Content, TTextOutput::Paste);
}

bool TPickerActions::DeleteClipboardItem(int action, int selected)
{
    // DeleteRow stands last in the condition, so it runs only for action 0 with a row selected,
    // and a failed delete saves nothing.
    if (action != 0 || selected < 0 || !UserLists().DeleteRow(TUserLists::Clipboard, selected))
        return false;
    UserLists().Save(TUserLists::Clipboard);
    return true;
}

void TPickerActions::PasswortStarterSelected(int result, quintptr window, int id, bool hasSelection, int mode)
{
    if ((result < 4 || result > 6) || !hasSelection || id < 0 ||
        id >= UserLists().RowCount(TUserLists::Passwords))
        return back(window);
    const TUserListRow row = UserLists().Row(TUserLists::Passwords, id);
    // The three accepted results act alike here; mode alone picks the macro, the name or the
    // password.
    if (mode == 0) {
        RunMacro(row.Name, row.Parameter, true);
        return;
    }
    if (!Output)
        return;
    QString value = mode == 2 ? (RevealPassword ? RevealPassword(row.Extra) : QString()) : row.Content;
    Output->SendStoredSecret(window, value, row.Icon == 1);
    value.fill(u' ');
}

void TPickerActions::RecentSelected(int result, quintptr window, const TFileInformation *entry)
{
    if (result < 4 || result > 6 || !entry)
        return back(window);
    const TRecentStart start = RecentStartFor(result, *entry);
    if (!start.file.isEmpty() && Start)
        Start(start.file, start.args);
}

void TPickerActions::RecentSpecialKey(int action, const TFileInformation &entry)
{
    switch (action) {
    case 0:
        // The watch on the record's folder rescans the list.
        RemoveRecentEntries(RecentRecord, {entry.LinkPath});
        break;
    case 1:
    case 2:
    case 3:
        if (SetClipboardText)
            SetClipboardText(action == 1 ? entry.LinkPath : action == 2 ? entry.Target : entry.Program);
        break;
    default:
        break;
    }
}
