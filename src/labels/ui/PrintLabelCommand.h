#pragma once

class Application;
class Formula;
class QWidget;

// The main window's "PRINT LABEL": asks for the number of copies (proposing the formula's
// number of cans), makes that the formula's number of cans and prints one label per copy.
// Tells the operator when no printer is installed or a label could not be printed.
void RunPrintLabelCommand(Application &app, Formula &formula, QWidget *parent);
