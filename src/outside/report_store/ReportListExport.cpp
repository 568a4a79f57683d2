/*
 * Writes dispense records out as a table, one row per colorant line, into either a CSV file or an
 * XLSX workbook. write() picks the sink by the file name and hands it to run(), which opens it,
 * works out the total, writes the header, walks the lines and finishes. The lines come from a
 * given set of dispenses, from a filter read page by page, or from a range of days with a
 * customer. Both sinks collect their output apart from the target and replace it in finish(), so
 * leaving run() earlier keeps the old file. The order open, header, rows, finish matters, because
 * the workbook sink numbers its rows from the header on.
 */
#include "outside/report_store/ReportListExport.h"

#include "outside/report_store/ReportStore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <memory>

#include <sys/stat.h>

namespace {

// What a file created with open(..., 0666) gets, as the station's other files do. The umask
// is read from the kernel's own account of the process: setting it to read it back would,
// for a moment, give another thread's new file (the report list's store) the wrong mask.
mode_t newFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Stands when the status file cannot be opened or has no readable Umask line: 0666 without 022
    // gives 0644.
    mode_t mask = 022;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The kernel prints the mask in octal, hence base 8: a line ending in 0027 leads
                // to mode 0640.
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = mode_t(value);
            }
    return 0666 & ~mask;
}

constexpr int ProgressEvery = 500;
constexpr int ListedPage = 500;

// One table row on its way to a sink. It borrows the dispense and the line by pointer, so it is
// valid only during the row() call it is built for; the code is held by value because it may come
// from either of two lookups.
struct Row
{
    const ReportRecord *d;
    const ReportLine *l;
    QString code;
};

// Quotes a field only when it holds a separator, a quote or a line break, and doubles the quotes
// inside: 4" tin becomes "4"" tin". Text cells pass through safeText() first, so that its
// apostrophe lands inside the quotes.
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Spreadsheets run text that starts with these as a formula; a customer name typed as
// "=..." must stay a name in the file.
QString safeText(const QString &text)
{
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.at(0)))
        return QLatin1Char('\'') + text;
    return text;
}

// QString::number ignores the locale, so the decimal sign is a point on a station of any language:
// 1.23456 gives 1.235.
QString number(double value)
{
    return QString::number(value, 'f', 3);
}

// Sink for CSV. QSaveFile gathers the bytes in a temporary file and puts it in place of the target
// on commit(); destroyed without a commit, it drops them, which is how a cancelled export leaves
// no trace.
class CsvSink
{
public:
    explicit CsvSink(const QString &path) : m_file(path) {}
    bool open() { return m_file.open(QIODevice::WriteOnly); }
    // The message kept from a failed write comes first; before one exists, as after a failed
    // open(), the file's own error is the answer.
    QString error() const { return m_error.isEmpty() ? m_file.errorString() : m_error; }
    void header(const QStringList &columns)
    {
        QStringList fields;
        for (const QString &c : columns)
            fields << csvField(c);
        put(fields.join(QLatin1Char(';')).toUtf8() + "\r\n");
    }
    void row(const QString &store, const Row &r)
    {
        const ReportRecord &d = *r.d;
        const ReportLine &l = *r.l;
        // The day is a whole number and the time a fraction of a day, so their sum is one OLE
        // date: a time of 0.5 is noon.
        const QDateTime when = FormulaDb::fromOleDate(double(d.date) + d.time);
        const QStringList fields{csvField(safeText(store)),
                                 when.toString(QStringLiteral("yyyy-MM-dd")),
                                 when.toString(QStringLiteral("HH:mm:ss")),
                                 csvField(safeText(d.jobNumber)),
                                 csvField(safeText(d.customer)),
                                 csvField(safeText(d.operatorText())),
                                 csvField(safeText(d.title)),
                                 d.isCustom ? QStringLiteral("Custom") : QStringLiteral("Standard"),
                                 QString::number(d.numberOfCans),
                                 QString::number(l.can),
                                 QString::number(l.line),
                                 csvField(safeText(r.code)),
                                 number(l.requiredCc),
                                 number(l.dispensedCc),
                                 number(l.requiredGrams),
                                 number(l.dispensedGrams),
                                 number(l.differencePercent),
                                 l.byScale ? QStringLiteral("1") : QStringLiteral("0")};
        put(fields.join(QLatin1Char(';')).toUtf8() + "\r\n");
    }
    // A write the disk cut short (full, or over the size a file may have) must never
    // become the export: the target keeps what it had.
    bool finish()
    {
        if (!m_failed && m_file.flush() && m_file.commit())
            return true;
        // A message put() stored belongs to the first write that failed and is kept; only a
        // failure of the flush or the commit is described here.
        if (m_error.isEmpty())
            m_error = QStringLiteral("Cannot write ") + m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
        m_file.cancelWriting();
        return false;
    }

private:
    void put(const QByteArray &line)
    {
        // After one short write the rest are skipped, as rows after a gap would be of no use. The
        // failure is not reported per row: the walk goes on and finish() returns it.
        if (!m_failed && m_file.write(line) != line.size()) {
            m_failed = true;
            m_error = QStringLiteral("Cannot write ") + m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
        }
    }

