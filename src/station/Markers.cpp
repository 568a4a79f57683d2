#include "station/Markers.h"

#include <QFileInfo>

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
    if (onlyWhenIdle && !m_commandFilePath.isEmpty() && QFileInfo::exists(m_commandFilePath))
        return true;
    m_processing.release();
    return true;
}
