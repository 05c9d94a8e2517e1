#pragma once
// The case-insensitive alphabetical order of Qt's collator (QCollator, ICU) for German and
// English, worked out from a table for text that Windows-1252 can hold, so that sorting
// the titles a data file holds does not open ICU's collator: that alone keeps over 3 MB of
// its code and data resident for the whole run. Text outside Windows-1252 is compared by
// the collator itself, opened only then; both answer alike for the text the table covers.

#include <QLocale>
#include <QString>
#include <memory>

class QCollator;

class TTextOrder
{
public:
    explicit TTextOrder(const QLocale &locale);
    ~TTextOrder();
    TTextOrder(const TTextOrder &) = delete;
    TTextOrder &operator=(const TTextOrder &) = delete;

    // Below 0, 0 or above 0 as a comes before, together with or after b.
    int compare(const QString &a, const QString &b) const;

private:
    QLocale m_locale;
    mutable std::unique_ptr<QCollator> m_collator;
};
