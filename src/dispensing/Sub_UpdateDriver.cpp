#include "dispensing/Sub_UpdateDriver.h"

#include "outside/messages/Messages.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"

#include <QSet>

void Sub_UpdateDriver(Driver &driver, const FormulaDbConnection &db)
{
    trapFailureTitled(QString(), [&] {
        DriverComponents &components = driver.cComponents();
        // A database that is not there, or lists no colorant at all, says nothing about the
        // machine's colorants: taking its word would take every colorant off the machine.
        if (!db.isConnected())
            return;
        const QList<FormulaDb::Colorant> colorants = db.colorants();
        if (colorants.isEmpty()) {
            if (components.Count() > 0)
                driver.AddLog(QStringLiteral("Main"), QStringLiteral("ColorantsKept"),
                              QStringLiteral("The formula database lists no colorants"));
            return;
        }
        // The driver keeps its codes trimmed and compares them without case; so must we, or a
        // code with a blank around it is added and removed again at every start.
        const auto key = [](const QString &code) { return code.trimmed().toUpper(); };
        QSet<QString> databaseCodes;
        for (const FormulaDb::Colorant &c : colorants)
            databaseCodes.insert(key(c.code));

        QSet<QString> seen;
        bool listChanged = false;
        bool tanksChanged = false;
        bool added = false;
        for (const FormulaDb::Colorant &colorant : colorants) {
            if (!components.ExistKey(colorant.code)) {
                const int position = components.ExistID(colorant.id);
                if (position > 0 && !databaseCodes.contains(key(components.Item(position).Code))) {
                    if (!components.ChangeCode(position, colorant.code))
                        throw Failure(FailureNo::InvalidArgument,
                                      QStringLiteral("The colorant %1 cannot be renamed").arg(colorant.code));
                    tanksChanged = true;
                } else {
                    if (!components.Add(colorant.code, colorant.specificWeight))
                        throw Failure(FailureNo::InvalidArgument,
                                      QStringLiteral("The colorant %1 cannot be added").arg(colorant.code));
                    added = true;
                }
                listChanged = true;
            }
            seen.insert(key(colorant.code));

            DriverComponent &item = components.Item(colorant.code);
            item.ID = colorant.id;
            item.Color = qint32(colorant.color);
            item.Description = colorant.description;
            item.SpecificWeight = colorant.specificWeight;
            item.Note = colorant.names.join(QStringLiteral("\r\n"));
            item.MaxTollerance.Absolute = 1;
            item.MaxTollerance.Percent = 1;
            item.MinTollerance.Absolute = 1;
            item.MinTollerance.Percent = 1;
        }

        // The entry after a removed one moves into its place, so the walk stays there.
        const int entries = components.Count();
        int position = 1;
        for (int step = 0; step < entries; ++step) {
            if (seen.contains(key(components.Item(position).Code))) {
                ++position;
                continue;
            }
            components.Remove(position);
            listChanged = true;
            tanksChanged = true;
        }

        QString error;
        if (listChanged && !components.saveData(&error))
            throw Failure(FailureNo::PathFileAccess, error);
        if (tanksChanged) {
            if (!driver.cTanks().saveData(&error))
                throw Failure(FailureNo::PathFileAccess, error);
        } else if (added) {
            driver.cTanks().LoadData(&error);
        }
    }, MsgStyle::Exclamation);
}
