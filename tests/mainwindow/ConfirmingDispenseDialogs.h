/*
 * Lets a test dispense without opening the note and customer windows, and adds up the tank levels
 * of a driver.
 */
#pragma once

#include "dispensing/DispenseDialogs.h"
#include "outside/driver/Driver.h"
#include "station/Application.h"
#include "station/Class_ParForm.h"

// The note and customer windows answered as an operator who confirms them.
class ConfirmingDispenseDialogs : public DispenseDialogs
{
public:
    explicit ConfirmingDispenseDialogs(Application &app)
        : m_app(app)
    {
        // The app keeps a bare pointer to this object and the destructor resets it to null, so the
        // app must outlive it and only one such object should exist per app at a time.
        app.dispenseDialogs = this;
    }
    ~ConfirmingDispenseDialogs() override { m_app.dispenseDialogs = nullptr; }
    void showFormulaNote(Class_ParForm &par) override { par.Bool_Undo = false; }
    bool askCustomer(bool) override { return true; }

private:
    Application &m_app;
};

inline double totalLevel(Driver &driver)
{
    double total = 0;
    // Circuits are numbered from 1, so the loop includes Count() itself. Without tanks the total
    // is 0.
    for (int circuit = 1; circuit <= driver.cTanks().Count(); ++circuit)
        total += driver.cTanks().Item(circuit).CurrentLevel();
    return total;
}
