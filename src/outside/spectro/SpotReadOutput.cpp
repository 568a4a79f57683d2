/*
 * Turns the raw text of a spotread run into events, and a finished reading into one D65 colour.
 * Parser::feed gathers bytes until a line is whole, then treats it by state: spectrum values while
 * some are awaited, a spectrum header while a result is open, otherwise a new result, fault,
 * prompt or explaining text. A result stays open until its spectrum is complete or other text
 * shows that none follows, so state carries over between calls and the bytes must come in order.
 */
#include "outside/spectro/SpotReadOutput.h"

#include "outside/colour_match/MeasurementFile.h"
#include "outside/colour_match/SpectralColour.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace
{

// Takes the illuminant's name and the three numbers from a result line: "D50 Lab: 68.4, 1.2, -3.5"
// gives D50, 68.4, 1.2 and -3.5.
const QRegularExpression &labPattern()
{
    static const QRegularExpression re(QStringLiteral(
        R"(([A-Za-z0-9]+)\s+Lab:\s*([-+0-9.eE]+)[\s,]+([-+0-9.eE]+)[\s,]+([-+0-9.eE]+))"));
    return re;
}

const QRegularExpression &spectrumHeader()
{
    static const QRegularExpression re(
        QStringLiteral(R"(Spectrum from\s+([0-9.]+)\s+to\s+([0-9.]+)\s+nm in\s+([0-9]+)\s+steps)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

QList<double> numbersIn(const QString &line)
{
    static const QRegularExpression number(QStringLiteral(R"([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)"));
    QList<double> out;
    for (auto it = number.globalMatch(line); it.hasNext();)
        out.append(it.next().captured(0).toDouble());
    return out;
}

SpotReadOutput::Fault faultOf(const QString &line)
{
    const QString l = line.toLower();
    // Asked first, since "failed to find" would also match the plain "failed" below and pass for
    // an instrument fault.
    if (l.contains(QLatin1String("no ports")) || l.contains(QLatin1String("no instrument"))
        || l.contains(QLatin1String("failed to find")) || l.contains(QLatin1String("no device")))
        return SpotReadOutput::Fault::NoInstrument;
    if (l.contains(QLatin1String("aborted")))
        return SpotReadOutput::Fault::Cancelled;
    if (l.contains(QLatin1String("failed")) || l.startsWith(QLatin1String("error"))
        || l.contains(QLatin1String(" error")) || l.startsWith(QLatin1String("diagnostic:")))
        return SpotReadOutput::Fault::Instrument;
    return SpotReadOutput::Fault::None;
}

bool isPrompt(const QString &text)
{
    // A mention of a key is not enough: "any other key to take a reading:" counts because of its
    // colon, the same words ending in a full stop do not.
    const QString l = text.trimmed().toLower();
    return l.contains(QLatin1String("key")) && (l.endsWith(QLatin1Char(':')) || l.endsWith(QLatin1String("...")));
}

} // namespace

QList<SpotReadOutput::Event> SpotReadOutput::Parser::feed(const QByteArray &bytes)
{
    QList<Event> events;
    auto emitResult = [&] {
        if (!m_resultOpen)
            return;
        m_resultOpen = false;
        // Also gives up a spectrum that was cut short, so that the next line is not taken for its
        // values.
        m_spectrumValuesWanted = 0;
        Event e;
        e.kind = Event::Result;
        e.reading = m_reading;
        m_reading = {};
        events.append(e);
    };
    m_pending += QString::fromLocal8Bit(bytes);
    // Pairs go first, or each would become two line ends. A pair split between two calls still
    // does, but the extra empty line adds no value to a spectrum and is skipped elsewhere.
    m_pending.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_pending.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (;;) {
        const qsizetype end = m_pending.indexOf(QLatin1Char('\n'));
        if (end < 0)
            break;
        const QString line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (m_spectrumValuesWanted > 0) {
            m_spectrumValues += numbersIn(line);
            if (m_spectrumValues.size() >= m_spectrumValuesWanted) {
                QList<double> values = m_spectrumValues.mid(0, m_spectrumValuesWanted);
                double largest = 0.0;
                for (double v : values)
                    largest = std::max(largest, v);
                // Reflectance is printed in percent; a curve that never passes 1.5 is a fraction.
                if (largest > 1.5) {
                    for (double &v : values)
                        v /= 100.0;
                }
                // The count includes both ends: 380 to 730 nm in 36 steps gives 350 / 35 = 10 nm.
                // A single value has no step and so makes no spectrum.
                const double step = values.size() > 1
                    ? (m_spectrumLastNm - m_spectrumFirstNm) / double(values.size() - 1)
                    : 0.0;
                // A garbled value (not a number, or far beyond any paint's reflectance) is no reading.
                const bool finite = std::all_of(
                    values.cbegin(), values.cend(), [](double v) { return std::isfinite(v) && v > -1.0 && v < 10.0; });
                // The step is checked before resampling runs. If a check or the resampling fails,
                // the result still goes out, with its Lab alone if it had one.
                m_reading.hasSpectrum = finite && step > 0.0 && std::isfinite(step)
                    && Colour::resampleSpectrum(values, m_spectrumFirstNm, step, &m_reading.reflectance);
                emitResult();
            }
            continue;
        }
        const QRegularExpressionMatch header = spectrumHeader().match(line);
        if (m_resultOpen && header.hasMatch()) {
            m_spectrumFirstNm = header.captured(1).toDouble();
            m_spectrumLastNm = header.captured(2).toDouble();
            m_spectrumValuesWanted = header.captured(3).toInt();
            m_spectrumValues.clear();
            // A count of 0, or one too large for an int, which toInt turns into 0, leaves nothing
            // to wait for.
            if (m_spectrumValuesWanted <= 0)
                emitResult();
            continue;
        }
        // A blank line may stand between the result and its spectrum.
        if (line.trimmed().isEmpty())
            continue;
        // Must come before the line is read: a new result line would overwrite the reading still
        // held.
        emitResult();
        if (line.contains(QLatin1String("Result is"), Qt::CaseInsensitive)) {
            const QRegularExpressionMatch lab = labPattern().match(line);
            m_reading = {};
            if (lab.hasMatch()) {
                m_reading.labIlluminant = lab.captured(1).toUpper();
                m_reading.lab = { lab.captured(2).toDouble(), lab.captured(3).toDouble(), lab.captured(4).toDouble() };
                // A garbled number (out of range of a double) is no reading.
                m_reading.hasLab = std::isfinite(m_reading.lab.L) && std::isfinite(m_reading.lab.a)
                    && std::isfinite(m_reading.lab.b);
            }
            m_resultOpen = true;
            continue;
        }
        const Event e = lineEvent(line);
        if (e.kind != Event::Nothing)
            events.append(e);
    }
    // A prompt ends without a line end, waiting for its key.
    if (isPrompt(m_pending)) {
        // The result goes into the list ahead of the prompt, even when its spectrum was still
        // incomplete.
        emitResult();
        Event e = lineEvent(m_pending);
        if (e.kind == Event::Nothing) {
            e.kind = Event::Prompt;
            e.text = QString(m_promptSoFar + m_pending).trimmed();
            const QString l = e.text.toLower();
            e.calibration = l.contains(QLatin1String("calibrat")) || l.contains(QLatin1String("white reference"))
                || l.contains(QLatin1String("cap on"));
        }
        // Taken out so that the next call does not report the same prompt again.
        m_pending.clear();
        m_promptSoFar.clear();
        events.append(e);
    }
    return events;
}

SpotReadOutput::Event SpotReadOutput::Parser::lineEvent(const QString &line)
{
    Event e;
    // Faults are looked for first: "Reading failed, hit any key to retry:" gives Failed and not
    // Prompt.
    const Fault fault = faultOf(line);
    if (fault != Fault::None) {
        e.kind = Event::Failed;
        e.fault = fault;
        e.text = line.trimmed();
        return e;
    }
    if (isPrompt(line)) {
        e.kind = Event::Prompt;
        e.text = QString(m_promptSoFar + line).trimmed();
        const QString l = e.text.toLower();
        e.calibration = l.contains(QLatin1String("calibrat")) || l.contains(QLatin1String("white reference"))
            || l.contains(QLatin1String("cap on"));
        m_promptSoFar.clear();
        return e;
    }
    m_promptSoFar += line + QLatin1Char('\n');
    // Only the lines just before a prompt explain it.
    const QStringList kept = m_promptSoFar.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (kept.size() > 6)
        m_promptSoFar = kept.mid(kept.size() - 6).join(QLatin1Char('\n')) + QLatin1Char('\n');
    return e;
}

bool SpotReadOutput::labD65Of(const Reading &reading, Colour::Lab *out)
{
    if (reading.hasSpectrum) {
        *out = Colour::labOf(reading.reflectance, Colour::Illuminant::D65);
        return true;
    }
    // Neither form came: *out keeps what it held.
    if (!reading.hasLab)
        return false;
    *out = reading.labIlluminant == QLatin1String("D65") ? reading.lab : Colour::labD50ToD65(reading.lab);
    return true;
}
