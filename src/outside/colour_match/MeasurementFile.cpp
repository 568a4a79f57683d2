/*
 * Reads measured colour samples out of CGATS text or CxF XML and brings each spectrum to the
 * station's 31 bands. readMeasurementFile looks at the first bytes and hands the whole content to
 * readCxf or readCgats. Both check that a curve's numbers are finite, then scale percent to
 * fractions, then resample. A bad value or a curve that falls short of the range fails the whole
 * read, so the caller gets an error and no samples. The readers leave Lab values as the file gives
 * them; labD50ToD65 is a separate step for the caller.
 */
#include "outside/colour_match/MeasurementFile.h"

#include "outside/colour_match/It8Handle.h"

#include <lcms2.h>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <map>
#include <memory>

namespace
{

using namespace Colour;

// Spectral field names as measuring software writes them: SPEC_400, SPECTRAL_400,
// SPECTRAL_NM400, NM400, R400 (case aside).
const QRegularExpression spectralField(
    QStringLiteral("^(?:SPEC_|SPECTRAL_NM_?|SPECTRAL_|NM_?|R_?)(\\d{3})$"), QRegularExpression::CaseInsensitiveOption);

MeasurementRead failed(const QString &error)
{
    // A fresh result drops any samples gathered so far. ok() goes by the error text alone, so the
    // text passed in must not be empty.
    MeasurementRead r;
    r.error = error;
    return r;
}

bool finiteAll(const QList<double> &values)
{
    for (double v : values) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

// Percent or fraction: a reflectance above 1.5 anywhere means percent (fluorescent samples reach
// a little above 1 as fractions, never 1.5).
void toFractions(QList<double> *values)
{
    // One value decides for the whole curve: 1.2, 45 and 80 become 0.012, 0.45 and 0.8, so a dark
    // band is not left a hundred times too bright.
    bool percent = false;
    for (double v : *values)
        percent = percent || v > 1.5;
    if (percent) {
        for (double &v : *values)
            v /= 100.0;
    }
}

} // namespace

bool Colour::resampleSpectrum(const QList<double> &values, double firstNm, double stepNm, Spectrum *out)
{
    // Interpolation needs two neighbours, and the negated test also turns away a step that is NaN.
    if (values.size() < 2 || !(stepNm > 0.0))
        return false;
    const double lastNm = firstNm + stepNm * double(values.size() - 1);
    const double wantedLast = SpectrumFirstNm + SpectrumStepNm * (SpectrumBands - 1);
    if (firstNm > SpectrumFirstNm + 1e-6 || lastNm < wantedLast - 1e-6)
        return false;
    for (int band = 0; band < SpectrumBands; ++band) {
        const double position = (SpectrumFirstNm + band * SpectrumStepNm - firstNm) / stepNm;
        // The last band can fall exactly on the last value, which has no right-hand neighbour.
        // With 31 values from 400 nm every 10, band 30 has position 30; below is held at 29 and t
        // becomes 1, which picks value 30.
        const int below = std::min(int(std::floor(position)), int(values.size()) - 2);
        const double t = position - below;
        (*out)[band] = values.at(below) * (1.0 - t) + values.at(below + 1) * t;
    }
    return true;
}

Colour::MeasurementRead Colour::readCgats(const QByteArray &text)
{
    // The handle frees itself on each of the early returns below.
    It8Handle it8 = loadIt8(text.constData(), text.size());
    if (!it8)
        return failed(QStringLiteral("The file is not CGATS measurement data."));
    // The names belong to the handle: they are read while it lives and are not freed here.
    char **names = nullptr;
    const int fields = cmsIT8EnumDataFormat(it8.get(), &names);
    // Ordered by wavelength, so the curve comes out ascending even when the file's columns are
    // not. Two fields for the same wavelength leave the later column.
    std::map<int, int> spectralColumns; // nm -> column
    int nameColumn = -1, idColumn = -1, lColumn = -1, aColumn = -1, bColumn = -1;
    for (int column = 0; column < fields; ++column) {
        // Upper case here makes the plain comparisons below ignore case.
        const QString field = QString::fromLatin1(names[column]).toUpper();
        const QRegularExpressionMatch m = spectralField.match(field);
        if (m.hasMatch())
            spectralColumns[m.captured(1).toInt()] = column;
        else if (field == QLatin1String("SAMPLE_NAME"))
            nameColumn = column;
        else if (field == QLatin1String("SAMPLE_ID"))
            idColumn = column;
        else if (field == QLatin1String("LAB_L"))
            lColumn = column;
        else if (field == QLatin1String("LAB_A"))
            aColumn = column;
        else if (field == QLatin1String("LAB_B"))
            bColumn = column;
    }
    // A Lab counts only with all three columns; two of them are treated as none.
    const bool hasLab = lColumn >= 0 && aColumn >= 0 && bColumn >= 0;
    if (spectralColumns.empty() && !hasLab)
        return failed(QStringLiteral("The file has neither spectral nor Lab fields."));

    // Spectral fields must be evenly spaced to be resampled.
    double firstNm = 0.0, stepNm = 0.0;
    if (spectralColumns.size() >= 2) {
        firstNm = spectralColumns.begin()->first;
        stepNm = (std::next(spectralColumns.begin())->first) - firstNm;
        // The first gap sets the step and the others must repeat it: 400, 420, 430 gives a step of
        // 20, then 440 is expected where 430 stands, and the file is refused.
        double expected = firstNm;
        for (const auto &[nm, column] : spectralColumns) {
            Q_UNUSED(column);
            if (std::abs(nm - expected) > 1e-6 || !(stepNm > 0.0))
                return failed(QStringLiteral("The file's spectral fields are not evenly spaced."));
            expected += stepNm;
        }
    }
    // D50 holds unless one of the three properties mentions D65, as a value like "D65/10" would.
    QString illuminant = QStringLiteral("D50");
    for (const char *property : { "ILLUMINANT", "ILLUMINATION_NAME", "MEASUREMENT_ILLUMINANT" }) {
        const char *value = cmsIT8GetProperty(it8.get(), property);
        if (value && QString::fromLatin1(value).contains(QLatin1String("D65"), Qt::CaseInsensitive))
            illuminant = QStringLiteral("D65");
    }

    MeasurementRead read;
    // A count of zero skips the loop and ends in the error for a file without samples.
    const int rows = int(cmsIT8GetPropertyDbl(it8.get(), "NUMBER_OF_SETS"));
    for (int row = 0; row < rows; ++row) {
        MeasuredSample sample;
        // The sample's name is preferred to its id; with neither, the sample is called by its row
        // number, counted from 1.
        const int labelColumn = nameColumn >= 0 ? nameColumn : idColumn;
        const char *label = labelColumn >= 0 ? cmsIT8GetDataRowCol(it8.get(), row, labelColumn) : nullptr;
        sample.name = label ? QString::fromUtf8(label) : QString::number(row + 1);
        // A single wavelength gives no step, so a curve needs at least two columns.
        if (spectralColumns.size() >= 2) {
            QList<double> values;
            for (const auto &[nm, column] : spectralColumns) {
                Q_UNUSED(nm);
                values.append(cmsIT8GetDataRowColDbl(it8.get(), row, column));
            }
            // Checked before scaling, because an infinite value would pass for percent and divide
            // the whole curve by 100.
            if (!finiteAll(values))
                return failed(QStringLiteral("Sample %1 has a value that is not a number.").arg(sample.name));
            toFractions(&values);
            if (!resampleSpectrum(values, firstNm, stepNm, &sample.reflectance))
                return failed(QStringLiteral("The file's spectra do not cover 400 to 700 nm."));
            sample.hasSpectrum = true;
        }
        if (hasLab) {
            sample.lab = { cmsIT8GetDataRowColDbl(it8.get(), row, lColumn),
                cmsIT8GetDataRowColDbl(it8.get(), row, aColumn), cmsIT8GetDataRowColDbl(it8.get(), row, bColumn) };
            if (!std::isfinite(sample.lab.L) || !std::isfinite(sample.lab.a) || !std::isfinite(sample.lab.b))
                return failed(QStringLiteral("Sample %1 has a Lab value that is not a number.").arg(sample.name));
            sample.hasLab = true;
            sample.labIlluminant = illuminant;
        }
        read.samples.append(sample);
    }
    if (read.samples.isEmpty())
        return failed(QStringLiteral("The file holds no samples."));
    return read;
}

Colour::MeasurementRead Colour::readCxf(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    MeasurementRead read;
    MeasuredSample current;
    bool inObject = false;
    double increment = 10.0;
    // Splits on any white space, line breaks included. One bad number turns ok false for good; an
    // empty text gives an empty list with ok true, which resampleSpectrum then refuses.
    auto numbers = [](const QString &text, bool *ok) {
        QList<double> values;
        *ok = true;
        for (const QString &part : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            bool one = false;
            const double v = part.toDouble(&one);
            *ok = *ok && one && std::isfinite(v);
            values.append(v);
        }
        return values;
    };
    // atEnd() also turns true on an XML error, so broken input leaves the loop and is caught after
    // it.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            if (name == QLatin1String("WavelengthRange")) {
                const double step = reader.attributes().value(QLatin1String("Increment")).toDouble();
                if (step > 0.0)
                    increment = step;
            } else if (name == QLatin1String("Object")) {
                inObject = true;
                // Starts from an empty sample so that nothing measured for the previous object
                // carries over.
                current = MeasuredSample();
                current.name = reader.attributes().value(QLatin1String("Name")).toString();
                if (current.name.isEmpty())
                    current.name = reader.attributes().value(QLatin1String("Id")).toString();
            } else if (inObject && name == QLatin1String("ReflectanceSpectrum")) {
                const double start = reader.attributes().value(QLatin1String("StartWL")).toDouble();
                bool ok = false;
                // Reading the text also consumes the element's end tag, so the loop goes on with
                // what follows it.
                QList<double> values = numbers(reader.readElementText(), &ok);
                if (!ok)
                    return failed(QStringLiteral("Sample %1 has a value that is not a number.").arg(current.name));
                toFractions(&values);
                if (!resampleSpectrum(values, start, increment, &current.reflectance))
                    return failed(QStringLiteral("The file's spectra do not cover 400 to 700 nm."));
                current.hasSpectrum = true;
            } else if (inObject && name == QLatin1String("ColorCIELab")) {
                // Opens the way for the L, A and B elements below, which are ignored until this
                // one has been met in the same object.
                current.hasLab = true;
            } else if (inObject && current.hasLab
                && (name == QLatin1String("L") || name == QLatin1String("A") || name == QLatin1String("B"))) {
                bool ok = false;
                const double v = reader.readElementText().trimmed().toDouble(&ok);
                if (!ok || !std::isfinite(v))
                    return failed(QStringLiteral("Sample %1 has a Lab value that is not a number.").arg(current.name));
                (name == QLatin1String("L")          ? current.lab.L
                        : name == QLatin1String("A") ? current.lab.a
                                                     : current.lab.b)
                    = v;
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("Object")) {
            inObject = false;
            // Objects without any measurement are left out rather than reported as errors.
            if (current.hasSpectrum || current.hasLab)
                read.samples.append(current);
        }
    }
    // Must come before the empty check: a file cut off halfway may already have given samples, and
    // they are dropped with this error.
    if (reader.hasError())
        return failed(
            QStringLiteral("The file is not CxF: %1 (line %2).").arg(reader.errorString()).arg(reader.lineNumber()));
    if (read.samples.isEmpty())
        return failed(QStringLiteral("The file holds no measured samples."));
    return read;
}

