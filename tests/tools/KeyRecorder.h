/*
 * Turns keyboard calls into text lines in a list the test owns, so that a whole sequence can be
 * compared at once. The list and the optional mutex are only referenced, so both must outlive the
 * recorder.
 */
#pragma once
// A keyboard that writes down what it is asked to do, one line per event.

#include <QMutex>
#include <QStringList>

#include "tools/KeyNames.h"

class TKeyRecorder : public TKeyOutput
{
public:
    explicit TKeyRecorder(QStringList &log, QMutex *lock = nullptr) : m_log(log), m_lock(lock) {}
    void KeyEvent(int vk, bool down, bool extended, bool drain) override
    {
        // KeyEvent(33, true, true, false) becomes "down 33 ext".
        add(QStringLiteral("%1 %2%3%4")
                .arg(down ? "down" : "up")
                .arg(vk)
                .arg(extended ? " ext" : "")
                .arg(drain ? " drain" : ""));
    }
    void FlipLock(int vk) override { add(QStringLiteral("lock %1").arg(vk)); }
    void TypeText(const QString &text, const std::function<void(QChar)> &untypable) override
    {
        QString typed;
        for (QChar c : text) {
            // U+0001 plays the character that cannot be typed: "a\x01z" reports it once and logs
            // "text az". If nothing else is left, no line is written.
            if (c == u'\x01')
                untypable(c);
            else
                typed += c;
        }
        if (!typed.isEmpty())
            add(QStringLiteral("text ") + typed);
    }
    void NextLayout() override { add(QStringLiteral("layout")); }

private:
    void add(const QString &line)
    {
        // Needed when playback appends from another thread while the test reads the list.
        if (m_lock) {
            QMutexLocker l(m_lock);
            m_log << line;
        } else {
            m_log << line;
        }
    }
    QStringList &m_log;
    QMutex *m_lock;
};
