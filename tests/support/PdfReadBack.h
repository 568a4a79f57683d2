#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// A printout read back as a reader of the paper would: each page's size and the words on it,
// each with its box, in points (1/72 inch) from the page's top left corner. Like a viewer, Poppler
// keeps only what lies on the page: text drawn beyond the edge is missing, and a word the
// edge cuts keeps its first letters and shows in outside().
namespace PdfReadBack {

struct Word {
    QString text;
    QRectF box;
};

struct Page {
    QSizeF size;        // points
    QList<Word> words;  // in Poppler's reading order
    QString text;       // the page's text as Poppler lays it out

    // Words grouped into printed lines (boxes that share most of their height), top to
    // bottom, each line's words left to right.
    QList<QList<Word>> lines() const;
    // Each printed line as its words joined by one blank.
    QStringList lineTexts() const;
    // The first word equal to text (case kept), or nullptr.
    const Word *find(const QString &text) const;
    // Words whose box is not wholly inside the page (cut by its edge).
    QList<Word> outside() const;
};

struct Document {
    QList<Page> pages;
    QString error;  // empty when the file was read
    bool ok() const { return error.isEmpty(); }
};

Document read(const QString &pdfPath);

// Renders page (0-based) at dpi into a PNG, for a person to look at. Returns false with
// error set when the file cannot be read or the picture not written.
bool savePng(const QString &pdfPath, int page, const QString &pngPath, int dpi = 100,
             QString *error = nullptr);

} // namespace PdfReadBack
