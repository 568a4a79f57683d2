#pragma once

#include "outside/colour/ColourScience.h"
#include "outside/colour_match/Spectrum.h"

#include <QByteArray>
#include <QString>

// What spotread prints, read as it comes: the prompts that wait for a key, the result of a
// reading (its Lab and, with -s, its spectrum) and the lines that tell of a fault.
namespace SpotReadOutput
{

enum class Fault {
    None,
    NoInstrument, // nothing answers on the ports
    Instrument, // the instrument or the reading failed
    Cancelled, // the operator or the instrument aborted
};

struct Reading {
    bool hasSpectrum = false;
    Colour::Spectrum reflectance {}; // 0..1, 400 to 700 nm every 10 nm
    bool hasLab = false;
    Colour::Lab lab; // as printed, under labIlluminant
    QString labIlluminant;
};

// One step of the conversation.
struct Event {
    enum Kind {
        Nothing,
        Prompt, // the program waits for a key: a reading (or a calibration step) may go on
        Result, // a reading is complete
        Failed,
    };
    Kind kind = Nothing;
    bool calibration = false; // the prompt asks for the calibration tile or the cap
    QString text; // the prompt or the fault's line
    Fault fault = Fault::None;
    Reading reading;
};

class Parser
{
public:
    // The bytes spotread printed since the last call; the events they complete, in order.
    QList<Event> feed(const QByteArray &bytes);

private:
    Event lineEvent(const QString &line);
    QString m_pending; // printed, no line end yet
    QString m_promptSoFar; // lines printed since the last prompt, for the calibration text
    bool m_resultOpen = false;
    int m_spectrumValuesWanted = 0;
    double m_spectrumFirstNm = 0.0;
    double m_spectrumLastNm = 0.0;
    QList<double> m_spectrumValues;
    Reading m_reading;
};

// A reading's colour under D65 with the 10-degree observer: from the spectrum when there is
// one, else from the printed Lab (adapted from D50 when that is what it was printed under).
bool labD65Of(const Reading &reading, Colour::Lab *out);

} // namespace SpotReadOutput
