#pragma once

#include <QList>
#include <QString>

// A formula as another program wrote it, before it meets the formula database: names and
// codes as text, quantities as written.
struct ExtFormulaData
{
    struct Line
    {
        QString code;
        double quantity = 0.0;
        bool grams = false;
    };
    QString code;
    QString description;
    QString product;
    QString base;
    QString can;
    int cans = 1;
    QList<Line> lines;
};

// How a format definition file (".fmt", an INI text in the formats folder) lays out a
// formula file. Two layouts exist: "Keyed" (one KEY=value per line, colorants as repeated
// keys) and "Delimited" (one colorant per row, the formula's fields repeated on each row).
class ExtFormulaFormat
{
public:
    enum class Layout { Keyed, Delimited };

    // Reads a definition; false (with error) when the file is missing or inconsistent.
    bool load(const QString &path, QString *error = nullptr);
    // The built-in "Standard" layout, used when a definition names no key of its own.
    static ExtFormulaFormat standard();

    // Parses a formula file's bytes. Refuses (false, with a reason) empty, binary and
    // oversized files, numbers that are not numbers, and formulas without base, can or
    // colorant lines; never dosed half-read.
    bool parse(const QByteArray &bytes, ExtFormulaData &out, QString *error = nullptr) const;

    Layout layout() const { return m_layout; }

    // Larger than any formula a shop writes; a bigger file is not a formula.
    static constexpr qint64 MaxFileSize = 256 * 1024;
    static constexpr int MaxLines = 200;

private:
    bool parseKeyed(const QStringList &lines, ExtFormulaData &out, QString *error) const;
    bool parseDelimited(const QStringList &lines, ExtFormulaData &out, QString *error) const;
    bool unitIsGrams(const QString &unit, bool *ok) const;

    Layout m_layout = Layout::Keyed;
    // Keyed layout: the key names.
    QString m_keyCode = QStringLiteral("CODE");
    QString m_keyDescription = QStringLiteral("DESCRIPTION");
    QString m_keyProduct = QStringLiteral("PRODUCT");
    QString m_keyBase = QStringLiteral("BASE");
    QString m_keyCan = QStringLiteral("CAN");
    QString m_keyCans = QStringLiteral("CANS");
    QString m_keyUnit = QStringLiteral("UNIT");
    QString m_keyColorant = QStringLiteral("COLORANT");
    // Both layouts: separator of a colorant's code and quantity (keyed) or of the columns.
    QString m_separator = QStringLiteral(";");
    QString m_defaultUnit = QStringLiteral("CC");
    // Delimited layout: 1-based columns, 0 = not in the file.
    int m_skipLines = 0;
    int m_colCode = 0, m_colDescription = 0, m_colProduct = 0, m_colBase = 0, m_colCan = 0, m_colCans = 0,
        m_colColorant = 0, m_colQuantity = 0, m_colUnit = 0;
};
