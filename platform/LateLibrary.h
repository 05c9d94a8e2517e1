#pragma once
// A shared library opened when it is first needed rather than linked into the program:
// a library that most runs never call, and the libraries it brings along, then take no
// memory. The library stays open for the rest of the run.

#include <QByteArray>
#include <QString>

#include <mutex>
#include <optional>

class TLateLibrary
{
public:
    // Opens file (a name such as "libcurl.so.4"); false with error saying why not.
    bool open(const char *file, QString &error);
    // Sets fn to the function called name, or to nullptr when the library has none.
    template <typename F> void resolve(const char *name, F &fn) { fn = reinterpret_cast<F>(symbol(name)); }
    // After the resolves: false, with error naming the first function missing and the
    // library closed again, when one was.
    bool complete(QString &error);

private:
    void *symbol(const char *name);

    void *m_handle = nullptr;
    QByteArray m_file;
    QString m_missing;
};

// The functions load makes (std::optional<Api> load(QString &error)), made once for the
// run; nullptr with error saying why when that failed. Each caller's load is its own.
template <typename Api, typename Load> const Api *LoadedOnce(QString &error, Load load)
{
    static std::once_flag once;
    static std::optional<Api> api;
    static QString failure;
    std::call_once(once, [&load] { api = load(failure); });
    if (!api)
        error = failure;
    return api ? &*api : nullptr;
}
