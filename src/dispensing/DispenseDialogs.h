#pragma once

struct Class_ParForm;

// The windows the dispense road opens: the formula note and the customer question. The
// window layer installs them (installDispenseDialogs in ui/); tests install scripted ones.
// Without any installed, the note and the customer count as not confirmed.
class DispenseDialogs
{
public:
    virtual ~DispenseDialogs() = default;
    // Shows the note window modally; Bool_Undo of the arguments tells the answer.
    virtual void showFormulaNote(Class_ParForm &par) = 0;
    // The customer question (AskCustomer); true when confirmed.
    virtual bool askCustomer(bool defaultKeepCustomer) = 0;

    // Not owned; nullptr removes them.
    static void install(DispenseDialogs *dialogs);
    static DispenseDialogs *installed();
};
