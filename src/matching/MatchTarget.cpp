/*
 * Turns typed text or a measurement file into match targets whose Lab is under D65, and a target
 * into what the formulation model takes. Bad input comes back as a text for the operator in the
 * returned struct.
 */
#include "matching/MatchTarget.h"

#include "outside/colour/ColourInput.h"
#include "outside/colour_match/MeasurementFile.h"
#include "outside/formula_db/ColourInputText.h"
#include "outside/messages/Translate.h"

#include <QDir>
#include <QFileInfo>

MatchInput::Typed MatchInput::fromText(const QString &text, int kind)
{
    // Both Lab kinds are parsed alike; which light they were given under matters only when the
    // target is made below.
    const ColourInput::Kind inputKind = kind == TypedHex ? ColourInput::Kind::Hex
        : kind == TypedRgb                               ? ColourInput::Kind::Rgb
                                                         : ColourInput::Kind::Lab;
    const ColourInput::Result read = ColourInput::parse(text, inputKind);
    Typed typed;
    if (!read.ok()) {
        typed.problem = colourInputProblemText(read.problem);
        return typed;
    }
    MatchTarget target;
    // Hex, RGB and a reading marked D50 come as D50, as the colour search keeps them; the
    // model works under D65.
    target.lab = !read.rgb.isValid() && kind == TypedLabD65 ? read.lab : Colour::labD50ToD65(read.lab);
    typed.target = target;
    return typed;
}

MatchInput::FileRead MatchInput::fromFile(const QString &path)
{
    FileRead out;
    const QString name = QFileInfo(path).fileName();
    const Colour::MeasurementRead read = Colour::readMeasurementFile(path);
    if (read.ok()) {
        for (const Colour::MeasuredSample &s : read.samples) {
            Sample sample;
            // An unnamed sample is numbered by its place among those kept: if the second of three
            // has no colour, an unnamed third is called 2.
            sample.name = s.name.isEmpty() ? QString::number(out.samples.size() + 1) : s.name;
            // A spectrum takes precedence over a Lab in the same sample, and the Lab is then
            // worked out from it so that the two agree.
            if (s.hasSpectrum) {
                const Colour::FormulationTarget t = Colour::FormulationTarget::fromSpectrum(s.reflectance);
                sample.target.lab = t.lab;
                sample.target.hasSpectrum = true;
                sample.target.spectrum = s.reflectance;
            } else if (s.hasLab) {
                // A Lab not marked D65, including one with no mark, is taken as D50 and converted.
                sample.target.lab
                    = s.labIlluminant.compare(QLatin1String("D65"), Qt::CaseInsensitive) == 0 ? s.lab : Colour::labD50ToD65(s.lab);
            } else {
                continue;
            }
            out.samples.append(sample);
        }
        if (!out.samples.isEmpty())
            return out;
    }
    // Reached when the file could not be read and when it was read but gave no colour; the message
    // carries the matching reason.
    out.samples.clear();
    out.error = Translate(28740, QStringLiteral("%1 cannot be used as a measurement: %2"))
                    .arg(name, read.ok() ? Translate(28741, QStringLiteral("it holds no sample with a colour.")) : read.error);
    return out;
}

Colour::FormulationTarget MatchInput::formulationTarget(const MatchTarget &target)
{
    if (target.hasSpectrum)
        return Colour::FormulationTarget::fromSpectrum(target.spectrum);
    return Colour::FormulationTarget::fromLab(target.lab);
}
