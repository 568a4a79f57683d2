/*
 * Turns formula files written by other programs into Formula objects and clears each file away
 * once it has been dealt with. The folder watch signals new names to take, which reads a file's
 * bytes once, parses them in the chosen format, resolves the result against the connected database
 * and hands the formula to the consumer. A taken file is deleted and a failed one goes through
 * refuse. While the consumer runs, the current path and version are kept as members, so that only
 * the very file that was read is removed or moved, not a newer one under the same name.
 */
#include "outside/ext_formula/ZOR_ExtFormula.h"

#include "outside/utilities/IniFile.h"

#include "outside/dictionary/Dictionary.h"

#include "outside/file_watch/ZOR_FileEvent.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/utilities/SystemUtil.h"
#include "outside/utilities/TextUtil.h"
#include "outside/utilities/ErrorText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

#include <sys/stat.h>

namespace {
// Compares names without regard to case. An empty text matches nothing, so a blank field in the
// file cannot pick a database entry whose code is blank too.
bool same(const QString &a, const QString &b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Rounds to a tenth so that volumes can be compared with ==: 999.96 becomes 1000.0 and equals a
// can of 1000.
double oneDecimal(double v)
{
    return std::round(v * 10.0) / 10.0;
}
} // namespace

ZOR_ExtFormula::ZOR_ExtFormula(QObject *parent) : QObject(parent), m_watch(new ZOR_FileEvent(this))
{
    connect(m_watch, &ZOR_FileEvent::NewFiles, this, &ZOR_ExtFormula::take);
}

ZOR_ExtFormula::~ZOR_ExtFormula() = default;

void ZOR_ExtFormula::setFormatsFolder(const QString &folder)
{
    m_formatsFolder = folder;
}

QList<ZOR_ExtFormula::FormatChoice> ZOR_ExtFormula::formatChoices(const QString &dictionaryPath,
                                                                  const QString &language) const
{
    Dictionary dictionary;
    if (dictionary.open(dictionaryPath))
        dictionary.setLanguage(language);
    QList<FormatChoice> choices;
    const QDir folder(m_formatsFolder);
    for (const QString &name : folder.entryList({QStringLiteral("*.fmt")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        ExtFormulaFormat format;
        // A definition the reader could not use is not offered.
        if (!format.load(folder.filePath(name)))
            continue;
        // ExtFormulaFormat does not hand out the description, so the definition is read a second
        // time as plain INI. A positive DescriptionId goes through the dictionary with the file's
        // own text as default; otherwise that text is shown as it stands.
        const IniDocument ini = IniDocument::load(folder.filePath(name));
        const QString own = ini.value(QStringLiteral("FORMAT"), QStringLiteral("Description"));
        const int id = ini.intValue(QStringLiteral("FORMAT"), QStringLiteral("DescriptionId"), 0);
        choices.append({name, id > 0 ? dictionary.translate(id, own) : own});
    }
    return choices;
}

// A refused name does not leave the previous format in force: the name is cleared and the standard
// layout takes over, so parsing still works after false.
bool ZOR_ExtFormula::setFormat(const QString &name)
{
    ExtFormulaFormat format;
    // A name is a file of the formats folder, never a path into another one.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..")
        || !format.load(QDir(m_formatsFolder).filePath(name))) {
        m_formatName.clear();
        m_format = ExtFormulaFormat::standard();
        return false;
    }
    m_formatName = name;
    m_format = format;
    return true;
}

// An empty folder clears the watched file. Otherwise entireFolder wins over a given file name, and
// a missing file name also means the whole folder.
void ZOR_ExtFormula::setWatchedPath(const QString &folder, const QString &fileName, bool entireFolder)
{
    if (folder.isEmpty())
        m_watch->setFile(QString());
    else if (entireFolder || fileName.isEmpty())
        m_watch->setFolder(folder);
    else
        m_watch->setFile(QDir(folder).filePath(fileName));
}

QString ZOR_ExtFormula::watchedFolder() const
{
    return m_watch->folder();
}

void ZOR_ExtFormula::setInterval(int ms)
{
    m_watch->setInterval(ms);
}

int ZOR_ExtFormula::interval() const
{
    return m_watch->interval();
}

void ZOR_ExtFormula::setEnabled(bool on)
{
    m_watch->setEnabled(on);
}

bool ZOR_ExtFormula::isEnabled() const
{
    return m_watch->isEnabled();
}

void ZOR_ExtFormula::scan()
{
    m_watch->checkNow();
}

bool ZOR_ExtFormula::parse(const QByteArray &bytes, ExtFormulaData &data, QString *error) const
{
    return m_format.parse(bytes, data, error);
}

bool ZOR_ExtFormula::readFile(const QString &path, Formula &formula, QString *error) const
{
    const QFileInfo info(path);
    if (!info.isFile())
        return failWith(error, QStringLiteral("No such file"));
    if (info.size() > ExtFormulaFormat::MaxFileSize)
        return failWith(error, QStringLiteral("The file is too large for a formula"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(error, file.errorString());
    // One byte more than the limit is asked for, so a file that grew after the size check still
    // shows as too long instead of being cut to a length that looks valid.
    return readBytes(file.read(ExtFormulaFormat::MaxFileSize + 1), formula, error);
}

// Parsing comes before the connection check, so a malformed file is reported as such even with no
// database connected.
bool ZOR_ExtFormula::readBytes(const QByteArray &bytes, Formula &formula, QString *error) const
{
    ExtFormulaData data;
    if (!m_format.parse(bytes, data, error))
        return false;
    if (!m_connection || !m_connection->isConnected())
        return failWith(error, QStringLiteral("No formula database is connected"));
    return buildFormula(*m_connection, data, formula, error);
}

// Works on a local formula and assigns it to the caller's only at the end; on any failure the
// caller's formula is untouched.
bool ZOR_ExtFormula::buildFormula(const FormulaDbConnection &connection, const ExtFormulaData &data, Formula &formula,
                                  QString *error)
{
    qint32 productId = 0;
    if (!data.product.isEmpty()) {
        for (const FormulaDb::Product &p : connection.products())
            if (same(p.code, data.product) || same(p.description, data.product))
                productId = p.id;
        if (productId == 0)
            return failWith(error, QStringLiteral("Unknown product \"%1\"").arg(data.product));
    }
    // A named product narrows the search to its own bases; without one, the first match among all
    // bases is used.
    const QList<FormulaDb::Base> bases = productId ? connection.basesOfProduct(productId) : connection.bases();
    qint32 baseId = 0;
    for (const FormulaDb::Base &b : bases)
        if (same(b.code, data.base) || same(b.description, data.base)) {
            baseId = b.id;
            break;
        }
    if (baseId == 0)
        return failWith(error, QStringLiteral("Unknown base \"%1\"").arg(data.base));
    Formula built;
    built.prepareManual(connection);
    if (!built.setBase(connection, baseId))
        return failWith(error, QStringLiteral("Unknown base \"%1\"").arg(data.base));
    // The base has to be set first, because matchCan searches the cans the formula then offers.
    // The result counts from 1, and 0 means no match.
    const int can = matchCan(built, data.can);
    if (can == 0 || !built.selectCan(can))
        return failWith(error, QStringLiteral("The base is not sold in the can \"%1\"").arg(data.can));
    built.setCode(data.code);
    built.setDescription(data.description);
    built.setNumberOfCans(data.cans);
    built.setCreationDate(FormulaDb::toOleDate(QDateTime::currentDateTime()));
    FormulaInCan &in = built.editInCan();
    in.clearLines();
    for (const ExtFormulaData::Line &line : data.lines) {
        FormulaDb::ColorantLine l;
        l.code = line.code;
        (line.grams ? l.grams : l.cc) = line.quantity;
        in.addLine(l);
    }
    built.resetNames();
    formula = built;
    return true;
}

// Tries code and description first, then reads the text as a volume. All capacities are compared
// before any base quantity, so a can holding 1000 cc wins over an earlier one merely filled with
// 1000 cc of base.
int ZOR_ExtFormula::matchCan(const Formula &formula, const QString &canText)
{
    const QString text = canText.trimmed();
    if (text.isEmpty())
        return 0;
    const QList<FormulaDb::Can> cans = formula.cans();
    for (int i = 0; i < cans.size(); ++i)
        if (same(cans.at(i).code, text) || same(cans.at(i).description, text))
            return i + 1;
    static const QRegularExpression capacity(QStringLiteral("^([0-9]+(?:[.,][0-9]+)?)\\s*(L|LT|LTR|ML|CC)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = capacity.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    double cc = TextUtil::toDouble(m.captured(1), &ok);
    if (!ok)
        return 0;
    const QString unit = m.captured(2).toUpper();
    // L, LT and LTR all start with L, while ML, CC and a bare number already count as cc: "2.5 L"
    // becomes 2500 and "500 ML" stays 500.
    if (unit.startsWith(QLatin1Char('L')))
        cc *= 1000.0;
    cc = oneDecimal(cc);
    for (int i = 0; i < cans.size(); ++i)
        if (oneDecimal(cans.at(i).capacityCc) == cc)
            return i + 1;
    for (int i = 0; i < cans.size(); ++i)
        if (oneDecimal(cans.at(i).baseQuantityCc) == cc)
            return i + 1;
    return 0;
}

// Writes the default keys of the keyed layout, with amounts always in cc to agree with UNIT=CC,
// and at least one can.
QByteArray ZOR_ExtFormula::standardText(const Formula &formula)
{
    QStringList lines;
    const FormulaInCan &in = formula.inCan();
    lines << QStringLiteral("CODE=") + formula.code() << QStringLiteral("DESCRIPTION=") + formula.description()
          << QStringLiteral("BASE=") + in.base().code << QStringLiteral("CAN=") + in.can().code
          << QStringLiteral("CANS=%1").arg(qMax(1, formula.numberOfCans())) << QStringLiteral("UNIT=CC");
    for (const FormulaDb::ColorantLine &line : in.lines())
        lines << QStringLiteral("COLORANT=%1;%2").arg(line.code, TextUtil::formatNormalized(line.cc));
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

bool ZOR_ExtFormula::readVersion(const QString &path, QByteArray &bytes, Version &version, QString *error)
{
    const QFileInfo info(path);
    if (info.size() > ExtFormulaFormat::MaxFileSize)
        return failWith(error, QStringLiteral("The file is too large for a formula"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(error, file.errorString());
    bytes = file.read(ExtFormulaFormat::MaxFileSize + 1);
    // Asks the open handle, not the path, so inode and time belong to the file whose bytes were
    // read even if the name has since been given to another.
    struct stat st {};
    if (::fstat(file.handle(), &st) == 0) {
        version.inode = qint64(st.st_ino);
        version.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    version.size = bytes.size();
    // The digest tells apart contents of equal length, which size alone would not.
    version.digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return true;
}

// A file that is gone or cannot be read counts as changed, so callers leave the path alone.
bool ZOR_ExtFormula::sameVersion(const QString &path, const Version &version)
{
    QByteArray bytes;
    Version now;
    return readVersion(path, bytes, now, nullptr) && now == version;
}

// Has an effect only while the consumer is handling a file, since take clears the path afterwards.
// Take then finds the file gone and skips its own removal.
bool ZOR_ExtFormula::removeCurrentFile()
{
    if (m_currentFile.isEmpty() || !sameVersion(m_currentFile, m_currentVersion))
        return false;
    return QFile::remove(m_currentFile);
}

void ZOR_ExtFormula::take(const QStringList &names)
{
    // Offered while a formula of the last batch is still being handled (a dispense lets
    // events run): they wait for the next look.
    if (m_taking) {
        m_watch->offerAgain(names);
        return;
    }
    m_taking = true;
    bool any = false;
    // Kept for the whole batch, so the names still resolve to the folder they came from if the
    // consumer changes the watched path.
    const QString folder = m_watch->folder();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        // The window switches us off while it handles a formula; the rest wait for the next look.
        if (!m_watch->isEnabled()) {
            // Includes the current name: with three names and i at 1, the second and third are
            // offered again.
            m_watch->offerAgain(names.mid(i));
            break;
        }
        // A name that has vanished since it was listed, or is a symbolic link, is passed over
        // without a refusal.
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo(path).isFile() || QFileInfo(path).isSymLink())
            continue;
        Formula formula;
        QString error;
        QByteArray bytes;
        Version version;
        if (!readVersion(path, bytes, version, &error) || !readBytes(bytes, formula, &error)) {
            refuse(path, error);
            continue;
        }
        // Set before the consumer answers, so EndProcessing also follows a formula that was turned
        // down, but not a batch in which no file could be read.
        any = true;
        m_currentFile = path;
        m_currentVersion = version;
        // Without a consumer the formula counts as not taken, and the file is refused.
        const bool taken = m_consumer && m_consumer(formula, name, folder, &error);
        // A file written again under the same name while this one was handled is the next
        // formula: it stays for the next look.
        if (QFileInfo::exists(path) && sameVersion(path, version)) {
            if (taken)
                QFile::remove(path);
            else
                refuse(path, error.isEmpty() ? QStringLiteral("The formula was not taken") : error);
        }
        m_currentFile.clear();
        m_currentVersion = {};
    }
    // Cleared before the signal, so a slot that triggers another look is not put off as if the
    // batch were still running.
    m_taking = false;
    if (any)
        Q_EMIT EndProcessing();
}

// The file is moved before the signal goes out, so listeners get just its name and should not
// expect it at the old path.
void ZOR_ExtFormula::refuse(const QString &path, const QString &reason)
{
    SystemUtil::moveToRefused(path);
    Q_EMIT FileRefused(QFileInfo(path).fileName(), reason);
}
