/*
 * Decides whether labels are due at a given moment of a dose and hands them to one printer shared
 * by all DriverPrintLabel objects.
 */
#include "outside/driver/DriverPrintLabel.h"

namespace {
DriverLabelPrinter *g_printer = nullptr;
} // namespace

QVariant DriverPrintLabel::Item(int index) const
{
    return index >= 1 && index <= m_labels.size() ? m_labels[index - 1] : QVariant();
}

void DriverPrintLabel::setPrinter(DriverLabelPrinter *printer)
{
    g_printer = printer;
}

DriverLabelPrinter *DriverPrintLabel::printer()
{
    return g_printer;
}

bool DriverPrintLabel::printFor(int mode, int can, const DriverReport &report) const
{
    if (AutoPrintMode != mode || mode == NoPrint)
        return true;
    // RTF printing needs no queued label, so an empty list ends the job only without it.
    if (!UseRTF && m_labels.isEmpty())
        return true;
    // Reached only when something is due, so a missing printer counts as a failure.
    if (!g_printer)
        return false;
    return g_printer->printCanLabels(*this, can, report);
}
