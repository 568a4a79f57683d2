#pragma once

#include "outside/driver/ui/DriverDialog.h"

class QComboBox;
class QLabel;

// Pipes maintenance of one circuit: empty the pipe (the circuit is out of use until it
// is filled again), fill it (primes it and puts the circuit back in use), replace the
// canister with a full one.
class PipesMaintenanceWindow : public DriverDialog
{
    Q_OBJECT
public:
    explicit PipesMaintenanceWindow(Driver &driver, QWidget *parent = nullptr);

    // The cc a pipe holds; filling pours that much.
    static constexpr double PipeVolumeCC = 15.0;

    void fillPipe(int circuit);
    void emptyPipe(int circuit);
    void replaceTank(int circuit);

private:
    int currentCircuit() const;
    void report(const QString &text);

    QComboBox *m_circuit;
    QLabel *m_result;
};
