#pragma once

// The purge program of one circuit: how much it pours and how long the circuit may
// stay idle before it asks for a purge. The station may change the values for one
// purge and then bring the stored ones back with LoadData.
class DriverPurge
{
public:
    bool isAdvSettings = false;
    double Ml = 2.0;     // cc poured by one purge stroke
    int PreTimes = 1;    // strokes per purge
    bool IsRefreshed = true; // false while the values differ from the stored ones
    double IdleHours = 24.0; // idle time that raises the purge alarm; 0 = never
    double SmallDoseCC = 0.5; // a dose below this does not refresh the circuit

    // Back to the stored values.
    void LoadData();
    // The current values become the stored ones.
    void commit();

    // cc one purge pours.
    double quantity() const { return Ml * (PreTimes > 0 ? PreTimes : 1); }
    // cc one purge pours with the stored values.
    double storedQuantity() const { return m_stored.Ml * (m_stored.PreTimes > 0 ? m_stored.PreTimes : 1); }

private:
    friend class DriverTanks;
    struct Stored
    {
        bool isAdvSettings = false;
        double Ml = 2.0;
        int PreTimes = 1;
        double IdleHours = 24.0;
        double SmallDoseCC = 0.5;
    };
    Stored m_stored;
};
