#include "client/ClientSide.h"

#include <algorithm>
#include <cmath>

#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/StoredDates.h"
#include "foundation/Texts.h"

using namespace tymlink;

namespace
{
const QString ListStart = QStringLiteral("Akti\u00e4ten\u00afLADEN");
const QString ListEnd = QStringLiteral("Akti\u00e4ten\u00afENDE");
const QString Acknowledgement = QStringLiteral("0Info angekommen");
// The clock sends a begin to the nearest minute; the bar's own begin of the same activity
// lies less than this from it.
constexpr TDateTime OneMinute = 1.0 / 1440;
} // namespace

TClientSettings ClientStartSettings()
{
    TClientSettings s;
    s.StatusColor = {0x00FF00, 0x00FFFF, 0x24A0EE, 0x0000FF, 0x000080};
    return s;
}

QString FormatRunningTime(TDateTime value)
{
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    // Whole seconds, so that 0.9999999 of a second never shows as the second before.
    const qint64 seconds = qint64(std::llround(magnitude * 86400.0));
    const qint64 s = seconds % 60, m = seconds / 60 % 60;
    // A negative time shows its time of day only; a positive one folds the days in.
    const qint64 h = negative ? seconds / 3600 % 24 : seconds / 3600;
    // Built by hand: the bar shows it every second.
    QString out;
    out.reserve(12);
    if (negative)
        out += u'-';
    const auto twoDigits = [&out](qint64 v) {
        if (v < 10)
            out += u'0';
        out += QString::number(v);
    };
    twoDigits(h);
    out += u':';
    twoDigits(m);
    out += u':';
    twoDigits(s);
    return out;
}

QString CaptionText(const QString &name, TDateTime begin, TDateTime now, bool showRunningTime)
{
    if (!showRunningTime)
        return name;
    return name + QStringLiteral(" [") + FormatRunningTime(now - begin) + u']';
}

int NextStatus(StatusEvent event, int oldStatus, bool offers, Foreground foreground)
{
    switch (event) {
    case StatusEvent::AppActivated:
        return !offers ? 1 : foreground == Foreground::ClientWindow ? 2 : 3;
    case StatusEvent::FormActivated:
        return offers ? 2 : 1;
    case StatusEvent::AppDeactivated:
        return offers ? 4 : 5;
    case StatusEvent::FormDeactivated:
        return offers ? 3 : 5;
    case StatusEvent::Refresh:
        break;
    }
    switch (foreground) {
    case Foreground::ClientWindow:
        return offers ? 2 : 1;
    case Foreground::SelectorWindow:
        return !offers ? 1 : oldStatus == 3 ? 3 : 2;
    case Foreground::OtherOwnWindow:
        return 3;
    case Foreground::OtherProgram:
        break;
    }
    return offers ? 4 : 5;
}

TClientSide::TClientSide(TDateTime now) : Settings(ClientStartSettings()), ActivityBegin(now) {}

void TClientSide::QueueHello()
{
    Queue(QStringLiteral("2Client ist da\t%1").arg(HelloHandle));
}

std::optional<TRequestRecord> TClientSide::TakeNextRequest()
{
    if (SendQueue.isEmpty())
        return std::nullopt;
    const QString line = SendQueue.takeFirst();
    TRequestRecord r;
    r.Kind = !line.isEmpty() && line.at(0) >= u'0' && line.at(0) <= u'9' ? line.at(0).digitValue() : 0;
    r.Text = ShortStringText(line.mid(1), 255);
    return r;
}

void TClientSide::PutBack(const TRequestRecord &request)
{
    SendQueue.prepend(QString::number(request.Kind) + request.Text);
    tellQueued();
}

