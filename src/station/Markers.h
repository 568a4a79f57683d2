#pragma once

#include "station/MarkerFile.h"

#include <QString>

// The busy and processing markers of the command-file protocol, held for the whole run.
class Markers
{
public:
    Markers() = default;
    // The program's end: the busy marker goes; the processing marker stays while a command
    // file is waiting, so that its program knows the command is not lost but not yet answered.
    ~Markers();
    Markers(const Markers &) = delete;
    Markers &operator=(const Markers &) = delete;

    void setBusyMarkerPath(const QString &path) { m_busyPath = path; }
    // The processing marker and the command file whose presence keeps it while idle.
    void setProcessingPaths(const QString &markerPath, const QString &commandFilePath)
    {
        m_processingPath = markerPath;
        m_commandFilePath = commandFilePath;
    }

    // busy: creates and holds the busy marker; not busy: closes and deletes it.
    bool SetBusyMarker(bool busy);
    // busy: creates and holds the processing marker; not busy with onlyWhenIdle: keeps it
    // while a command file is waiting, otherwise closes and deletes it.
    bool SetProcessingMarker(bool busy, bool onlyWhenIdle = false);

    bool busyHeld() const { return m_busy.isHeld(); }
    bool processingHeld() const { return m_processing.isHeld(); }

private:
    QString m_busyPath;
    QString m_processingPath;
    QString m_commandFilePath;
    MarkerFile m_busy;
    MarkerFile m_processing;
};
