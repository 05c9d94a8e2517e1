#pragma once
// The alerts of the day and what each one does: a sound or a spoken text, a notice, an event
// program and a desktop picture, as the options' notice pages choose. AlertDispatcher decides;
// AlertHost carries it out (the clock window; a recording fake in tests).

#include <QString>

#include "foundation/DateTime.h"

class AlertHost
{
public:
    virtual ~AlertHost() = default;
    // Settings by component name.
    virtual bool option(const QString &name) const = 0;
    virtual QString textOption(const QString &name) const = 0;
    virtual int intOption(const QString &name) const { return textOption(name).trimmed().toInt(); }
    virtual void setTextOption(const QString & /*name*/, const QString & /*value*/) {}
    virtual bool fileExists(const QString &path) const = 0;
    virtual bool presentationMode() const { return false; }
    virtual bool terminating() const { return false; }

    enum class Sound { Reminder, EndOfWork, GoHome };
    // The options play the sound, or speak the text when they choose speech.
    virtual void playSound(Sound /*sound*/, const QString & /*spokenText*/) {}
    // A notice in the notice window (windowStyle) or in the reminder list.
    virtual void showNotice(int /*titleId*/, const QString & /*text*/, bool /*keepOpen*/, int /*kind*/,
                            int /*style*/, int /*reminderKind*/)
    {
    }
    virtual void startProgram(const QString & /*path*/) {}
    virtual void setWallpaper(const QString & /*path*/, bool /*updateProfile*/) {}

    // The unchanged-activity reminder's outputs.
    virtual void balloon(const QString & /*text*/) {}
    virtual void speak(const QString & /*text*/) {}
    virtual void showUnchangedWindow(const QString & /*text*/) {}
    virtual void confirmUnchangedWindow() {}
};

// The running day's times the texts name.
struct AlertTimes {
    TDateTime now = 0;          // date-time
    TDateTime closingTime = 0;  // time of day
    TDateTime allowedUntil = 0; // time of day
    TDateTime weekEnd = 0;      // the protocol's expected end of the week
};

class AlertDispatcher
{
public:
    explicit AlertDispatcher(AlertHost &host) : m_host(host) {}

    // kind 0..14; parts 0 = everything the options enable, 1 notice text only ("Test: "),
    // 2 program only, 4 desktop picture only. dateText/extra: the preview of kinds 5 to 10.
    void ShowAlert(int kind, const QString &dateText, int parts, const QString &extra,
                   const AlertTimes &times);

    // The unchanged-activity reminder, run each minute (test: at once).
    void CheckActivityReminder(bool test, TDateTime now, TDateTime activityBegin, const QString &activity);

    // The default texts, spoken (words) or written ("h:nn Uhr").
    static QString ClosingText(int kind, bool spoken, const AlertTimes &times);
    static QString MaxWorkText(int kind, bool spoken, const AlertTimes &times);
    static QString LatestTimeText(const QString &latest, bool spoken, const AlertTimes &times);

private:
    QString quotedPath(const QString &edit);
    AlertHost &m_host;
};
