#include "station/MarkerFile.h"

#include <sys/file.h>

bool MarkerFile::hold(const QString &path)
{
    if (m_file.isOpen() && m_file.fileName() == path && QFile::exists(path))
        return m_file.resize(0);
    release();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Advisory on this platform, but it tells a cooperating program the file is in use.
    ::flock(m_file.handle(), LOCK_EX | LOCK_NB);
    return true;
}

void MarkerFile::release()
{
    if (!m_file.isOpen())
        return;
    const QString name = m_file.fileName();
    m_file.close();
    QFile::remove(name);
}

void MarkerFile::letGo()
{
    m_file.close();
}
