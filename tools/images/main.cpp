// Draws the program's own pictures into the folder given: the default background of the main
// window (DefaultOrvo.bmp, a tile the window repeats) and the standard logo (ORVO_Logo.gif).
#include "GifWriter.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Paper is the ground of the background tile. The other six draw the logo and appear again in the
// inks list of logo(); a colour added to the drawing has to be added there too, or its pixels are
// mapped to the nearest of the old ones.
const QColor Paper(0xEE, 0xF1, 0xF4);
const QColor White(0xFF, 0xFF, 0xFF);
const QColor CanBlue(0x1E, 0x6F, 0xB8);
const QColor LidBlue(0x15, 0x5A, 0x96);
const QColor DropRed(0xE9, 0x4F, 0x37);
const QColor Ink(0x1B, 0x2A, 0x41);
const QColor Grey(0x6B, 0x77, 0x85);

// The tip is the top point and size the height, as y grows downwards. The two curves mirror each
// other, and the widest part is about 0.7 of size. In the logo, tip (45, 8) with size 36 ends at y
// = 44, 4 pixels above the lid.
QPainterPath drop(QPointF tip, double size)
{
    QPainterPath path;
    path.moveTo(tip);
    path.cubicTo(tip + QPointF(-0.45 * size, 0.55 * size), tip + QPointF(-0.5 * size, 0.8 * size),
                 tip + QPointF(0, size));
    path.cubicTo(tip + QPointF(0.5 * size, 0.8 * size), tip + QPointF(0.45 * size, 0.55 * size), tip);
    return path;
}

// A quiet tile: faint drops on a light ground, placed so that the tile repeats without a seam.
QImage backgroundTile()
{
    constexpr int Size = 160;
    QImage tile(Size, Size, QImage::Format_RGB32);
    tile.fill(Paper);
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const struct { double x, y, size; QColor colour; } drops[] = {
        {30, 18, 26, QColor(0xDD, 0xE4, 0xEC)}, {112, 70, 20, QColor(0xE6, 0xE2, 0xE4)},
        {64, 104, 30, QColor(0xDF, 0xE6, 0xEE)}, {146, 132, 18, QColor(0xE4, 0xE8, 0xEC)},
    };
    // Each drop is drawn nine times, shifted by a whole tile in both directions. One at x = 155
    // would cross the right edge, and its copy at x = -5 would paint the rest on the left. The
    // present four fit inside the tile, so this matters once one is moved or enlarged.
    for (const auto &d : drops) {
        p.setBrush(d.colour);
        for (int dx : {-Size, 0, Size})
            for (int dy : {-Size, 0, Size})
                p.drawPath(drop(QPointF(d.x + dx, d.y + dy), d.size));
    }
    return tile;
}

// The standard logo: a can with a drop above it and the program's name.
QImage logo()
{
    QImage image(240, 120, QImage::Format_RGB32);
    image.fill(White);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(CanBlue);
    p.drawRoundedRect(QRectF(16, 48, 58, 58), 6, 6);
    // Later shapes cover earlier ones: the lid goes over the can's top 13 pixels, then the disc
    // over its body. Can, disc and drop share the centre line x = 45 (16 + 58 / 2).
    p.setBrush(LidBlue);
    p.drawRoundedRect(QRectF(16, 48, 58, 13), 4, 4);
    p.setBrush(White);
    p.drawEllipse(QPointF(45, 84), 11, 11);
    p.setBrush(DropRed);
    p.drawPath(drop(QPointF(45, 8), 36));

    QFont name(QStringLiteral("DejaVu Sans"));
    // Sizes in pixels keep the text in proportion to the fixed 240 x 120 image whatever the
    // screen's resolution.
    name.setPixelSize(34);
    name.setBold(true);
    p.setFont(name);
    p.setPen(Ink);
    p.drawText(QRectF(86, 36, 150, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Mixora"));
    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(13);
    p.setFont(line);
    p.setPen(Grey);
    p.drawText(QRectF(88, 78, 150, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("tinting station"));
    p.end();

    // The colours the drawing mixes at its edges: each pair of its inks in sixteen steps.
    const QColor inks[] = {White, CanBlue, LidBlue, DropRed, Ink, Grey};
    // Six inks make 15 pairs, so at most 240 colours before the shared end points are dropped; the
    // GIF table holds 256. A seventh ink would make 21 pairs and up to 301 different colours, and
    // the last ones would be left out.
    QList<QRgb> table;
    for (size_t a = 0; a < std::size(inks); ++a)
        for (size_t b = a + 1; b < std::size(inks); ++b)
            for (int step = 0; step < 16; ++step) {
                // Step 0 is the first ink and step 15 the second. White to CanBlue at step 5 gives
                // red 255 * 2/3 + 30 * 1/3 = 180.
                const double t = step / 15.0;
                const QRgb c = qRgb(int(inks[a].red() * (1 - t) + inks[b].red() * t + 0.5),
                                    int(inks[a].green() * (1 - t) + inks[b].green() * t + 0.5),
                                    int(inks[a].blue() * (1 - t) + inks[b].blue() * t + 0.5));
                if (!table.contains(c) && table.size() < 256)
                    table.append(c);
            }
    // GifWriter::encode reads one palette index per byte, hence Indexed8. Threshold dithering
    // takes the nearest colour, so flat areas stay free of speckles.
    return image.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QGuiApplication, which picks its platform when constructed. A value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mixora-images <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    if (!backgroundTile().save(folder + QStringLiteral("DefaultOrvo.bmp"), "BMP")) {
        std::fprintf(stderr, "cannot write DefaultOrvo.bmp\n");
        return 1;
    }
    if (!writeFile(folder + QStringLiteral("ORVO_Logo.gif"), GifWriter::encode(logo()))) {
        std::fprintf(stderr, "cannot write ORVO_Logo.gif\n");
        return 1;
    }
    return 0;
}
