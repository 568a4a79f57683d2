#pragma once

#include "outside/report_store/ReportListExport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A sale document for the shop's point-of-sale program.
class SaleDocument
{
public:
    explicit SaleDocument(const QString &name) { m_doc[QStringLiteral("document")] = name; }
    QString name() const { return m_doc.value(QStringLiteral("document")).toString(); }

    void setField(const QString &field, const QJsonValue &value) { m_doc[field] = value; }
    QJsonValue field(const QString &field) const { return m_doc.value(field); }
    void addSelection(const QString &text);
    // A can; the lines added after it belong to it.
    void addCan(const QString &barcode, double number);
    void addLine(const QString &colorantCode, double requiredCc, double dispensedCc, double requiredGrams,
                 double dispensedGrams);
    void addName(const QString &name);
    QJsonObject toJson() const;

private:
    QJsonObject m_doc;
    QJsonArray m_selections;
    QJsonArray m_cans;
    QJsonArray m_names;
};

// The advanced report exporter. Its settings live in "AdvExporter.ini" of the report
// folder, section "Exporter": "Enabled" (-1/0, off when missing) and "Outbox" (the folder
// the sale documents go to, "Outbox" under the report folder when empty or relative).
// Each sent document is one JSON file, written whole, that the shop program picks up.
class ReportAdvExporter
{
public:
    explicit ReportAdvExporter(const QString &reportFolder);

    bool isEnabled() const;

    // The report exports it offers: format 0 writes the dispense list of a date range as a
    // workbook or CSV file (the target's extension decides).
    int formatCount() const { return 1; }
    QString formatCaption(int format) const;
    static QString excelCsvCaption() { return QStringLiteral("Excel/Csv report exportation"); }
    // Exports with the given format into target; progress as in ReportListExport.
    ReportListExport::Result exportReport(int format, qint32 firstDay, qint32 lastDay, const QString &storeNumber,
                                          const QString &customer, int flags, const QString &target,
                                          const ReportListExport::Progress &progress = {});
    // Exports the dispenses a report list shows as it lists them, from the store it lists
    // them from (the station's file or the shop's history), a page at a time.
    ReportListExport::Result exportListed(int format, const ReportStore &store, const ReportStore::ListFilter &filter,
                                          const QString &storeNumber, const QString &target,
                                          const ReportListExport::Progress &progress = {});
    QString outboxFolder() const;
    // Writes the document into the outbox; false (with lastError) when it could not.
    bool send(const SaleDocument &document);
    QString lastSentFile() const { return m_lastFile; }
    QString lastError() const { return m_error; }

    static QString settingsFileName() { return QStringLiteral("AdvExporter.ini"); }

private:
    // From the given store, or from the report folder's own file when none is given.
    ReportListExport::Result run(int format, const ReportListExport::Request &request,
                                 const ReportListExport::Progress &progress, const ReportStore *listedFrom = nullptr);

    QString m_folder;
    QString m_lastFile;
    QString m_error;
};