    QSaveFile m_file;
    bool m_failed = false;
    QString m_error;
};

// Sink for XLSX. It owns the open workbook and the work file beside the target; the destructor
// releases both on whatever path run() leaves by.
class XlsxSink
{
public:
    explicit XlsxSink(const QString &path) : m_path(path) {}
    ~XlsxSink()
    {
        // Closing comes before removing, since workbook_close() still writes the file as well as
        // freeing the workbook. finish() clears m_book so that it is not closed twice.
        if (m_book)
            workbook_close(m_book);
        if (!m_committed && !m_work.isEmpty())
            QFile::remove(m_work);
    }
    bool open()
    {
        // libxlsxwriter writes to a name of its own choosing: a work file beside the target,
        // renamed over it once complete, keeps a half-written workbook from ever being seen.
        QTemporaryFile probe(QFileInfo(m_path).absolutePath() + QStringLiteral("/.export-XXXXXX.xlsx"));
        if (!probe.open()) {
            m_error = probe.errorString();
            return false;
        }
        m_work = probe.fileName();
        // Without this the probe would delete the file when open() returns. From here on the
        // destructor removes it, unless finish() has renamed it.
        probe.setAutoRemove(false);
        probe.close();
        lxw_workbook_options options{};
        // In this mode a row is flushed once a later one is begun, so cells must be written in
        // ascending row order; header() and then m_row++ keep to that.
        options.constant_memory = LXW_TRUE; // rows go straight to disk: a year of dispenses fits
        m_workBytes = QFile::encodeName(m_work);
        m_book = workbook_new_opt(m_workBytes.constData(), &options);
        if (!m_book) {
            m_error = QStringLiteral("Cannot create the workbook");
            return false;
        }
        m_sheet = workbook_add_worksheet(m_book, "Report");
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "yyyy-mm-dd");
        m_time = workbook_add_format(m_book);
        format_set_num_format(m_time, "hh:mm:ss");
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        return m_sheet != nullptr;
    }
    QString error() const { return m_error; }
    void header(const QStringList &columns)
    {
        for (int c = 0; c < columns.size(); ++c)
            text(0, c, columns.at(c), m_bold);
        m_row = 1;
    }
    void row(const QString &store, const Row &r)
    {
        const ReportRecord &d = *r.d;
        const ReportLine &l = *r.l;
        const lxw_row_t row = m_row++;
        text(row, 0, store);
        // The day and the time go in as numbers with a format, so a spreadsheet can sort and
        // calculate with them. Unlike in the CSV, amounts keep their full precision.
        worksheet_write_number(m_sheet, row, 1, double(d.date), m_date);
        worksheet_write_number(m_sheet, row, 2, d.time, m_time);
        text(row, 3, d.jobNumber);
        text(row, 4, d.customer);
        text(row, 5, d.operatorText());
        text(row, 6, d.title);
        text(row, 7, d.isCustom ? QStringLiteral("Custom") : QStringLiteral("Standard"));
        worksheet_write_number(m_sheet, row, 8, d.numberOfCans, nullptr);
        worksheet_write_number(m_sheet, row, 9, l.can, nullptr);
        worksheet_write_number(m_sheet, row, 10, l.line, nullptr);
        text(row, 11, r.code);
        worksheet_write_number(m_sheet, row, 12, l.requiredCc, nullptr);
        worksheet_write_number(m_sheet, row, 13, l.dispensedCc, nullptr);
        worksheet_write_number(m_sheet, row, 14, l.requiredGrams, nullptr);
        worksheet_write_number(m_sheet, row, 15, l.dispensedGrams, nullptr);
        worksheet_write_number(m_sheet, row, 16, l.differencePercent, nullptr);
        worksheet_write_boolean(m_sheet, row, 17, l.byScale ? 1 : 0, nullptr);
    }
    bool finish()
    {
        // The workbook is freed by this call even when it reports an error, so the pointer is
        // dropped before the result is looked at.
        const lxw_error closed = workbook_close(m_book);
        m_book = nullptr;
        if (closed != LXW_NO_ERROR) {
            m_error = QString::fromUtf8(lxw_strerror(closed));
            return false;
        }
        // The work file is a temporary one, for the owner only: the export gets what the file it
        // replaces had, or what a new file of the station gets, as the settings and the CSV do.
        struct stat target;
        const QByteArray pathBytes = QFile::encodeName(m_path);
        // Only the permission bits are taken from st_mode, not the file type. The mode is set
        // before the rename, so the target never appears under its name with the work file's
        // owner-only rights.
        const mode_t mode = ::stat(pathBytes.constData(), &target) == 0 ? (target.st_mode & 07777) : newFileMode();
        if (::chmod(m_workBytes.constData(), mode) != 0) {
            m_error = QStringLiteral("Cannot write ") + m_path;
            return false;
        }
        // rename() replaces the target in one step.
        if (std::rename(m_workBytes.constData(), pathBytes.constData()) != 0) {
            m_error = QStringLiteral("Cannot write ") + m_path;
            return false;
        }
        m_committed = true;
        return true;
    }

