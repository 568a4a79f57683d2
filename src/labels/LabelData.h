#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// The data holders of a label layout. They are plain records: the layout file, the
// printing code and the dispenser driver's label queue all read the same fields.

struct LogoSettings
{
    QString FileName; // a file in <MainPath>/Layout/Logo/
    qint32 Height = 0; // screen pixels, like the layout's offsets
    qint32 Width = 0;
    qint32 Location = 0; // 0 left, 1 middle, 2 right
    bool LockSize = true;
};

class BarcodeSettings
{
public:
    QString StrInit = QStringLiteral("*");
    QString StrEnd = QStringLiteral("*");

    // The text framed by the start and end texts, as a barcode font expects it.
    QString Encode(const QString &text) const { return StrInit + text + StrEnd; }
};

struct LabelInfo
{
    qint32 eInfo = 0;
    QString Value;
    QString PrintText; // computed for printing, never stored
    LogoSettings logo; // kind 13 only
};

// Info kinds of LabelInfo::eInfo.
namespace LabelKind {
enum : qint32 {
    Text = 0, Date = 1, DatabaseField = 2, CustomKey = 3, CustomInformation = 4, Price = 5,
    FormulaNotes = 6, Tab = 7, PailCode = 8, FormulaLines = 9, Base = 10, DatabaseName = 11,
    DatabaseVersion = 12, Logo = 13, Barcode = 14, ColorantsPrice = 15, BasePrice = 16, Time = 17,
    JobNumber = 18, StoreNumber = 19, SensitiveColorantGroup = 20, FormulaPercentage = 21,
    FormulaOneLine = 22, StoreName = 23, StoreLocation = 24, StoreAdditionalInfo1 = 25,
    StoreAdditionalInfo2 = 26, StoreAdditionalInfo3 = 27, StoreAdditionalInfo4 = 28,
    StoreAdditionalInfo5 = 29, FormulaReport = 30, FormulaReportOneLine = 31,
    // Ours: the can's size as the shop sells it ("1 L") and the customer of the dispense.
    CanSize = 32, Customer = 33
};
}

// Automatic print modes of a layout.
namespace LabelAutoPrint {
enum : qint32 { Never = 0, BeforeEachDispense = 1, AfterEachDispense = 2, AllBefore = 3, AllAfter = 4 };
}

struct LabelRow
{
    QString FontName;
    float FontSize = 10.0f;
    bool FontBold = false;
    QList<LabelInfo> infos; // 0-based here; Info(i) is 1-based

    int NInfo() const { return int(infos.size()); }
    LabelInfo &Info(int position) { return infos[position - 1]; }
    const LabelInfo &Info(int position) const { return infos.at(position - 1); }
};

Q_DECLARE_METATYPE(LabelRow)