InfoAction TClientSide::HandleInfoItem(const TInfoRecord &item, TDateTime now, const QString &endOfWork)
{
    m_acknowledged = false;
    if (item.Kind < 0 || item.Kind > 3)
        return InfoAction::None;
    const QString &text = item.Text;
    InfoAction action = InfoAction::None;
    if (!text.isEmpty()) {
        switch (item.Kind) {
        case 1: {
            const qsizetype tab = text.indexOf(u'\t');
            const QString name = (tab < 0 ? text : text.left(tab)).left(ActivityNameLength);
            // The same activity again (the clock sends it anew after a switch of language,
            // a special name then in the other language): without a begin to read, its
            // running time goes on rather than starting over.
            const auto special = [](const QString &n) { return TranslatedSpecialName(n).value_or(n); };
            const bool same = !ActivityName.isEmpty() && special(name) == special(ActivityName);
            ActivityName = name;
            TDateTime begin = 0;
            // The clock records a begin to the nearest minute, which may lie up to half a
            // minute after the switch: the running time starts at the switch then.
            // The begin comes in the clock's stored form ("17.12.2026 15:37:00"), whatever the
            // region of either program; an older clock sent it in the format it showed.
            // The same activity sent again (after a switch of language) comes with that begin
            // to the minute: the begin the bar holds, to the second, stays.
            const QString beginText = tab >= 0 ? text.mid(tab + 1, 19).trimmed() : QString();
            if (tab >= 0 && (TryStrToDateTimeFmt(StoredDateFormat, beginText, begin) ||
                             TryStrToDateTime(beginText, begin))) {
                if (!same || std::fabs(begin - ActivityBegin) >= OneMinute)
                    ActivityBegin = std::min(begin, now);
            } else if (!same) {
                ActivityBegin = now;
            }
            CaptionDirty = true;
            action = InfoAction::ActivityChanged;
            break;
        }
        case 2: {
            const auto at1 = [&text](const char *word) { return text.startsWith(QLatin1String(word)); };
            if (at1("Bitte melde Dich"))
                action = InfoAction::SayHello;
            else if (at1("BeNice:Now"))
                action = InfoAction::HideForAWhile;
            else if (at1("QorbActivated"))
                action = InfoAction::MainActivated;
            else if (at1("STAYONTOP"))
                action = InfoAction::StayOnTop;
            else if (at1("CLICK_BUTTON"))
                action = InfoAction::ClickButton;
            else if (at1("HIDE:NOW"))
                action = InfoAction::HideNow;
            else if (at1("SHOW:NOW"))
                action = InfoAction::ShowNow;
            else if (at1("SetFont"))
                action = InfoAction::SetFont;
            else if (text.contains(QLatin1String("Server will shut down")))
                return InfoAction::ShutDown; // the client closes; nothing to acknowledge
            if (action == InfoAction::SayHello)
                QueueHello();
            break;
        }
        case 3:
            if (text == ListStart) {
                ActivityList = QStringList{endOfWork};
                LoadingList = true;
                LongestEntry = int(endOfWork.size());
            } else if (text.startsWith(QLatin1String("Anzahl"))) {
                ExpectedCount = text.mid(6, 5).trimmed().toInt();
            } else if (text == ListEnd) {
                if (LoadingList) {
                    LoadingList = false;
                    CaptionDirty = true;
                    action = InfoAction::ListLoaded;
                }
            } else if (LoadingList) {
                ActivityList << text;
                LongestEntry = qMax(LongestEntry, int(text.size()));
            }
            break;
        default:
            break;
        }
    }
    m_acknowledged = true;
    Queue(Acknowledgement);
    return action;
}

QString TClientSide::ChoiceRequest(const QString &entry, const QString &remark, const QString &endOfWork)
{
    if (entry == endOfWork)
        return QStringLiteral("2GEHE_NACH_HAUSE\t") + remark;
    return u'1' + entry + u'\t' + remark;
}

std::optional<QString> TClientSide::ChooserRequest(const QStringList &result, const QString &endOfWork,
                                                   int *listIndex, bool *badIndex)
{
    *badIndex = false;
    if (result.value(0) == QLatin1String("3AKT_DEF"))
        return result.first();
    if (result.value(0) != QStringLiteral("Aktivit\u00e4t") || result.size() <= 4)
        return std::nullopt;
    std::optional<QString> request;
    if (result.at(1) == QLatin1String("NEU"))
        request = ChoiceRequest(result.at(2), result.at(3), endOfWork);
    bool ok = false;
    const int index = result.at(4).toInt(&ok);
    if (ok)
        *listIndex = index;
    else
        *badIndex = true;
    return request;
}

std::optional<QString> TClientSide::TranslatedSpecialName(const QString &name)
{
    for (int id = 304; id <= 307; ++id)
        if (name == Texts().at(id) || name == Texts().at(id + LanguageEnglish))
            return text(id).left(ActivityNameLength);
    return std::nullopt;
}