private:
    void text(lxw_row_t row, lxw_col_t col, const QString &value, lxw_format *format = nullptr)
    {
        // Strings are written as strings, never as formulas, whatever they start with.
        if (!value.isEmpty())
            worksheet_write_string(m_sheet, row, col, value.toUtf8().constData(), format);
    }

    QString m_path;
    QString m_work;
    QByteArray m_workBytes;
    QString m_error;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_time = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_row_t m_row = 0;
    bool m_committed = false;
};

// The lines of the dispenses a filter lists, in the list's order, a page of dispenses at a time.
bool visitListed(const ReportStore &store, const ReportStore::ListFilter &filter, const ReportStore::LineVisitor &visit)
{
    // The last dispense of a page is the mark from which listPage() continues; the first call
    // passes null to start at the top.
    ReportRecord last;
    for (bool first = true;; first = false) {
        bool read = false;
        const QList<ReportRecord> page = store.listPage(filter, first ? nullptr : &last, ListedPage, &read);
        if (!read)
            return false;
        // False comes back both for a failed read and for a visitor that wants to stop. run()
        // tells them apart by its cancelled flag.
        for (const ReportRecord &d : page) {
            const QList<ReportCan> cans = store.cans(d.id, &read);
            if (!read)
                return false;
            for (const ReportCan &c : cans)
                for (const ReportLine &l : c.lines)
                    if (!visit(d, l))
                        return false;
        }
        // A page that is not full is the last. With exactly 1000 dispenses a third, empty page is
        // read to find that out.
        if (page.size() < ListedPage)
            return true;
        last = page.last();
    }
}

