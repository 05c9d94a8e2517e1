// The default message box opens over the window that stays on top (the splash during the
// start-up) instead of hidden under it.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "foundation/MessageSink.h"

TEST(MessageSink, AStartUpWarningIsOwnedByTheWindowOnTopAndStaysOnTopItself)
{
    QWidget splash(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash.resize(200, 100);
    splash.show();
    ASSERT_EQ(DialogOwner(), &splash);

    QWidget *parent = nullptr;
    bool onTop = false;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        parent = box->parentWidget();
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        shown = box->text();
        box->accept();
    });
    ShowMessage(MessageKind::Warning, QStringLiteral("Die Einstellungsdatei gehört nicht zu diesem PC."));
    EXPECT_EQ(parent, &splash);
    EXPECT_TRUE(onTop);
    EXPECT_EQ(shown, QStringLiteral("Die Einstellungsdatei gehört nicht zu diesem PC."));

    splash.hide();
    EXPECT_NE(DialogOwner(), &splash);
}

// A splash closes and frees itself after its count-down, also while a message it owns is
// still open: the box goes with it, and the message call returns without touching it again.
TEST(MessageSink, AnOwnerFreedWhileTheBoxWaitsEndsTheMessageSafely)
{
    auto *splash = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash->resize(200, 100);
    splash->show();
    ASSERT_EQ(DialogOwner(), splash);
    QPointer<QWidget> guard(splash);
    QTimer::singleShot(0, [splash] { delete splash; });
    ShowMessage(MessageKind::Warning, QStringLiteral("Freed owner"));
    EXPECT_TRUE(guard.isNull());
}
