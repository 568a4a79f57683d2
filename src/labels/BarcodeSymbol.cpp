/*
 * Turns label text into barcode bars with the zint library. split cuts a label line into plain and
 * barcode segments by the configured markers, and encode picks a symbology for one barcode text.
 * It tries Code 39, then EAN-13, then Code 128, and falls through to the next when the text does
 * not fit or zint rejects it. If none works, the result carries an error message instead of a
 * symbology.
 */
#include "labels/BarcodeSymbol.h"

#include "labels/LabelData.h"
#include "outside/messages/Translate.h"

#include <zint.h>

#include <memory>

namespace {

// Lower-case letters fail here, and so does the asterisk, which Code 39 reserves for its start and
// stop character.
bool isCode39Text(const QString &text)
{
    static const QString extra = QStringLiteral(" -.$/+%");
    for (const QChar c : text) {
        const bool ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || extra.contains(c);
        if (!ok)
            return false;
    }
    return true;
}

bool isEan13Text(const QString &text)
{
    if (text.size() != 12 && text.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (!text.at(i).isDigit() || text.at(i).unicode() > 127)
            return false;
        if (i < 12)
            sum += (text.at(i).unicode() - '0') * (i % 2 ? 3 : 1);
    }
    // For 1234567890128 the weighted sum of the first 12 digits is 92, so the check digit must be
    // 10 - 2 = 8. The outer % 10 turns a 10 into 0 when the sum ends in 0.
    return text.size() == 12 || (10 - sum % 10) % 10 == text.at(12).unicode() - '0';
}

// zint allocates the symbol, so ZBarcode_Delete must free it; this lets each early return do so.
struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace

bool BarcodeSymbol::tryEncode(int zintSymbology, const QByteArray &input)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return false;
    symbol->symbology = zintSymbology;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    // Results below ZINT_ERROR are warnings, and the symbol is still used.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(input.constData()), int(input.size()))
            >= ZINT_ERROR
        || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector || symbol->width <= 0)
        return false;

    // The vector output draws a module some units wide and tall; bring it back to modules.
    const zint_vector *vector = symbol->vector;
    double left = vector->width;
    double right = 0;
    double top = vector->height;
    double bottom = 0;
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next) {
        left = qMin(left, double(r->x));
        right = qMax(right, double(r->x + r->width));
        top = qMin(top, double(r->y));
        bottom = qMax(bottom, double(r->y + r->height));
    }
    // Without rectangles, left keeps the vector width and right stays 0, so this also stops a zero
    // unit from being divided by below.
    if (right <= left || bottom <= top)
        return false;
    // Bars spanning 190 units for 95 modules give a unit of 2, so a bar 6 units from the left edge
    // lands at module 3. Heights are scaled to the range 0 to 1.
    const double unit = (right - left) / symbol->width;
    const double height = bottom - top;
    m_bars.clear();
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next)
        m_bars.append(QRectF((r->x - left) / unit, (r->y - top) / height, r->width / unit, r->height / height));
    m_modules = symbol->width;
    return true;
}

BarcodeSymbol BarcodeSymbol::encode(const QString &data, bool framedForCode39)
{
    BarcodeSymbol s;
    s.m_data = data;
    if (data.isEmpty()) {
        s.m_error = Translate(27001, QStringLiteral("Barcode without text"));
        return s;
    }
    if (framedForCode39 && isCode39Text(data) && s.tryEncode(BARCODE_CODE39, data.toLatin1())) {
        s.m_symbology = Symbology::Code39;
        return s;
    }
    // Only 12 digits are passed because zint appends the check digit itself; 12 and 13 digit texts
    // thus give the same bars.
    if (isEan13Text(data) && s.tryEncode(BARCODE_EANX, data.left(12).toLatin1())) {
        s.m_symbology = Symbology::Ean13;
        return s;
    }
    // Code 128 holds Latin-1; anything beyond it would come out as other characters.
    bool latin1 = true;
    for (const QChar c : data)
        latin1 = latin1 && c.unicode() < 256;
    if (latin1 && s.tryEncode(BARCODE_CODE128, data.toLatin1())) {
        s.m_symbology = Symbology::Code128;
        return s;
    }
    s.m_bars.clear();
    s.m_error = Translate(27000, QStringLiteral("Cannot print as a barcode (unsupported characters or too long)"));
    return s;
}

QList<BarcodeSymbol::Segment> BarcodeSymbol::split(const QString &line, const BarcodeSettings &framing)
{
    QList<Segment> parts;
    const QString &init = framing.StrInit;
    const QString &end = framing.StrEnd;
    const bool code39 = init == QStringLiteral("*") && end == QStringLiteral("*");
    // Without both markers the whole trimmed line is one barcode, and a blank line gives no
    // segments.
    if (init.isEmpty() || end.isEmpty()) {
        const QString text = line.trimmed();
        if (!text.isEmpty())
            parts.append({text, true, false});
        return parts;
    }
    int at = 0;
    while (at < line.size()) {
        const int open = line.indexOf(init, at);
        // The search starts behind the opening marker, since with "*" for both it would otherwise
        // find the same character again.
        const int close = open < 0 ? -1 : line.indexOf(end, open + init.size());
        if (open < 0 || close < 0) {
            parts.append({line.mid(at), false, false});
            break;
        }
        if (open > at)
            parts.append({line.mid(at, open - at), false, false});
        // With "*" as both markers, "Tin *AB12* x" becomes the text "Tin ", the barcode "AB12" and
        // the text " x".
        parts.append({line.mid(open + init.size(), close - open - init.size()), true, code39});
        at = close + end.size();
    }
    return parts;
}
