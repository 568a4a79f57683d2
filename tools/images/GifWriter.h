#pragma once

#include <QByteArray>
#include <QImage>

// A GIF89a file of an image of at most 256 colours (Qt reads GIF but cannot write it). The
// codes are written as literals with a clear code often enough that they stay 9 bits wide:
// larger than a compressing writer's output, which does not matter for one small logo, and
// every decoder reads it.
namespace GifWriter {
// image must be Format_Indexed8 with at most 256 colours.
QByteArray encode(const QImage &image);
} // namespace GifWriter
