#include "editor/CustomerList.h"

#include "outside/messages/Translate.h"
#include "outside/utilities/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kSection = QStringLiteral("LastCustomers");
}

QString CustomerList::filePath(const QString &reportFolder)
{
    return reportFolder + QStringLiteral("LastCustomers.ini");
}

void CustomerList::load(const QString &path, int maxCustomers)
{
    m_names.clear();
    m_removed = false;
    const IniDocument doc = IniDocument::load(path);
    for (int n = 1; n <= maxCustomers; ++n) {
        const QString name = doc.value(kSection, QString::number(n));
        if (name.isEmpty())
            break;
        if (!m_names.contains(name))
            m_names << name;
    }
}

void CustomerList::removeAt(int index)
{
    if (index < 0 || index >= m_names.size())
        return;
    m_names.removeAt(index);
    m_removed = true;
}

bool CustomerList::save(const QString &path, const QString &confirmedName, int maxCustomers, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString name = confirmedName.trimmed();
    if (m_removed)
        QFile::remove(path);
    if (!name.isEmpty()) {
        m_names.removeAll(name);
        m_names.prepend(name);
    }
    if (name.isEmpty() && !m_removed)
        return true;
    // Written whole, so that stale keys beyond the list never survive a removal.
    IniDocument doc = m_removed ? IniDocument() : IniDocument::load(path);
    doc.removeSection(kSection);
    const int count = qMin(maxCustomers, int(m_names.size()));
    for (int n = 1; n <= count; ++n)
        doc.setValue(kSection, QString::number(n), m_names.at(n - 1));
    return doc.save(path, error);
}

QString CustomerList::shownCustomer(const QString &currentCustomer)
{
    return currentCustomer.isEmpty() ? QLatin1Char('-') + Translate(516, QStringLiteral("Not Set")) + QLatin1Char('-')
                                     : currentCustomer;
}
