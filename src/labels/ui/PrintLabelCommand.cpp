/*
 * Runs the print command from the copies dialog to the last label. The dialog writes its answer
 * into the shared parameter form, the formula takes that number, and a trial load of the layout
 * decides whether the print dialog must open. Then one label is loaded and printed per copy,
 * stopping at the first failure. The whole run sits inside trapFailure.
 */
#include "labels/ui/PrintLabelCommand.h"

#include "station/Class_ParForm.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "station/Application.h"
#include "labels/Class_Label.h"
#include "labels/ui/Frm_Labels.h"
#include "labels/ui/LabelPrinter.h"
#include "outside/formula_db/Formula.h"
#include "settings/Class_Config.h"
#include "outside/utilities/Clock.h"
#include "outside/message_box/ui/ModalSeam.h"

void RunPrintLabelCommand(Application &app, Formula &formula, QWidget *parent)
{
    trapFailure(ErrorTitle::RunTime, [&] {
        Class_ParForm par;
        par.Lng_Par = formula.numberOfCans();
        Frm_Labels dialog(par, app.config && app.config->UseTouchScreen, parent);
        ModalSeam::exec(dialog);
        if (par.Bool_Undo)
            return;
        // Stored before the labels are loaded, so the new number stays with the formula even if
        // the print dialog is cancelled.
        formula.setNumberOfCans(par.Lng_Par);
        const LabelContext context = LabelContext::fromApplication(app);
        // A layout that names an installed printer (or prints through its template) has made
        // the choice; otherwise the operator picks a printer or a PDF file.
        ChosenPrintTarget target;
        // Loaded with false just to learn the layout's printer and template use; the copies below
        // load with true, which prints. The dialog changes only LabelPrinter's own printer, so it
        // is skipped when another backend is installed.
        Class_Label probe(context);
        if (LabelPrintBackend::installed() == &LabelPrinter::instance() && probe.LoadFormula(formula, false)
            && !probe.UseRTF && !LabelPrinter::isInstalled(probe.PrinterName)) {
            if (!target.choose(parent)) {
                if (!LabelPrinter::hasPrinters())
                    ShowMessage(Translate(9600, QStringLiteral("No printer is installed: the label cannot be printed.")),
                                MsgStyle::Exclamation, Translate(191, QStringLiteral("Print label")));
                return;
            }
        }
        // The chosen target lives outside this loop, so the operator picks once for all copies.
        // With 3 copies and a failure on the second, one label is out and the third is not tried.
        for (int copy = 0; copy < par.Lng_Par; ++copy) {
            Class_Label label(context);
            if (!label.LoadFormula(formula, true)) {
                // The label road itself stays silent; the operator who asked must hear why.
                const QString text = LabelPrinter::hasPrinters()
                        || !LabelPrinter::instance().printer().outputFileName().isEmpty()
                    ? Translate(9601, QStringLiteral("The label could not be printed."))
                    : Translate(9600, QStringLiteral("No printer is installed: the label cannot be printed."));
                ShowMessage(text, MsgStyle::Exclamation, Translate(191, QStringLiteral("Print label")));
                return;
            }
            Clock::instance().pause(LabelCopyPauseMs);
        }
    });
}
