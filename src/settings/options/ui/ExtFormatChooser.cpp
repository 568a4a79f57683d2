/*
 * Lets the operator pick one of the reader's formula formats from a list. The choices are fetched
 * once at construction and shown in the same order, so a list row is also the index into m_choices
 * that chosen() uses; the list must therefore not be sorted or filtered. The window only answers
 * with a file name, and the caller decides what to do with it.
 */
#include "settings/options/ui/ExtFormatChooser.h"

#include "outside/dictionary/Dictionary.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ExtFormatChooser::ExtFormatChooser(const ZOR_ExtFormula &reader, const QString &dictionaryPath, const QString &language,
                                   const QString &current, QWidget *parent)
    : QDialog(parent), m_choices(reader.formatChoices(dictionaryPath, language))
{
    setObjectName(QStringLiteral("ExtFormatChooser"));
    setModal(true);
    // The reader's own window speaks from the reader's dictionary.
    Dictionary texts;
    if (texts.open(dictionaryPath))
        texts.setLanguage(language);
    setWindowTitle(texts.translate(100, QStringLiteral("Formula file format")));
    Lbl_Prompt = new QLabel(texts.translate(101, QStringLiteral("Choose the format of the formula files other programs send:")), this);
    Lbl_Prompt->setWordWrap(true);
    List_Formats = new QListWidget(this);
    List_Formats->setObjectName(QStringLiteral("List_Formats"));
    for (const ZOR_ExtFormula::FormatChoice &choice : std::as_const(m_choices)) {
        // A described format reads like "Name  (file.ext)"; without a description the file name
        // stands alone.
        const QString row = choice.description.isEmpty()
            ? choice.fileName
            : choice.description + QStringLiteral("  (") + choice.fileName + QLatin1Char(')');
        List_Formats->addItem(row);
        // Letter case is ignored when looking for the current format. If several rows match, the
        // last one stays selected.
        if (choice.fileName.compare(current, Qt::CaseInsensitive) == 0)
            List_Formats->setCurrentRow(List_Formats->count() - 1);
    }
    // When the current format is not in the list, the first row is preselected, so OK has a row to
    // return.
    if (List_Formats->currentRow() < 0 && List_Formats->count() > 0)
        List_Formats->setCurrentRow(0);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(texts.translate(102, QStringLiteral("OK")));
    Buttons->button(QDialogButtonBox::Cancel)->setText(texts.translate(103, QStringLiteral("Cancel")));
    // An empty list leaves only Cancel.
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_choices.isEmpty());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Lbl_Prompt);
    layout->addWidget(List_Formats, 1);
    layout->addWidget(Buttons);
    resize(520, 300);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(List_Formats, &QListWidget::itemActivated, this, &QDialog::accept);
}

QString ExtFormatChooser::chosen() const
{
    const int row = List_Formats->currentRow();
    // Without a selection currentRow() is -1, which gives the empty answer instead of an index out
    // of range.
    return row >= 0 && row < m_choices.size() ? m_choices.at(row).fileName : QString();
}
