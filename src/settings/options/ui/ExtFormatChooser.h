#pragma once

#include "outside/ext_formula/ZOR_ExtFormula.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QListWidget;

// The external formula reader's format chooser: the definitions of its formats folder, each
// with its description in the station's language (from the format dictionary), the current one
// chosen. Enter or a double click takes the row.
class ExtFormatChooser : public QDialog
{
    Q_OBJECT
public:
    // dictionaryPath: the format dictionary (SharedDataPath + "Translation/Diz_Format.db").
    ExtFormatChooser(const ZOR_ExtFormula &reader, const QString &dictionaryPath, const QString &language,
                     const QString &current, QWidget *parent = nullptr);

    // The file name of the chosen format; empty when none.
    QString chosen() const;

    QLabel *Lbl_Prompt = nullptr;
    QListWidget *List_Formats = nullptr;
    QDialogButtonBox *Buttons = nullptr;

private:
    QList<ZOR_ExtFormula::FormatChoice> m_choices;
};
