#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

// What every fuzz target needs: an application object (SQL drivers and fonts load through
// it), a scratch folder, and the input as bytes or as a file.
namespace FuzzSupport {

inline void startApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*=false");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

inline QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Writes the input to a file of that name in the scratch folder and returns its path.
QString asFile(const uint8_t *data, size_t size, const QString &name);

// The input cut into fields at each zero byte (at most max fields).
QList<QByteArray> fields(const uint8_t *data, size_t size, int max = 64);

// A failed property check: abort, so the fuzzer keeps the input.
[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

} // namespace FuzzSupport
