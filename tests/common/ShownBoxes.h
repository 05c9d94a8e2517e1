#pragma once
// The message boxes the program's own sink shows, each as "caption|text", answered with OK
// as soon as it shows: what the user reads, caption included.

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include "foundation/MessageSink.h"

struct ShownBoxes {
    QStringList shown;
    MessageSinkFn old = SetMessageSink({});
    QTimer answer;
    ShownBoxes()
    {
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    shown << box->windowTitle() + u'|' + box->text();
                    box->accept();
                }
        });
        answer.start();
    }
    ~ShownBoxes() { SetMessageSink(old); }
};
