#pragma once
// A speech synthesizer that only writes down what it is asked to run, and what the text
// file of a file entry ("-f") held when it started; it "speaks" until stopped or told it
// has finished (running = false).

#include <QList>
#include <QString>
#include <QStringList>

#include "../common/TestFiles.h"
#include "reminders/SpeechQueue.h"

struct FakeSynth : SpeechSynth {
    struct Run {
        QString program;
        QStringList args;
        QByteArray input;
        bool detached = false;
    };
    QList<Run> runs;
    QStringList started; // per run: the text file's text, or "<text>" for a text entry
    bool running = false;
    int stops = 0;
    bool start(const QString &program, const QStringList &args, const QByteArray &input) override
    {
        runs.append({program, args, input});
        const qsizetype f = args.indexOf(QStringLiteral("-f"));
        started << (f >= 0 && f + 1 < args.size() ? QString::fromUtf8(readFile(args[f + 1]))
                                                  : QStringLiteral("<text>"));
        running = true;
        return true;
    }
    bool startDetached(const QString &program, const QStringList &args, const QByteArray &input) override
    {
        const bool ok = start(program, args, input);
        runs.last().detached = true;
        return ok;
    }
    bool isRunning() const override { return running; }
    void stop() override
    {
        ++stops;
        running = false;
    }
};
