#pragma once
// The text table: every user-visible text by id, German as N and English as N + 10000.
//
// The table lives in resources/texts.txt, one id a line: "<id> TAB <German> TAB <English>",
// with "\n", "\t" and "\\" escaped, so that a person can edit it and review it in a diff.
// It is read once at start; lookups add LanguageOffset.

#include <QHash>
#include <QString>
#include <QStringList>

class TextTable
{
public:
    // Parses table text. Lines that cannot be read are collected in errors() (with their
    // line number) and skipped; the rest of the table still loads.
    bool parse(const QString &source);
    bool loadFile(const QString &path);

    // The text of id (already including the language offset); "" when there is none.
    QString at(int id) const { return m_texts.value(id); }
    bool contains(int id) const { return m_texts.contains(id); }
    int size() const { return m_texts.size(); }
    const QStringList &errors() const { return m_errors; }

    static QString unescape(const QString &field);
    static QString escape(const QString &text);

private:
    friend bool OverlayTextTable(const QString &resource);
    QHash<int, QString> m_texts;
    QStringList m_errors;
};

// The program's table. Loaded from the built-in resource on first use.
TextTable &Texts();

// Lays a program's own table over the suite's: tymclient numbers its texts in the same
// ranges as tymclock with texts of its own, while the windows it shares with the main
// program (the about box, the window selector) keep theirs. Every id of overlay replaces
// the suite's text of that id. Called once at start, before the first window is made.
// False when the overlay cannot be read (its errors are in Texts().errors()).
bool OverlayTextTable(const QString &resource);

// text(N): the text N + LanguageOffset, "" for an id without a text. (Inside a class
// that has a text() member of its own, call it as ::text(N).)
QString text(int id);
