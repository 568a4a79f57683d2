#include "dispensing/ui/DispenseDialogsUi.h"

#include "dispensing/DispenseDialogs.h"
#include "editor/ui/Frm_Customer.h"
#include "widgets/Frm_Message.h"
#include "outside/message_box/ui/ModalSeam.h"

namespace {

class WidgetDispenseDialogs : public DispenseDialogs
{
public:
    void showFormulaNote(Class_ParForm &par) override
    {
        Frm_Message window(par);
        ModalSeam::exec(window);
    }
    bool askCustomer(bool defaultKeepCustomer) override { return AskCustomer(defaultKeepCustomer); }
};

} // namespace

void installDispenseDialogs()
{
    static WidgetDispenseDialogs dialogs;
    DispenseDialogs::install(&dialogs);
}
