/*
 * Opens a PDF through Poppler and turns it into plain Qt values that a test can question. Both
 * read() and savePng() go through openDocument(), which gives the reason when a file cannot be
 * used. read() copies the size, words and text of each page, so the methods of Page need neither
 * Poppler nor the file afterwards. lines() rebuilds the printed lines from the word boxes alone,
 * and lineTexts() builds on it.
 */
#include "PdfReadBack.h"

#include <poppler-qt6.h>

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <memory>

namespace PdfReadBack {
namespace {

// A null result comes with its reason in *error, so error must point to a string; on success it is
// left untouched.
std::unique_ptr<Poppler::Document> openDocument(const QString &pdfPath, QString *error)
{
    if (!QFileInfo(pdfPath).isFile()) {
        *error = QStringLiteral("%1 does not exist").arg(pdfPath);
        return nullptr;
    }
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdfPath);
    if (!document) {
        *error = QStringLiteral("cannot read %1 as a PDF").arg(pdfPath);
        return nullptr;
    }
    // A file that needs a password still loads as a document, so the null test above does not
    // catch it.
    if (document->isLocked()) {
        *error = QStringLiteral("%1 is locked").arg(pdfPath);
        return nullptr;
    }
    return document;
}

// Two boxes print on one line when they share more than half of the lower one's height;
// a superscript or a larger font on the same baseline still joins.
bool sameLine(const QRectF &line, const QRectF &word)
{
    // Boxes spanning 10 to 22 and 17 to 25 share 5, more than half of the smaller height 8, so
    // they join. Boxes with a gap between them give a negative share and never do.
    const qreal shared = std::min(line.bottom(), word.bottom()) - std::max(line.top(), word.top());
    return shared > 0.5 * std::min(line.height(), word.height());
}

} // namespace

QList<QList<Word>> Page::lines() const
{
    // Sorted on a copy, so that words keeps Poppler's order; taking the words by their centres
    // starts the lines from the top down.
    QList<Word> sorted = words;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Word &a, const Word &b) { return a.box.center().y() < b.box.center().y(); });
    QList<QList<Word>> result;
    // Runs parallel to result: extents[i] is the box around all words of result[i], so both must
    // grow together.
    QList<QRectF> extents;
    for (const Word &word : sorted) {
        auto line = std::find_if(extents.begin(), extents.end(),
                                 [&](const QRectF &extent) { return sameLine(extent, word.box); });
        if (line == extents.end()) {
            result.append({word});
            extents.append(word.box);
        } else {
            const qsizetype index = line - extents.begin();
            result[index].append(word);
            *line = line->united(word.box);
        }
    }
    // The words joined their line by height, so their order across the page is settled only here.
    for (QList<Word> &line : result)
        std::stable_sort(line.begin(), line.end(),
                         [](const Word &a, const Word &b) { return a.box.left() < b.box.left(); });
    return result;
}

QStringList Page::lineTexts() const
{
    QStringList texts;
    for (const QList<Word> &line : lines()) {
        QStringList parts;
        for (const Word &word : line)
            parts.append(word.text);
        texts.append(parts.join(QLatin1Char(' ')));
    }
    return texts;
}

// The pointer leads into words and holds only while that list is unchanged.
const Word *Page::find(const QString &text) const
{
    for (const Word &word : words)
        if (word.text == text)
            return &word;
    return nullptr;
}

QList<Word> Page::outside() const
{
    const QRectF page(QPointF(0, 0), size);
    QList<Word> result;
    for (const Word &word : words)
        if (!page.contains(word.box))
            result.append(word);
    return result;
}

Document read(const QString &pdfPath)
{
    // When a page fails, the pages before it stay in the result with error set, so check ok()
    // before trusting the count.
    Document result;
    const std::unique_ptr<Poppler::Document> document = openDocument(pdfPath, &result.error);
    if (!document)
        return result;
    for (int index = 0; index < document->numPages(); ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        if (!page) {
            result.error = QStringLiteral("page %1 of %2 cannot be read").arg(index + 1).arg(pdfPath);
            return result;
        }
        Page read;
        read.size = page->pageSizeF();
        for (const std::unique_ptr<Poppler::TextBox> &box : page->textList())
            read.words.append({box->text(), box->boundingBox()});
        read.text = page->text(QRectF());
        result.pages.append(read);
    }
    return result;
}

bool savePng(const QString &pdfPath, int page, const QString &pngPath, int dpi, QString *error)
{
    QString problem;
    const std::unique_ptr<Poppler::Document> document = openDocument(pdfPath, &problem);
    std::unique_ptr<Poppler::Page> read;
    // The page is fetched inside the condition, after the range check, so a bad index never
    // reaches Poppler.
    if (document && (page < 0 || page >= document->numPages() || !(read = document->page(page))))
        problem = QStringLiteral("%1 has no page %2").arg(pdfPath).arg(page + 1);
    if (read) {
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        // Page sizes are in points, so at 100 dpi a page 720 points wide becomes 1000 pixels wide.
        const QImage image = read->renderToImage(dpi, dpi);
        if (image.isNull() || !image.save(pngPath, "PNG"))
            problem = QStringLiteral("cannot write %1").arg(pngPath);
    }
    if (error)
        *error = problem;
    return problem.isEmpty();
}

} // namespace PdfReadBack