Colour::MeasurementRead Colour::readMeasurementFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("The file %1 cannot be read: %2").arg(path, file.errorString()));
    // Measurement files are small; a huge one is not a measurement.
    const qint64 largest = 16 * 1024 * 1024;
    // Tested before readAll, so an oversized file is not loaded into memory.
    if (file.size() > largest)
        return failed(QStringLiteral("The file %1 is too large to be measurement data.").arg(path));
    const QByteArray content = file.readAll();
    // Trimmed so that white space before the first tag does not send XML to the CGATS reader.
    const QByteArray head = content.left(256).trimmed();
    if (head.startsWith("<?xml") || head.startsWith('<'))
        return readCxf(content);
    return readCgats(content);
}

Colour::Lab Colour::labD50ToD65(const Lab &lab)
{
    // The Lab becomes XYZ under the D50 white, is adapted, and becomes Lab again relative to the
    // D65 white. Each white maps onto the other, so 100, 0, 0 stays 100, 0, 0.
    const cmsCIELab in { lab.L, lab.a, lab.b };
    cmsCIEXYZ xyzD50 {};
    cmsLab2XYZ(cmsD50_XYZ(), &xyzD50, &in);
    cmsCIExyY d65xyY {};
    // The white comes back with Y = 1, the same scale as cmsD50_XYZ.
    cmsWhitePointFromTemp(&d65xyY, 6504);
    cmsCIEXYZ d65 {};
    cmsxyY2XYZ(&d65, &d65xyY);
    cmsCIEXYZ xyzD65 {};
    cmsAdaptToIlluminant(&xyzD65, cmsD50_XYZ(), &d65, &xyzD50);
    cmsCIELab out {};
    cmsXYZ2Lab(&d65, &out, &xyzD65);
    return { out.L, out.a, out.b };
}
