#pragma once

#include "labels/LabelPrintBackend.h"
#include "outside/driver/DriverPrintLabel.h"

#include <QPrinter>

#include <memory>

// The program's printer for labels and sheets: the system's current printer, which a
// layout may switch to one of its own (by name and orientation) for the rest of the run.
class LabelPrinter : public LabelPrintBackend
{
public:
    LabelPrinter();

    bool selectPrinter(const QString &name, int orientation) override;
    bool printPage(const PageDraw &draw) override;
    std::optional<QString> askText(const QString &prompt, const QString &title) override;

    // The current printer; tests point it at a PDF file.
    QPrinter &printer() { return *m_printer; }
    // Whether the system has any printer at all.
    static bool hasPrinters();

    static LabelPrinter &instance();

private:
    std::unique_ptr<QPrinter> m_printer;
};

// Prints the labels the driver hands back during a dose with the layouts it was given.
class DriverLabelPrinterImpl : public DriverLabelPrinter
{
public:
    bool printCanLabels(const DriverPrintLabel &labels, int can, const DriverReport &report) override;
};

// Installs the label printer, the custom-information box and the driver's label hook.
void installLabelPrinter();
