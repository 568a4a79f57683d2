#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class BarcodeSettings;

// One barcode as bars, measured in modules (the narrowest bar is 1 wide, every bar 1 high),
// so that the printing code can scale it to whole device dots at any resolution.
class BarcodeSymbol
{
public:
    enum class Symbology { None, Code39, Ean13, Code128 };

    // framedForCode39: the layout framed the text with Code 39's own start and stop
    // character, so Code 39 is tried first. Otherwise EAN-13 takes 12 or 13 digits (with a
    // valid check digit) and Code 128 the rest.
    static BarcodeSymbol encode(const QString &data, bool framedForCode39);

    bool isValid() const { return m_symbology != Symbology::None; }
    Symbology symbology() const { return m_symbology; }
    const QString &data() const { return m_data; }
    int modules() const { return m_modules; }
    const QList<QRectF> &bars() const { return m_bars; }
    // Why the text could not become a barcode (translated); empty when it did.
    const QString &error() const { return m_error; }

    // A piece of a printed line: plain text, or a text to print as a barcode.
    struct Segment
    {
        QString text;
        bool barcode = false;
        bool code39 = false;
    };
    // Splits a line of a barcode-font row: every part framed by the layout's start and end
    // texts is a barcode, the rest (date and time items are not framed) stays text. A
    // layout without framing texts makes the whole line one barcode.
    static QList<Segment> split(const QString &line, const BarcodeSettings &framing);

private:
    bool tryEncode(int zintSymbology, const QByteArray &input);

    Symbology m_symbology = Symbology::None;
    QString m_data;
    int m_modules = 0;
    QList<QRectF> m_bars;
    QString m_error;
};
