#include "dispensing/DispenseDialogs.h"

#include "station/Class_ParForm.h"
#include "station/Application.h"

namespace {

// A station without windows (a test, a runner) answers as an operator who walked away.
class NoDispenseDialogs : public DispenseDialogs
{
public:
    void showFormulaNote(Class_ParForm &par) override { par.Bool_Undo = true; }
    bool askCustomer(bool) override { return false; }
};

} // namespace

DispenseDialogs &DispenseDialogs::of(const Application &app)
{
    static NoDispenseDialogs none;
    return app.dispenseDialogs ? *app.dispenseDialogs : none;
}
