#pragma once
// The client's side of the link as plain logic: the request lines it queues for the main
// program and the record each becomes, what an info item or a settings record from the
// main program changes, the activity list as it arrives line by line, the bar's caption
// with the running time, and the colour status of the strip. The client window owns one
// and acts on what it reports; "now" is always passed in.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "link/LinkRecords.h"

using TDateTime = double;

inline constexpr int ActivityNameLength = 65;
inline constexpr int RemarkLength = 120;

// Text ids of the client's table.
inline constexpr int txtEndOfWork = 303;
inline constexpr int txtMainNotRunning = 1304;

// The settings before the main program sent any: everything 0 but the five status
// colours (lime, yellow, orange, red, maroon, as Windows colour values).
tymlink::TClientSettings ClientStartSettings();

// "hh:nn:ss" of a running time; whole days go into the hours (1 day 2 hours: "26:00:00"),
// a negative time gets a leading "-".
QString FormatRunningTime(TDateTime value);

// The bar's text: the name, with " [running time]" when it is shown.
QString CaptionText(const QString &name, TDateTime begin, TDateTime now, bool showRunningTime);

// The colour status of the strip (1..5) after an event. The facts are those of the moment:
// whether the window selector offers other windows, which window has the focus.
enum class StatusEvent { Refresh, AppActivated, AppDeactivated, FormActivated, FormDeactivated };
enum class Foreground { ClientWindow, SelectorWindow, OtherOwnWindow, OtherProgram };
int NextStatus(StatusEvent event, int oldStatus, bool offers, Foreground foreground);

// What an info item asks of the window.
enum class InfoAction {
    None,
    ActivityChanged, // kind 1: ActivityName and ActivityBegin are new
    SayHello,        // "Bitte melde Dich"
    HideForAWhile,   // "BeNice:Now"
    MainActivated,   // "QorbActivated"
    StayOnTop,       // "STAYONTOP"
    ClickButton,     // "CLICK_BUTTON"
    HideNow,         // "HIDE:NOW"
    ShowNow,         // "SHOW:NOW"
    SetFont,         // "SetFont"
    ShutDown,        // "Server will shut down": close, without acknowledgement
    ListLoaded,      // the end line of the activity list: the lists take ActivityList
};

class TClientSide
{
public:
    explicit TClientSide(TDateTime now);

    tymlink::TClientSettings Settings;
    QString ActivityName;
    TDateTime ActivityBegin;
    QStringList ActivityList;
    bool LoadingList = false;
    int LongestEntry = 0;
    int ExpectedCount = 0;
    bool CaptionDirty = true;
    // The lines waiting for the main program, oldest first: a kind digit, then the text.
    QStringList SendQueue;
    // The number the hello names this client by.
    quint32 HelloHandle = 0;

    // Told of every line that joins the queue (the window sends it soon).
    std::function<void()> Queued;

    void QueueHello();
    void Queue(const QString &line)
    {
        SendQueue << line;
        tellQueued();
    }

    // The oldest queued line as its record, taken out of the queue; nullopt when empty.
    std::optional<tymlink::TRequestRecord> TakeNextRequest();
    // A line that could not go because no main program was there: back to the front.
    void PutBack(const tymlink::TRequestRecord &request);

    // An info item from the main program. Acknowledged items queue "0Info angekommen";
    // an item of an unknown kind and the shut-down are not acknowledged. endOfWork is
    // text 303 in the current language (the list's first entry).
    InfoAction HandleInfoItem(const tymlink::TInfoRecord &item, TDateTime now, const QString &endOfWork);
    bool HandledLastItemAcknowledged() const { return m_acknowledged; }

    // The request for a chosen list entry: the end of work (the first entry) or an
    // activity, with the remark.
    static QString ChoiceRequest(const QString &entry, const QString &remark, const QString &endOfWork);
    // The request for the chooser's result list ("Aktivität", mode, entry, remark, index;
    // or "3AKT_DEF"); listIndex takes the chosen index, badIndex says it was not a number.
    static std::optional<QString> ChooserRequest(const QStringList &result, const QString &endOfWork,
                                                 int *listIndex, bool *badIndex);

    // The name in the current language when it is one of the special names of either
    // language (texts 304-307); nullopt for any other name.
    static std::optional<QString> TranslatedSpecialName(const QString &name);

private:
    void tellQueued()
    {
        if (Queued)
            Queued();
    }
    bool m_acknowledged = false;
};