// The steps shared by both formats. Sink needs open(), header(), row(), finish() and error(), with
// no common base class. Opening comes first, so a directory that cannot be written to fails before
// the store is read.
template<typename Sink>
ReportListExport::Result run(Sink &sink, const ReportStore &store, const ReportListExport::Request &request,
                             const ReportListExport::Progress &progress, qint64 *rows, QString *error)
{
    if (!sink.open()) {
        *error = sink.error();
        return ReportListExport::Result::Failed;
    }
    // The listed dispenses are read whole first: their count of lines is the total.
    QList<QPair<const ReportRecord *, QList<ReportCan>>> listed;
    qint64 total = 0;
    if (request.dispenses) {
        for (const ReportRecord &d : *request.dispenses) {
            bool read = false;
            QList<ReportCan> cans = store.cans(d.id, &read);
            if (!read) {
                *error = store.lastError();
                return ReportListExport::Result::Failed;
            }
            for (const ReportCan &c : cans)
                total += c.lines.size();
            // The pointer refers into the request's own list, which stays unchanged for the whole
            // run; the cans are kept so the walk below need not read them again.
            listed.append({&d, cans});
        }
    } else if (request.listed) {
        total = store.countListedLines(*request.listed);
        // A negative count is how this call reports a failed read.
        if (total < 0) {
            *error = store.lastError();
            return ReportListExport::Result::Failed;
        }
    } else {
        total = store.countLines(request.firstDay, request.lastDay, request.customer);
    }
    const QHash<qint32, QString> codes = store.colorantCodes();
    sink.header(ReportListExport::columns());
    bool cancelled = false;
    // The formula lines of the dispense looked at last are kept under its id, so that several
    // unknown colorants in one dispense normally cost a single queryById().
    qint64 lastId = -1;
    QList<FormulaDb::ColorantLine> formulaLines;
    const ReportStore::LineVisitor visit = [&](const ReportRecord &d, const ReportLine &l) {
        QString code = codes.value(l.colorantId);
        if (code.isEmpty()) {
            // A colorant missing from the reference list: the formula still knows its code.
            if (d.id != lastId) {
                lastId = d.id;
                formulaLines.clear();
            }
            if (formulaLines.isEmpty()) {
                ReportRecord full = store.queryById(d.id);
                formulaLines = full.formula().inCan().lines();
            }
            if (l.line >= 1 && l.line <= formulaLines.size())
                code = formulaLines.at(l.line - 1).code;
        }
        sink.row(request.storeNumber, Row{&d, &l, code});
        ++*rows;
        // With 1200 rows the caller hears at 500 and 1000 here, and at 1200 from the call after
        // the walk.
        if (progress && *rows % ProgressEvery == 0 && !progress(*rows, total)) {
            cancelled = true;
            return false;
        }
        return true;
    };
    bool walked = true;
    if (request.dispenses) {
        for (const auto &[d, cans] : listed)
            for (const ReportCan &c : cans)
                for (const ReportLine &l : c.lines)
                    if (walked)
                        walked = visit(*d, l);
    } else if (request.listed) {
        walked = visitListed(store, *request.listed, visit);
    } else {
        walked = store.visitLines(request.firstDay, request.lastDay, request.customer, visit);
    }
    // Asked before the walk's result, because a cancel also makes the walk return false and would
    // otherwise be reported as a store error.
    if (cancelled)
        return ReportListExport::Result::Cancelled;
    if (!walked) {
        *error = store.lastError();
        return ReportListExport::Result::Failed;
    }
    // The last chance to cancel, with the final count and before the target is touched. It is made
    // for an export without rows too.
    if (progress && !progress(*rows, total))
        return ReportListExport::Result::Cancelled;
    if (!sink.finish()) {
        *error = sink.error();
        return ReportListExport::Result::Failed;
    }
    return ReportListExport::Result::Written;
}

} // namespace

// The order here is the order of the cells in both row() methods, where the workbook uses the
// fixed indices 0 to 17. A new column has to be added in all three places.
QStringList ReportListExport::columns()
{
    return {QStringLiteral("Store"),         QStringLiteral("Date"),         QStringLiteral("Time"),
            QStringLiteral("Job number"),    QStringLiteral("Customer"),     QStringLiteral("Operator"),
            QStringLiteral("Formula"),       QStringLiteral("Type"),         QStringLiteral("Cans"),
            QStringLiteral("Can"),           QStringLiteral("Line"),         QStringLiteral("Colorant"),
            QStringLiteral("Required cc"),   QStringLiteral("Dispensed cc"), QStringLiteral("Required g"),
            QStringLiteral("Dispensed g"),   QStringLiteral("Difference %"), QStringLiteral("By scale")};
}

// Clears the results of the previous call first. The row count then grows as rows reach the sink,
// so after a cancel or a failure rowsWritten() tells how far the export got, not what the target
// holds.
ReportListExport::Result ReportListExport::write(const ReportStore &store, const Request &request,
                                                 const Progress &progress)
{
    m_error.clear();
    m_rows = 0;
    if (!store.isOpen()) {
        m_error = store.lastError().isEmpty() ? QStringLiteral("The report store is not open") : store.lastError();
        return Result::Failed;
    }
    if (request.path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        XlsxSink sink(request.path);
        return run(sink, store, request, progress, &m_rows, &m_error);
    }
    CsvSink sink(request.path);
    const Result result = run(sink, store, request, progress, &m_rows, &m_error);
    return result;
}
