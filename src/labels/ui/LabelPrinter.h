#pragma once

#include "labels/LabelPrintBackend.h"
#include "outside/driver/DriverPrintLabel.h"

#include <QPageLayout>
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
    // Whether a printer of that name (ignoring case) is installed; false for an empty name.
    static bool isInstalled(const QString &name);

    // The system's print dialog on the current printer: the operator picks a printer or a
    // PDF file. False when cancelled.
    bool chooseTarget(QWidget *parent);
    // Back to the system's default printer, so that a choice made for one command (a PDF
    // file, say) does not capture the labels of later dispenses.
    void resetTarget();
    QPageLayout pageLayout() const { return m_printer->pageLayout(); }
    // The page a layout with that printer and orientation prints on (see selectPrinter),
    // without changing the current printer: what its preview must show.
    QPageLayout pageLayoutFor(const QString &name, int orientation) const;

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

// While it lives, the operator's choice in the print dialog is the current printer; it
// resets the printer when it ends.
class ChosenPrintTarget
{
public:
    ChosenPrintTarget() = default;
    ~ChosenPrintTarget();
    ChosenPrintTarget(const ChosenPrintTarget &) = delete;
    ChosenPrintTarget &operator=(const ChosenPrintTarget &) = delete;
    // Opens the print dialog; false when the operator cancelled it.
    bool choose(QWidget *parent);

private:
    bool m_chosen = false;
};

// Installs the label printer, the custom-information box and the driver's label hook.
void installLabelPrinter();
