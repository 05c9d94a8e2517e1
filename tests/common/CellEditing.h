#pragma once
// Typing into a grid cell's editor as a user does: F2 on the chosen cell, the input one of
// four ways, Return.

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

enum class CellWay {
    KeysOverAll, // F2, Ctrl+A, the keys, Return
    KeysAtCaret, // F2, Home, the keys, then the old text after the caret deleted, Return
    PasteInto,   // F2, Ctrl+A, Ctrl+V, Return
    ShiftInsert, // F2, Ctrl+A, Shift+Insert, Return
};

// Edits the grid's current cell; the editor it opened, gone or hidden once Return closed it.
inline void TypeIntoCellEditor(QAbstractItemView *grid, CellWay way, const QString &input,
                               QPointer<QLineEdit> *opened = nullptr)
{
    QTest::keyClick(grid, Qt::Key_F2);
    QApplication::processEvents();
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << "no editor opened";
    if (way == CellWay::KeysAtCaret) {
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClicks(editor, input);
        QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
    } else {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (way == CellWay::PasteInto || way == CellWay::ShiftInsert) {
            QGuiApplication::clipboard()->setText(input);
            if (way == CellWay::PasteInto)
                QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (input.isEmpty()) {
            QTest::keyClick(editor, Qt::Key_Backspace); // the selected text goes
        } else {
            QTest::keyClicks(editor, input);
        }
    }
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // The closed editor goes with the deferred deletes; the next edit of the cell opens anew.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (opened)
        *opened = editor;
}
