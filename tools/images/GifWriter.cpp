#include "GifWriter.h"

namespace {

class BitPacker
{
public:
    void put(int code, int bits)
    {
        m_accumulator |= quint32(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_bytes.append(char(m_accumulator & 0xFF));
            m_accumulator >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_count > 0)
            m_bytes.append(char(m_accumulator & 0xFF));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_accumulator = 0;
    int m_count = 0;
};

void putWord(QByteArray &out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

} // namespace

QByteArray GifWriter::encode(const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    QByteArray out("GIF89a");
    putWord(out, width);
    putWord(out, height);
    // A global table of 256 entries (2^(7+1)), 8 bits of colour resolution.
    out.append(char(0xF7));
    out.append(char(0));
    out.append(char(0));
    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table.at(i) : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // The image descriptor: the whole screen, no local table, not interlaced.
    out.append(',');
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, width);
    putWord(out, height);
    out.append(char(0));

    constexpr int MinimumCodeSize = 8;
    constexpr int Clear = 1 << MinimumCodeSize;
    constexpr int End = Clear + 1;
    constexpr int Bits = MinimumCodeSize + 1;
    // After a clear the decoder adds one entry per code from the second on; at 512 entries it
    // would read 10 bits. A clear after every 250 literals keeps it below.
    constexpr int LiteralsPerClear = 250;
    BitPacker packer;
    packer.put(Clear, Bits);
    int run = 0;
    for (int y = 0; y < height; ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (run == LiteralsPerClear) {
                packer.put(Clear, Bits);
                run = 0;
            }
            packer.put(line[x], Bits);
            ++run;
        }
    }
    packer.put(End, Bits);
    out.append(char(MinimumCodeSize));
    const QByteArray data = packer.finish();
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    out.append(';');
    return out;
}
