#pragma once

#include <QFile>
#include <QString>

// An empty file that exists, held open with an exclusive lock, while it marks a state
// (the station is starting, busy or processing a command). Other programs only test for
// its existence.
class MarkerFile
{
public:
    MarkerFile() = default;
    ~MarkerFile() { release(); }
    MarkerFile(const MarkerFile &) = delete;
    MarkerFile &operator=(const MarkerFile &) = delete;

    // Creates (empty) and holds the file, closing a held one first; false when it cannot.
    bool hold(const QString &path);
    // Closes and deletes the held file.
    void release();
    bool isHeld() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }

private:
    QFile m_file;
};
