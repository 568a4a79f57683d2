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

    // Creates (empty) and holds the file; false when it cannot. Holding the file already held
    // empties it and goes on holding it: a marker that is held again never vanishes, not even
    // for an instant, for a program that looks at that moment. Another held file is released.
    bool hold(const QString &path);
    // Closes and deletes the held file.
    void release();
    // Closes the held file and leaves it where it is (the state it marks outlives the holder).
    void letGo();
    bool isHeld() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }

private:
    QFile m_file;
};
