// The names the program stores and finds things by stay as they are, whatever its classes
// are called: one pass over every window (opened, applied where it has an OK, closed) writes
// the same ini sections and keys, and every window holds the same named objects. Both are
// compared with golden files; TYM_UPDATE_GOLDEN=1 writes them afresh.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "EveryWindow.h"
#include "StartedClock.h"
#include "activities/ActivitiesWindow.h"
#include "foundation/FormStorage.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "foundation/WindowFrame.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "settings/OptionsWindow.h"

namespace
{

const char UpdateHint[] = "if the change is meant, write the golden files afresh:\n"
                          "  TYM_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen build-san/tests/clock/test_clock "
                          "--gtest_filter='StoredNames.*'\n"
                          "and commit them with the change.";

QString goldenPath(const char *name)
{
    return QStringLiteral(TYM_FIXTURES_DIR "/golden/") + QLatin1String(name);
}

// Compares the sorted lines with the golden file of that name; a difference is listed line
// by line ("-" only in the golden file, "+" only now).
void expectGolden(const char *name, QStringList lines)
{
    lines.sort();
    const QString path = goldenPath(name);
    if (qEnvironmentVariableIntValue("TYM_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        out.write((lines.join(u'\n') + u'\n').toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString() << " is missing; " << UpdateHint;
    QStringList golden = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
    golden.sort();
    if (golden == lines)
        return;
    QString diff;
    qsizetype g = 0, l = 0;
    while (g < golden.size() || l < lines.size()) {
        if (l == lines.size() || (g < golden.size() && golden[g] < lines[l]))
            diff += QStringLiteral("- ") + golden[g++] + u'\n';
        else if (g == golden.size() || lines[l] < golden[g])
            diff += QStringLiteral("+ ") + lines[l++] + u'\n';
        else
            ++g, ++l;
    }
    ADD_FAILURE() << name << " differs from " << path.toStdString() << ":\n"
                  << diff.toStdString() << UpdateHint;
}

// The Qt class a component is made from: what it is for a stored name, whatever the
// program's own class on top of it is called.
QString roleOf(const QObject *o)
{
    const QMetaObject *m = o->metaObject();
    while (m && !QByteArray(m->className()).startsWith('Q'))
        m = m->superClass();
    return m ? QString::fromLatin1(m->className()) : QString();
}

bool isProgramWindow(const QWidget *w)
{
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) &&
           !qobject_cast<const QMenu *>(w);
}

// What a stored value shows in the record: values that follow the screen (positions, sizes,
// column widths), the machine, the day (dates, times, day numbers, years) or the data folder
// are masked.
QString maskedValue(const QString &key, const QString &value)
{
    static const QRegularExpression screenKey(
        QStringLiteral("^(Left|Top|Width|Height|Width\\d+|.*_Width|.*_Height|.*_Left|.*_Top|Col\\d+Width)$"));
    static const QRegularExpression dayLike(
        QStringLiteral("\\d[:./-]\\d|^\\d{5}(\\.\\d+)?$|^(19|20)\\d\\d$"));
    if (screenKey.match(key).hasMatch())
        return QStringLiteral("<screen>");
    if (key == u"PC-ID")
        return QStringLiteral("<machine>");
    // The day the preview of the coming days was last shown: it stays empty until the
    // preview's time of day (11:00 by default) has passed, so a run in the morning writes it
    // empty and a run in the afternoon writes the day.
    if (key == u"lblErinnerung_Caption")
        return QStringLiteral("<day>");
    if (!UserDir.isEmpty() && value.contains(QDir::cleanPath(UserDir)))
        return QString(value).replace(QDir::cleanPath(UserDir), QStringLiteral("<data>"));
    if (dayLike.match(value).hasMatch())
        return QStringLiteral("<day>");
    return value;
}

// Every ini file of the data folder, as "file [section] key=value" lines; the position
// file is named for no screen in particular.
QStringList storedKeys()
{
    QStringList lines;
    const QDir data(UserDir);
    for (const QFileInfo &file : data.entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name)) {
        QString name = file.fileName();
        name.replace(QRegularExpression(QStringLiteral("^Pos_.*\\.ini$")),
                     QStringLiteral("Pos_<screen>.ini"));
        const TMemIniFile ini(file.absoluteFilePath());
        for (const QString &section : ini.ReadSections())
            for (const QString &key : ini.ReadSection(section))
                lines << QStringLiteral("%1 [%2] %3=%4")
                             .arg(name, section, key,
                                  maskedValue(key, ini.ReadString(section, key, QString())));
    }
    return lines;
}

// Every named object under each window of the program, with its role.
QStringList objectNames()
{
    QStringList lines;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!isProgramWindow(w))
            continue;
        // A window open twice lists its names twice.
        const QString window = w->objectName();
        lines << QStringLiteral("%1: (%2)").arg(window, roleOf(w));
        // The section its position is kept in, as the window names it.
        if (const TWindowFrame *frame = TWindowFrame::of(w))
            lines << QStringLiteral("%1: [%2]").arg(window, frame->placement()->IniSection);
        for (const QObject *o : w->findChildren<QObject *>())
            if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
                lines << QStringLiteral("%1: %2 (%3)").arg(window, o->objectName(), roleOf(o));
    }
    return lines;
}

class StoredNames : public ShownClock
{
protected:
    QList<QPointer<QWidget>> made;

    void SetUp() override
    {
        ShownClock::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(optionsWindow && protocolWindow && activitiesWindow);
        for (QWidget *w :
             {static_cast<QWidget *>(optionsWindow), static_cast<QWidget *>(protocolWindow),
              static_cast<QWidget *>(activitiesWindow), static_cast<QWidget *>(ShowHolidayWindow())})
            w->show();
        const QList<QWidget *> others = makeEveryOtherWindow() + makeEveryToolWindow();
        for (QWidget *w : others) {
            made << w;
            w->show();
        }
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        for (const QPointer<QWidget> &w : made)
            delete w.data();
        delete holidayWindow.data();
        StartedClock::TearDown();
    }

    // Applies the windows that have an OK which keeps their settings, then closes every
    // window but the clock.
    void applyAndCloseAll()
    {
        static const std::pair<const char *, const char *> apply[] = {
            {"frmOptionen", "btnOK"},   {"frmPlanLoeschen", "btnOK"}, {"frmZeiten", "btnOK"},
            {"frmPlanung", "btnOK"},    {"frmAbfrage", "btnOK"},      {"frmTrans", "btnOK"},
            {"frmVCSettings", "btnOK"},
        };
        for (const auto &[window, button] : apply) {
            QWidget *w = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String(window) && top->isVisible())
                    w = top;
            ASSERT_TRUE(w) << window;
            auto *b = w->findChild<QAbstractButton *>(QLatin1String(button));
            ASSERT_TRUE(b && b->isEnabled()) << window << " " << button;
            b->click();
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != clockWindow && w->isVisible() && isProgramWindow(w))
                w->close();
        QCoreApplication::processEvents();
    }
};

TEST_F(StoredNames, OnePassOverEveryWindowStoresTheSameSectionsAndKeys)
{
    applyAndCloseAll();
    expectGolden("stored-keys.txt", storedKeys());
}

TEST_F(StoredNames, EveryWindowHoldsTheSameNamedObjects)
{
    expectGolden("object-names.txt", objectNames());
}

} // namespace
