#pragma once

#include "settings/ColourPair.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// What the options dialog shows, one member per control, so that loading, checking and
// saving can be done and tested without a window. Numbers are kept as typed (double), the
// lists as their positions.
struct SettingsFormValues
{
    // "General"
    QString language;
    int formulaLevel = 0;      // position in the selection-mode list
    int gridSelectionMode = 1; // 0 single click, 1 double click
    int notAssociatedRule = 0;
    bool showDateInFormula = false;
    bool showRemoveCanMsg = false;
    bool manageCustomer = false;
    bool alwaysAskCustomerConfirm = false;
    double maxManagedCustomers = 30;
    bool showFinishedColor = false;
    bool showFormulaNoteMsg = false;
    bool showFormulaNoteView = false;
    bool gridAutoFilterIfNotFound = false;
    bool gridFiltered = false;
    bool allowFormulaAdjustment = false;
    bool allowCustomAdjustment = false;
    bool showFormulaAdjustmentInMainPage = false;
    bool showBaseQuantity = false;
    bool numberOfCansVisible = false;
    ColourPair formulaColor;
    ColourPair baseColor;
    ColourPair creationDateColor;
    ColourPair noteColor;

    // "Unit of measurement": components, base, tank level, fill up, capacity. No value: the
    // stored id is not a unit of the database and the list shows no selection.
    std::array<std::optional<qint32>, 5> unitIds;
    bool showMoreFraction = false;
    double maxFractions = 3;

    // "Price"
    bool customCurrency = false;
    QString currencySymbol;
    double currencyFactor = 1;
    double currencyDecimalPlaces = 0;
    double numberOfDiscounts = 3;
    double vat = 0;
    double gainBase = 0;
    double gainComponents = 0;
    QString priceListName1;
    QString priceListName2;
    double vat2 = 0;
    double gainBase2 = 0;
    double gainComponents2 = 0;

    // "External formula"
    bool extUse = false;
    QString extPath;
    QString extFileName;
    bool extEntireFolder = false;
    bool extInQueue = false;
    bool extAdviseMessage = false;
    bool extReduce = false;
    bool extAlwaysAskSave = false;
    QString extFormat;

    // "External commands"
    bool extCmdUse = false;
    QString extCmdPath;
    QString extCmdInputFileName;
    QString extCmdOutputFileName;
    QString extCmdProcessFileName;
    bool extCmdInvisibleMain = false;

    // "Logo"
    QString formName;
    bool logoCustom = false;
    bool logoStretch = false;
    std::array<QString, 5> infoLines;
    int mainImage = 0; // written when chosen, not by Save
    QString infoEMail;
    QString infoWeb;

    // "Advanced"
    bool askStartPurge = false;
    bool allowIgnoreStartUpPurge = false;
    bool startWithLastSelection = false;
    bool scaleDetectEnable = false;
    bool scaleDetectConfirm = false;
    double scaleDetectAbsT = 100;
    double scaleDetectPercT = 1;
    int machine = 0; // shown only: 0 Tessaro/Velmar, 1 no machine, 2 Corvel
    bool customPerConfiguration = false;
    double columnsModify = 2;
    double customKeyCount = 1;
    std::array<QString, 8> customKeyNames;
    bool forceSelections = false;
    bool saveFormulaConfirmation = false;
    bool capMessageAfterPurges = false;
    int defaultCanPosition = 0; // 0 "None", n the database's n-th can
    bool operatorLogin = false;
    bool operatorLogout = false;
    bool baseCanBarcodeCheck = false;

    // "Shop database": where the shared stores live. Never a password (see the page's note).
    bool shopEnabled = false;
    QString shopService;
    QString shopHost;
    double shopPort = 0; // 0: the connection's default
    QString shopDbName;
    QString shopUser;
    QString shopStation; // empty: the station's default name
    bool shopSharedOperators = false; // operators and levels are the shop's, not the station's
};
