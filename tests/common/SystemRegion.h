#pragma once
// A test under a system region as the program meets it at its start: LANG and LC_ALL of
// the process, Qt's default locale, and the regional formats that main() takes from it
// (InitFormatSettings). Everything is put back when the scope ends.

#include <QByteArray>
#include <QLocale>
#include <QString>

#include "foundation/FormatRegion.h"
#include "foundation/FormatSettings.h"

// The regions the programs are tested under: German, two kinds of English (month first, day
// first with "/"), and none.
inline const char *const TestedRegions[] = {"de_DE.UTF-8", "en_US.UTF-8", "en_GB.UTF-8", "C"};

class SystemRegion
{
public:
    explicit SystemRegion(const char *name)
        : m_lang(qgetenv("LANG")), m_lcAll(qgetenv("LC_ALL")), m_formats(FormatSettings),
          m_fromRegion(FormatsFromRegion())
    {
        qputenv("LANG", name);
        qputenv("LC_ALL", name);
        const QLocale locale =
            QString::fromLatin1(name) == u"C" ? QLocale::c() : QLocale(QString::fromLatin1(name));
        QLocale::setDefault(locale);
        InitFormatSettings(locale);
    }
    ~SystemRegion()
    {
        qputenv("LANG", m_lang);
        qputenv("LC_ALL", m_lcAll);
        QLocale::setDefault(QLocale::system());
        InitFormatSettings(m_fromRegion ? QLocale::system() : QLocale::c());
        FormatSettings = m_formats;
    }
    SystemRegion(const SystemRegion &) = delete;
    SystemRegion &operator=(const SystemRegion &) = delete;

private:
    QByteArray m_lang, m_lcAll;
    TFormatSettings m_formats;
    bool m_fromRegion;
};
