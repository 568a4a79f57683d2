/*
 * Writes sales as JSON files into an outbox folder and exports report lists as CSV. SaleDocument
 * gathers selections, cans with their lines, and names, and toJson() joins them with the other
 * fields for send(). Both export methods fill a request and meet in run(), which reads either the
 * caller's store or one it opens itself. send() and run() clear or replace m_error, so it
 * describes the latest attempt.
 */
#include "outside/report_store/ReportAdvExporter.h"

#include "outside/report_store/ReportStore.h"
#include "outside/utilities/AtomicFile.h"
#include "outside/utilities/IniFile.h"
#include "outside/utilities/SystemUtil.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>

void SaleDocument::addSelection(const QString &text)
{
    m_selections.append(text);
}

void SaleDocument::addCan(const QString &barcode, double number)
{
    // Each can starts with an empty list of lines, which addLine() extends.
    m_cans.append(QJsonObject{{QStringLiteral("barcode"), barcode},
                              {QStringLiteral("number"), number},
                              {QStringLiteral("lines"), QJsonArray()}});
}

void SaleDocument::addLine(const QString &colorantCode, double requiredCc, double dispensedCc, double requiredGrams,
                           double dispensedGrams)
{
    // A line always belongs to the last can, so one with an empty barcode and number 0 is created
    // when none was added before.
    if (m_cans.isEmpty())
        addCan(QString(), 0);
    // Qt's JSON classes hand out copies, so the can and its lines are taken out, changed and put
    // back; without the replace() at the end the new line would be lost.
    QJsonObject can = m_cans.last().toObject();
    QJsonArray lines = can.value(QStringLiteral("lines")).toArray();
    lines.append(QJsonObject{{QStringLiteral("code"), colorantCode},
                             {QStringLiteral("requiredCc"), requiredCc},
                             {QStringLiteral("dispensedCc"), dispensedCc},
                             {QStringLiteral("requiredG"), requiredGrams},
                             {QStringLiteral("dispensedG"), dispensedGrams}});
    can[QStringLiteral("lines")] = lines;
    m_cans.replace(m_cans.size() - 1, can);
}

void SaleDocument::addName(const QString &name)
{
    m_names.append(name);
}

QJsonObject SaleDocument::toJson() const
{
    // Works on a copy, so the document itself is unchanged. The three lists are written last and
    // replace fields of the same name in m_doc.
    QJsonObject out = m_doc;
    out[QStringLiteral("selections")] = m_selections;
    out[QStringLiteral("cans")] = m_cans;
    out[QStringLiteral("names")] = m_names;
    return out;
}

ReportAdvExporter::ReportAdvExporter(const QString &reportFolder)
    : m_folder(SystemUtil::normalizeFolder(reportFolder))
{
}

bool ReportAdvExporter::isEnabled() const
{
    // A missing entry counts as "0", and text that is not a number converts to 0, so only a
    // non-zero number enables the exporter.
    return IniFile::read(m_folder + settingsFileName(), QStringLiteral("Exporter"), QStringLiteral("Enabled"),
                         QStringLiteral("0"))
               .toInt()
           != 0;
}

QString ReportAdvExporter::outboxFolder() const
{
    const QString configured =
        IniFile::read(m_folder + settingsFileName(), QStringLiteral("Exporter"), QStringLiteral("Outbox"));
    // Without a configured folder the outbox lies inside the report folder.
    if (configured.isEmpty())
        return m_folder + QStringLiteral("Outbox/");
    // A relative setting is taken from the report folder, not from the program's working
    // directory.
    const QString folder = QDir::isAbsolutePath(configured) ? configured : m_folder + configured;
    return SystemUtil::normalizeFolder(folder);
}

bool ReportAdvExporter::send(const SaleDocument &document)
{
    const QString outbox = outboxFolder();
    // mkpath() creates missing parent folders as well and also succeeds when the folder already
    // exists.
    if (!QDir().mkpath(outbox)) {
        m_error = QStringLiteral("Cannot create ") + outbox;
        return false;
    }
    // The job number comes from the store's settings: only plain characters reach the name.
    QString job = document.field(QStringLiteral("jobNumber")).toString();
    // Replaces each other character with an underscore, so "A/12 b" becomes "A_12_b" and cannot
    // introduce a path separator.
    job.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    // Local time down to the millisecond, with the largest unit first, so names with the same
    // document name sort by time.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    QString path = outbox + document.name() + QLatin1Char('-') + stamp + (job.isEmpty() ? QString() : QLatin1Char('-') + job);
    // Used when the name is already taken. The suffixes add up: after "x" come "x_2" and then
    // "x_2_3". The extension is appended only after the loop, so the test adds it itself.
    for (int n = 2; QFile::exists(path + QStringLiteral(".json")); ++n)
        path += QLatin1Char('_') + QString::number(n);
    path += QStringLiteral(".json");
    m_error.clear();
    if (!AtomicFile::write(path, QJsonDocument(document.toJson()).toJson(QJsonDocument::Indented), &m_error))
        return false;
    // Set only after a successful write; after a failure it still names the last file that was
    // written.
    m_lastFile = path;
    return true;
}

QString ReportAdvExporter::formatCaption(int format) const
{
    // Format 0 is the only one with a caption, matching the check in run().
    return format == 0 ? excelCsvCaption() : QString();
}

ReportListExport::Result ReportAdvExporter::exportReport(int format, qint32 firstDay, qint32 lastDay,
                                                         const QString &storeNumber, const QString &customer,
                                                         int /*flags*/, const QString &target,
                                                         const ReportListExport::Progress &progress)
{
    // The request takes the customer before the store number, the reverse of this method's
    // parameters. Both are strings, so the compiler would not notice a swap.
    return run(format, {firstDay, lastDay, customer, storeNumber, target, std::nullopt, std::nullopt}, progress);
}

ReportListExport::Result ReportAdvExporter::exportListed(int format, const ReportStore &store,
                                                         const ReportStore::ListFilter &filter,
                                                         const QString &storeNumber, const QString &target,
                                                         const ReportListExport::Progress &progress)
{
    ReportListExport::Request request;
    request.storeNumber = storeNumber;
    request.path = target;
    request.listed = filter;
    // No days or customer are set here; the selection comes from the list filter, and the caller's
    // store is read instead of a newly opened one.
    return run(format, request, progress, &store);
}

ReportListExport::Result ReportAdvExporter::run(int format, const ReportListExport::Request &request,
                                                const ReportListExport::Progress &progress,
                                                const ReportStore *listedFrom)
{
    m_error.clear();
    if (format != 0) {
        m_error = QStringLiteral("Unknown export format %1").arg(format);
        return ReportListExport::Result::Failed;
    }
    ReportStore own;
    // The local store is opened only when the caller passed none, and it is closed to callers
    // since it lives only for this run.
    if (!listedFrom && !own.open(m_folder)) {
        m_error = own.lastError();
        return ReportListExport::Result::Failed;
    }
    ReportListExport writer;
    const ReportListExport::Result result = writer.write(listedFrom ? *listedFrom : own, request, progress);
    // Copied whatever the result, so the caller finds the writer's own message in m_error.
    m_error = writer.lastError();
    return result;
}
