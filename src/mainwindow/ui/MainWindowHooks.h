#pragma once

#include <QStringList>

#include <functional>

class Formula;
class QWidget;

// Entry points of the parts of the program that are built beside the main window. A command
// whose hook is empty stays disabled: the window never offers what it cannot do. Whoever
// brings the part sets its hook before the window is shown.
struct MainWindowHooks
{
    // Right-hand buttons.
    // null formula: a new one. True when a formula was saved.
    std::function<bool(QWidget *owner, Formula *formula)> formulaEditor;
    std::function<void(QWidget *owner, Formula &formula)> printLabels;
    std::function<void(QWidget *owner, Formula &formula)> priceSheet;
    // "CUSTOMER": the customer question with keep-customer checked.
    std::function<void(QWidget *owner)> askCustomer;
    // Menu entries.
    std::function<void(QWidget *owner, const QString &jobNumber)> report;
    std::function<bool(QWidget *owner)> options; // true when the settings were changed
    std::function<void(QWidget *owner)> exportData;
    std::function<void(QWidget *owner, int kind)> labelLayout; // 0 standard, 1 custom
    // "Shade a trial...": the shading window on the formula dosed last.
    std::function<void(QWidget *owner, const Formula &trial)> shadeTrial;
    std::function<void(QWidget *owner)> addConfiguration;
    // Editors of the database settings object: prices by kind (0, 1, 2), components, cans, units.
    std::function<bool(QWidget *owner, int kind)> priceEditor;
    std::function<bool(QWidget *owner)> componentEditor;
    std::function<bool(QWidget *owner)> canEditor;
    std::function<bool(QWidget *owner)> unitEditor;
    // The database-management dialog; true when another database is now in use.
    std::function<bool(QWidget *owner)> databaseManagement;
    // The job-number input of the "Manage log" function key; empty when none was entered.
    std::function<QString(QWidget *owner)> askJobNumber;
    // "GETFORMULA" of the command protocol: the external formula reader reads its file into
    // the formula; the formula is then loaded into the custom window without an operator
    // (the loaded formula is handed back). False when it cannot be done; unknown then names
    // the colorants the database does not know, when they are the reason.
    std::function<bool(Formula &formula, QString *error)> readExternalFormula;
    std::function<bool(Formula &formula, QStringList *unknown)> loadExternalFormula;
};
