/*
 * Turns the two station states into marker files through MarkerFile. Setting a marker fails while
 * its path is empty, so the paths must be given first.
 */
#include "station/Markers.h"

#include <QFileInfo>

Markers::~Markers()
{
    m_busy.release();
    // letGo() must close the file here, because MarkerFile's own destructor would delete it.
    if (m_processing.isHeld() && !m_commandFilePath.isEmpty() && QFileInfo::exists(m_commandFilePath))
        m_processing.letGo();
    else
        m_processing.release();
}

bool Markers::SetBusyMarker(bool busy)
{
    if (!busy) {
        m_busy.release();
        return true;
    }
    return !m_busyPath.isEmpty() && m_busy.hold(m_busyPath);
}

bool Markers::SetProcessingMarker(bool busy, bool onlyWhenIdle)
{
    if (busy)
        return !m_processingPath.isEmpty() && m_processing.hold(m_processingPath);
    // Keeping the marker for a waiting command also counts as success.
    if (onlyWhenIdle && !m_commandFilePath.isEmpty() && QFileInfo::exists(m_commandFilePath))
        return true;
    m_processing.release();
    return true;
}
