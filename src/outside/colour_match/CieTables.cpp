/*
 * Turns CGATS text holding observer curves and illuminant spectra into weights per band, so that a
 * reflectance can be summed straight to XYZ. The parser first collects the raw columns on the
 * program's band grid, then scales them per illuminant. The built-in text goes through the same
 * parser on first use, and the resulting shared table is what callers look weights up in.
 */
#include "outside/colour_match/CieTables.h"

#include "outside/colour_match/It8Handle.h"

#include <lcms2.h>

#include <QByteArray>

#include <cstring>
#include <memory>

// Must end in a null character, since its length is taken with strlen.
extern const char mixoraCieTables[];

namespace
{

// Order matters: index 0, 1 and 2 feed the x, y and z weights, and index 1 also sets the scale.
const char *const observerFields[3] = { "XBAR10", "YBAR10", "ZBAR10" };
// Same order as the Illuminant enum, whose value is used directly as the index into m_weights.
const char *const illuminantFields[3] = { "D65", "A", "F11" };

} // namespace

bool Colour::CieTables::parse(const QByteArray &cgats, CieTables *tables, QString *error)
{
    It8Handle it8 = loadIt8(cgats.constData(), cgats.size());
    if (!it8) {
        *error = QStringLiteral("the tables are not CGATS text");
        return false;
    }
    const int idColumn = cmsIT8FindDataFormat(it8.get(), "SAMPLE_ID");
    int observerColumns[3];
    int illuminantColumns[3];
    for (int i = 0; i < 3; ++i) {
        observerColumns[i] = cmsIT8FindDataFormat(it8.get(), observerFields[i]);
        illuminantColumns[i] = cmsIT8FindDataFormat(it8.get(), illuminantFields[i]);
        if (observerColumns[i] < 0 || illuminantColumns[i] < 0) {
            *error = QStringLiteral("the tables lack the field %1")
                         .arg(QLatin1String(observerColumns[i] < 0 ? observerFields[i] : illuminantFields[i]));
            return false;
        }
    }
    Spectrum observer[3];
    Spectrum light[3];
    bool seen[SpectrumBands] = {};
    const int rows = int(cmsIT8GetPropertyDbl(it8.get(), "NUMBER_OF_SETS"));
    for (int row = 0; row < rows; ++row) {
        const int nm = int(cmsIT8GetDataRowColDbl(it8.get(), row, idColumn));
        const int band = (nm - SpectrumFirstNm) / SpectrumStepNm;
        // The test on nm itself is needed because integer division rounds towards zero: a
        // wavelength just below the first band would also give band 0. Rows between bands are
        // skipped, so a table with finer steps also works; if a wavelength repeats, the last row
        // wins.
        if (nm < SpectrumFirstNm || (nm - SpectrumFirstNm) % SpectrumStepNm != 0 || band >= SpectrumBands)
            continue;
        seen[band] = true;
        for (int i = 0; i < 3; ++i) {
            observer[i][band] = cmsIT8GetDataRowColDbl(it8.get(), row, observerColumns[i]);
            light[i][band] = cmsIT8GetDataRowColDbl(it8.get(), row, illuminantColumns[i]);
        }
    }
    for (int band = 0; band < SpectrumBands; ++band) {
        if (!seen[band]) {
            *error = QStringLiteral("the tables have no row for %1 nm").arg(SpectrumFirstNm + band * SpectrumStepNm);
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        ObserverWeights &w = tables->m_weights[i];
        double yTotal = 0.0;
        for (int band = 0; band < SpectrumBands; ++band)
            yTotal += light[i][band] * observer[1][band];
        // Written as a negation so that a NaN total is refused too.
        if (!(yTotal > 0.0)) {
            *error = QStringLiteral("the illuminant %1 has no light").arg(QLatin1String(illuminantFields[i]));
            return false;
        }
        // Brings the y weights to a sum of 100: a yTotal of 2000 gives a scale of 0.05. X and Z
        // share the factor, which keeps the white's proportions.
        const double scale = 100.0 / yTotal;
        w.white = {};
        for (int band = 0; band < SpectrumBands; ++band) {
            w.x[band] = scale * light[i][band] * observer[0][band];
            w.y[band] = scale * light[i][band] * observer[1][band];
            w.z[band] = scale * light[i][band] * observer[2][band];
            // The white is the plain sum of the weights, that is, a reflectance of 1 in every
            // band.
            w.white.X += w.x[band];
            w.white.Y += w.y[band];
            w.white.Z += w.z[band];
        }
    }
    return true;
}

const Colour::CieTables &Colour::CieTables::standard()
{
    // Initialised once, even if several threads call at the same time; the reference stays valid
    // until the program's statics are destroyed.
    static const CieTables tables = [] {
        CieTables t;
        QString error;
        // The text is part of the program; a failure here is a fault of the build, not of a file.
        if (!parse(QByteArray(mixoraCieTables, int(std::strlen(mixoraCieTables))), &t, &error))
            qFatal("CIE tables: %s", qPrintable(error));
        return t;
    }();
    return tables;
}

const Colour::ObserverWeights &Colour::CieTables::weights(Illuminant illuminant) const
{
    return m_weights[int(illuminant)];
}
