#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class DriverReport;
class DriverPrintLabel;

// Prints what the station queued in cPrintLabel; the label code supplies it, because
// the driver does not know how a label looks.
class DriverLabelPrinter
{
public:
    virtual ~DriverLabelPrinter() = default;
    // can is 1-based; report holds the cans dosed so far (the current one included in
    // mode 2). Answers whether the labels were printed.
    virtual bool printCanLabels(const DriverPrintLabel &labels, int can, const DriverReport &report) = 0;
};

// The labels the machine prints on its own during a dose: before each can (mode 1) or
// after each can (mode 2); mode 0 prints nothing.
class DriverPrintLabel
{
public:
    enum Mode { NoPrint = 0, BeforeEachCan = 1, AfterEachCan = 2 };

    int AutoPrintMode = NoPrint;
    bool UseRTF = false;
    QString RtfDataFullPath;
    QString RtfExeFullPath;
    QString RtfModelFullPath;

    void Remove_All() { m_labels.clear(); }
    // A label layout as the label code hands it over (kept as it is, printed by the hook).
    void Add(const QVariant &label) { m_labels.append(label); }
    int Count() const { return int(m_labels.size()); }
    // Label 1..Count.
    QVariant Item(int index) const;
    const QList<QVariant> &labels() const { return m_labels; }

    // Installed once by the label code; not owned.
    static void setPrinter(DriverLabelPrinter *printer);
    static DriverLabelPrinter *printer();

    // Prints for one can when the mode asks for it at that moment; true when nothing
    // had to be printed or the printer reported success.
    bool printFor(int mode, int can, const DriverReport &report) const;

private:
    QList<QVariant> m_labels;
};
