#pragma once

#include "labels/LabelData.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

class Application;
class Class_Config;
class Driver;
class DriverFormula;
class DriverReport;
class Formula;
class FormulaDbConnection;
class FormulaDbSettings;
class QImage;
class QPainter;

// What a layout reads besides its file: the folders, the settings and the database.
// Pointers are not owned and may be null (the texts that need them stay empty).
struct LabelContext
{
    QString mainPath; // the layouts live in <mainPath>/Layout/
    const Class_Config *config = nullptr;
    const FormulaDbConnection *db = nullptr;
    const FormulaDbSettings *dbSettings = nullptr;
    Driver *driver = nullptr; // the activity log
    QString defaultFontName = QStringLiteral("Arial");
    // The job number the labels carry: the station's current one unless a past dispense
    // is printed again, which keeps its own.
    std::optional<QString> jobNumber;

    QString jobNumberText() const;

    static LabelContext fromApplication(const Application &app);
    // The running program's, or an empty context when there is none.
    static LabelContext current();
};

// One label layout: its rows and print settings, read from and written to a layout file,
// filled with a formula's texts and printed. Created per use and dropped afterwards.
class Class_Label
{
public:
    Class_Label(); // LabelContext::current()
    explicit Class_Label(const LabelContext &context);

    // Rows, 1-based.
    int Count() const { return int(m_rows.size()); }
    LabelRow &Item(int position) { return m_rows[position - 1]; }
    const LabelRow &Item(int position) const { return m_rows.at(position - 1); }
    // The key is not used; it is kept for the callers that pass one.
    void Add(const LabelRow &row, const QString &key = QString());
    void Remove(int position);
    void Remove_All() { m_rows.clear(); }

    // True when the whole file was read; a missing file is an empty layout with defaults, a
    // file that is there but cannot be read gives false. On a damaged file the rows read
    // before the damage stay.
    bool LoadFromINI(const QString &path);
    // Writes NRows rows (the rows beyond them in the file stay). False with the reason.
    bool SaveToINI(const QString &path, QString *error = nullptr) const;

    // Chooses the layout for the formula (standard or custom), fills every item's text and,
    // with print, prints one label. False when the layout could not be read, the template
    // printer's data file could not be written (then nothing prints: the template printer
    // would print the previous formula's) or printing failed.
    bool LoadFormula(const Formula &formula, bool print);
    // Prints one label on the current printer (or starts the template printer: false, and
    // logged, when it does not start).
    bool PrintLabel();
    // Draws one label on a preview picture: cleared first, offsets in picture pixels.
    bool PrintLabel(QImage &preview);
    // Makes the layout's printer the current printer, with the layout's orientation.
    void SetPrinter();
    // Puts the dispensed quantities of one can (1-based) into the report items.
    void LoadReportOnLabel(const DriverFormula &formula, int can);
    void LoadReportOnLabel(const DriverReport &report, int can);
    void RemoveReportsInformation();
    // Writes the point-of-sale data file RtfDataFullPath for the formula. False (reported,
    // and in the activity log) when it could not be written whole.
    bool CreatePOSDataFile(const Formula &formula);

    // Draws the rows with painter on a device of that size; unitsPerPixel converts the
    // layout's screen pixels into device units.
    bool drawLabel(QPainter &painter, double unitsPerPixelX, double unitsPerPixelY, double deviceWidth);

    const LabelContext &context() const { return m_ctx; }
    QString layoutFolder() const; // <MainPath>/Layout/

    qint32 NRows = 0;
    qint32 TopOffset = 100;
    qint32 LeftOffset = 100;
    QString LayoutName = QStringLiteral("Default");
    QString FileName;
    qint32 AutoPrintMode = LabelAutoPrint::Never;
    QString PrinterName;
    qint32 PrinterOrientation = 1;
    ::BarcodeSettings BarcodeSettings;
    bool UseRTF = false;
    bool UseRTFForStandard = false;
    bool UseRTFForCustom = false;
    QString RtfExeFullPath;
    QString RtfStdModelFullPath;
    QString RtfCustomModelFullPath;
    QString RtfModelFullPath;
    QString RtfDataFullPath;

    // Computes every item's text from the formula, as LoadFormula does after loading.
    void fillTexts(const Formula &formula);

private:
    // Every logo picture of the layout, by file name; false when one does not load.
    bool loadLogos(QHash<QString, QImage> *pictures) const;

    LabelContext m_ctx;
    QList<LabelRow> m_rows;
};

// Pause after each label copy, so that the printer keeps the copies apart.
constexpr int LabelCopyPauseMs = 1500;
// Prints count copies, pausing after each; answers whether every copy printed.
bool PrintLabelCopies(Class_Label &label, int count);

Q_DECLARE_METATYPE(Class_Label)
