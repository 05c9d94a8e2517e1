/*
 * Turns RTF bytes into an HTML fragment in one pass from left to right. Reader::run walks the
 * bytes, saves and restores a GroupState at the braces, hands control words to control() and shown
 * characters to put(). Both end in emitRaw, which opens a paragraph and writes bold or italic tags
 * at the moment something is put out. The format the current group asks for is therefore kept
 * apart from the format already open in the HTML, and tags appear when the two differ. Hidden text
 * is still parsed, so the braces stay in balance.
 */
#include "exchange/RtfText.h"

#include <QList>

#include "foundation/Codec1252.h"

namespace
{

// The settings an RTF group owns: "{" saves a copy and "}" brings it back, so a change made inside
// a group ends with it. An inner group starts with the outer one's values, which is how skip
// reaches everything nested in a hidden destination.
struct GroupState {
    bool bold = false;
    bool italic = false;
    bool skip = false; // a destination whose text is not shown
    int ucSkip = 1;    // characters that stand in for each "\uN"
};

// Destinations whose content is no text of the document.
bool isHiddenDestination(const QByteArray &word)
{
    // Compared whole and with case. run() asks only for the first control word of a group, so the
    // same word later in a group hides nothing. As "field" is listed, everything nested in such a
    // group is dropped too.
    static const char *const names[] = {"fonttbl",   "colortbl",  "stylesheet", "info",
                                        "pict",      "header",    "footer",     "headerl",
                                        "headerr",   "footerl",   "footerr",    "object",
                                        "field",     "fldinst",   "listtable",  "listoverridetable",
                                        "rsidtbl",   "generator", "themedata",  "latentstyles",
                                        "datastore", "xmlnstbl",  "filetbl"};
    for (const char *n : names)
        if (word == n)
            return true;
    return false;
}

// Serves one run(): m_html and the open-tag marks are not reset, so a second document needs a new
// Reader.
class Reader
{
public:
    explicit Reader(const QByteArray &in) : m_in(in) {}

    QString run()
    {
        QList<GroupState> stack;
        GroupState st;
        bool groupStart = false;
        const qsizetype n = m_in.size();
        qsizetype i = 0;
        int pendingSkip = 0; // fallback characters after a "\uN" still to drop
        while (i < n) {
            const char c = m_in[i];
            if (c == '{') {
                if (stack.size() > 1000) // nesting beyond any real document: stop reading
                    break;
                stack.append(st);
                groupStart = true;
                pendingSkip = 0;
                ++i;
                continue;
            }
            if (c == '}') {
                // A surplus "}" finds the stack empty and leaves the state as it is. No tag is
                // written here; the next output sees the changed format, so "{\b a}b" gives
                // <p><b>a</b>b</p>.
                if (!stack.isEmpty())
                    st = stack.takeLast();
                groupStart = false;
                pendingSkip = 0;
                ++i;
                continue;
            }
            if (c == '\\') {
                ++i;
                if (i >= n)
                    break;
                const char d = m_in[i];
                if (d == '\\' || d == '{' || d == '}') {
                    // An escaped character counts as one fallback character, just as a plain one
                    // does.
                    if (!dropFallback(pendingSkip))
                        put(st, QChar(QLatin1Char(d)));
                    ++i;
                } else if (d == '\'') {
                    // "\'e4" gives 0xE4, an "ä". At the end of the input mid() returns fewer than
                    // two characters; i then moves on by what is there, so it does not pass n, and
                    // nothing is shown.
                    const QByteArray hex = m_in.mid(i + 1, 2);
                    bool ok = false;
                    const int v = hex.size() == 2 ? hex.toInt(&ok, 16) : 0;
                    i += 1 + hex.size();
                    if (ok && !dropFallback(pendingSkip))
                        put(st, cp1252::decode(QByteArray(1, char(v))));
                } else if (d == '*') {
                    if (groupStart)
                        st.skip = true;
                    ++i;
                } else if (d == '~') {
                    put(st, QChar(0xA0));
                    ++i;
                } else if (isAlpha(d)) {
                    qsizetype j = i;
                    // A word is cut after 32 letters; the letters beyond are then read as text.
                    while (j < n && isAlpha(m_in[j]) && j - i < 32)
                        ++j;
                    const QByteArray word = m_in.mid(i, j - i);
                    bool hasArg = false;
                    qint64 arg = 0;
                    qsizetype k = j;
                    bool neg = false;
                    if (k < n && m_in[k] == '-') {
                        neg = true;
                        ++k;
                    }
                    qsizetype digits = 0;
                    // Ten digits at most, so arg stays far inside qint64. j moves past the "-"
                    // only when a digit followed it: in "\b-x" the "-x" remains text.
                    while (k < n && m_in[k] >= '0' && m_in[k] <= '9' && digits < 10) {
                        arg = arg * 10 + (m_in[k] - '0');
                        ++k;
                        ++digits;
                    }
                    if (digits > 0) {
                        hasArg = true;
                        j = k;
                        if (neg)
                            arg = -arg;
                    }
                    if (j < n && m_in[j] == ' ')
                        ++j; // the delimiting blank belongs to the control word
                    i = j;
                    if (groupStart && isHiddenDestination(word))
                        st.skip = true;
                    groupStart = false;
                    control(st, word, hasArg, arg, pendingSkip);
                    continue;
                } else {
                    ++i; // another control symbol: skipped
                }
                groupStart = false;
                continue;
            }
            groupStart = false;
            ++i;
            // Raw line ends are layout of the RTF source: they are not shown and do not use up a
            // fallback character.
            if (c == '\r' || c == '\n')
                continue;
            if (dropFallback(pendingSkip))
                continue;
            put(st, cp1252::decode(QByteArray(1, c)));
        }
        // Text that ends without "\par" still needs its tags closed; at this point an empty
        // paragraph is not added.
        closeParagraph();
        return m_html;
    }

private:
    static bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    static bool dropFallback(int &pending)
    {
        if (pending <= 0)
            return false;
        --pending;
        return true;
    }

