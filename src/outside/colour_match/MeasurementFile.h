#pragma once

#include "outside/colour/ColourScience.h"
#include "outside/colour_match/Spectrum.h"

#include <QList>
#include <QString>

// Samples measured by a spectrophotometer's software and saved for the station: CGATS (IT8)
// text with spectral or Lab fields, or CxF3 XML.
namespace Colour
{

struct MeasuredSample {
    QString name;
    bool hasSpectrum = false;
    Spectrum reflectance {}; // 0..1, resampled to 400-700 nm every 10 nm
    bool hasLab = false;
    Lab lab; // as the file gives it, under labIlluminant
    QString labIlluminant = QStringLiteral("D50");
};

struct MeasurementRead {
    QList<MeasuredSample> samples;
    QString error; // empty when the file was read
    bool ok() const { return error.isEmpty(); }
};

// Picks the reader by the content (XML is CxF, anything else CGATS).
MeasurementRead readMeasurementFile(const QString &path);
MeasurementRead readCgats(const QByteArray &text);
MeasurementRead readCxf(const QByteArray &xml);

// Resamples a curve given at evenly spaced wavelengths to the station's bands; false when the
// curve does not cover 400 to 700 nm.
bool resampleSpectrum(const QList<double> &values, double firstNm, double stepNm, Spectrum *out);

// A Lab measured under D50 (2 degrees, what measuring software writes by default) brought to
// D65 by Bradford adaptation: without the spectrum an approximation, the usual one.
Lab labD50ToD65(const Lab &lab);

} // namespace Colour