    // Applies one control word to the current group. A word not named here changes nothing, so the
    // text after it is shown as usual.
    void control(GroupState &st, const QByteArray &word, bool hasArg, qint64 arg, int &pendingSkip)
    {
        if (word == "par") {
            if (!st.skip)
                closeParagraph(true);
        } else if (word == "line") {
            if (!st.skip)
                emitRaw(st, QStringLiteral("<br>"));
        } else if (word == "tab") {
            put(st, QChar(u'\t'));
        } else if (word == "b") {
            // "\b" and "\b1" switch on, "\b0" switches off; italic works the same way.
            st.bold = !hasArg || arg != 0;
        } else if (word == "i") {
            st.italic = !hasArg || arg != 0;
        } else if (word == "plain") {
            st.bold = st.italic = false;
        } else if (word == "uc" && hasArg) {
            st.ucSkip = int(qBound(qint64(0), arg, qint64(8)));
        } else if (word == "u" && hasArg) {
            // Values above 32767 are written negative.
            qint64 v = arg < 0 ? arg + 65536 : arg;
            // A negative value has been moved up: -3913 becomes 61623. Halves of surrogate pairs
            // are left out, because each value is written as a character by itself. The fallback
            // is dropped even then, as pendingSkip is set in either case.
            if (v > 0 && v < 0x10000 && !(v >= 0xD800 && v <= 0xDFFF))
                put(st, QChar(char16_t(v)));
            pendingSkip = st.ucSkip;
        }
    }

    void put(const GroupState &st, const QString &s)
    {
        if (st.skip)
            return;
        emitRaw(st, s.toHtmlEscaped());
    }

    // Takes finished HTML; text has to come through put(), which escapes it.
    void emitRaw(const GroupState &st, const QString &html)
    {
        if (!m_inParagraph) {
            m_html += QStringLiteral("<p>");
            m_inParagraph = true;
        }
        // Both tags are closed and the wanted ones opened again, so they nest properly: going from
        // bold italic to italic writes </i></b><i>.
        if (st.bold != m_bold || st.italic != m_italic) {
            closeFormat();
            if (st.bold)
                m_html += QStringLiteral("<b>");
            if (st.italic)
                m_html += QStringLiteral("<i>");
            m_bold = st.bold;
            m_italic = st.italic;
        }
        m_html += html;
    }

    void closeFormat()
    {
        // The reverse of the order in which emitRaw opens them.
        if (m_italic)
            m_html += QStringLiteral("</i>");
        if (m_bold)
            m_html += QStringLiteral("</b>");
        // With the marks cleared, a format that goes on past "\par" is opened again in the next
        // paragraph.
        m_bold = m_italic = false;
    }

    // evenEmpty keeps blank lines: "a\par\par b" gives <p>a</p><p>&nbsp;</p><p>b</p>, since the
    // second "\par" finds no paragraph open.
    void closeParagraph(bool evenEmpty = false)
    {
        if (!m_inParagraph) {
            if (evenEmpty)
                m_html += QStringLiteral("<p>&nbsp;</p>");
            return;
        }
        closeFormat();
        m_html += QStringLiteral("</p>");
        m_inParagraph = false;
    }

    // A reference, not a copy: the bytes must live as long as the Reader, which RtfToHtml ensures
    // by using it within one expression.
    const QByteArray &m_in;
    QString m_html;
    bool m_inParagraph = false;
    bool m_bold = false;
    bool m_italic = false;
};

} // namespace

QString RtfToHtml(const QByteArray &rtf)
{
    return Reader(rtf).run();
}
