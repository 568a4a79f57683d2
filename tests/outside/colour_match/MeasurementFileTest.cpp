// Reading measured samples from the files measuring software saves.

#include "outside/colour_match/MeasurementFile.h"
#include "outside/colour_match/SpectralColour.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Colour;

namespace
{

// A curve that rises from 10 % at 380 nm by 0.2 % a nanometre: every band's value is known.
double rising(int nm)
{
    // Runs from 0.10 at 380 nm through 0.80 at 730 nm to 0.90 at 780 nm, so the widest range used
    // below stays a possible reflectance. Being a straight line, it also has exact values between
    // two measured points.
    return 0.10 + 0.002 * (nm - 380);
}

// Builds a CGATS text with one sample, named in quotes because the name holds a space.
// extraProperty is pasted in ahead of NUMBER_OF_FIELDS as it is, so a non-empty one must bring its
// own line end.
QByteArray cgatsSpectral(int first, int last, int step, bool percent, const char *extraProperty = "")
{
    QByteArray fields = "SAMPLE_NAME";
    QByteArray values = "\"Wall chip\"";
    // Starts at 1 for SAMPLE_NAME and grows with each band, so the declared field count fits the
    // columns: 380 to 730 nm by 10 gives 36 bands and a count of 37.
    int count = 1;
    for (int nm = first; nm <= last; nm += step, ++count) {
        fields += " SPEC_" + QByteArray::number(nm);
        // The same curve in either scale: 400 nm is written as 14.00000 in percent and as 0.14000
        // as a fraction. Five decimals lose nothing that the 1e-5 tolerance of expectRising would
        // notice.
        values += ' ' + QByteArray::number(rising(nm) * (percent ? 100.0 : 1.0), 'f', 5);
    }
    return "CGATS.17\nORIGINATOR \"test\"\n" + QByteArray(extraProperty) + "NUMBER_OF_FIELDS "
        + QByteArray::number(count) + "\nBEGIN_DATA_FORMAT\n" + fields
        + "\nEND_DATA_FORMAT\nNUMBER_OF_SETS 1\nBEGIN_DATA\n" + values + "\nEND_DATA\n";
}

QByteArray cxf(const QByteArray &objects)
{
    // Wraps the objects in a whole CxF3 document. The specification with the Id "s" holds the 10
    // nm increment, which cxfSpectrum does not repeat, so its spectra depend on this block for
    // their step.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">\n"
           "<cc:Resources><cc:ObjectCollection>"
        + objects
        + "</cc:ObjectCollection>\n"
          "<cc:ColorSpecificationCollection><cc:ColorSpecification Id=\"s\">"
          "<cc:MeasurementSpec><cc:WavelengthRange StartWL=\"380\" Increment=\"10\"/></cc:MeasurementSpec>"
          "</cc:ColorSpecification></cc:ColorSpecificationCollection></cc:Resources></cc:CxF>\n";
}

QByteArray cxfSpectrum(const char *name, int first, int last)
{
    QByteArray values;
    // The step must stay equal to the Increment that cxf() declares; otherwise the values would be
    // read at the wrong wavelengths.
    for (int nm = first; nm <= last; nm += 10)
        values += QByteArray::number(rising(nm), 'f', 5) + ' ';
    return "<cc:Object ObjectType=\"Standard\" Name=\"" + QByteArray(name) + "\" Id=\"1\"><cc:ColorValues>"
        + "<cc:ReflectanceSpectrum ColorSpecification=\"s\" StartWL=\"" + QByteArray::number(first) + "\">" + values
        + "</cc:ReflectanceSpectrum></cc:ColorValues></cc:Object>";
}

void expectRising(const MeasuredSample &sample)
{
    // A failed ASSERT leaves only this helper, not the test that called it; here it keeps the loop
    // from comparing a spectrum that was not read.
    ASSERT_TRUE(sample.hasSpectrum);
    // Walks the bands of the program's own grid, not those of the file, so a file in other steps
    // must have been resampled. With points at 380 and 400 nm (0.10 and 0.14), linear
    // interpolation gives the expected 0.12 at 390 nm.
    for (int band = 0; band < SpectrumBands; ++band)
        EXPECT_NEAR(sample.reflectance[band], rising(SpectrumFirstNm + band * SpectrumStepNm), 1e-5) << band;
}

TEST(MeasurementFile, SpectraAreReadInEveryUsualShape)
{
    // The rows vary scale, range and step, yet share one curve and one sample name, so a single
    // set of checks serves them all.
    const struct {
        const char *name;
        QByteArray content;
    } rows[] = {
        { "CGATS percent 380-730 at 10 nm", cgatsSpectral(380, 730, 10, true) },
        { "CGATS fractions 400-700 at 5 nm", cgatsSpectral(400, 700, 5, false) },
        { "CGATS 380-780 at 20 nm", cgatsSpectral(380, 780, 20, true) },
        { "CxF3 from 380 nm", cxf(cxfSpectrum("Wall chip", 380, 730)) },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The test picks the reader itself from the XML declaration; the choice made by
        // readMeasurementFile has its own test below.
        const MeasurementRead read = row.content.startsWith("<?xml") ? readCxf(row.content) : readCgats(row.content);
        ASSERT_TRUE(read.ok()) << qPrintable(read.error);
        // Must stop the test on a wrong count, since first() may not be called on an empty list.
        ASSERT_EQ(read.samples.size(), 1);
        EXPECT_EQ(read.samples.first().name, QStringLiteral("Wall chip"));
        expectRising(read.samples.first());
    }
}

TEST(MeasurementFile, LabSamplesKeepTheirIlluminantAndSeveralSamplesAreListed)
{
    // The illuminant is given once, in the header, and has to reach the samples; it is checked on
    // the second one. With no SAMPLE_NAME column, the SAMPLE_ID serves as the name.
    const QByteArray lab = "CGATS.17\nILLUMINATION_NAME \"D65\"\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\n"
                           "SAMPLE_ID LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS 2\nBEGIN_DATA\n"
                           "1 52.5 -10.25 30\n2 80 1 2\nEND_DATA\n";
    const MeasurementRead read = readCgats(lab);
    ASSERT_TRUE(read.ok()) << qPrintable(read.error);
    ASSERT_EQ(read.samples.size(), 2);
    EXPECT_EQ(read.samples.at(0).name, QStringLiteral("1"));
    // Exact comparison works here because 52.5, -10.25 and 30 have exact binary forms.
    EXPECT_EQ(read.samples.at(0).lab, (Lab { 52.5, -10.25, 30.0 }));
    EXPECT_EQ(read.samples.at(1).labIlluminant, QStringLiteral("D65"));
    EXPECT_FALSE(read.samples.at(1).hasSpectrum);

    // One file mixes an object that has only Lab with one that has a spectrum; both must be
    // listed, in file order.
    const QByteArray cxfLab = cxf("<cc:Object Name=\"Door\"><cc:ColorValues><cc:ColorCIELab ColorSpecification=\"s\">"
                                  "<cc:L>40.5</cc:L><cc:A>20</cc:A><cc:B>-5.5</cc:B></cc:ColorCIELab></cc:ColorValues>"
                                  "</cc:Object>"
        + cxfSpectrum("Frame", 380, 730));
    const MeasurementRead both = readCxf(cxfLab);
    ASSERT_TRUE(both.ok()) << qPrintable(both.error);
    ASSERT_EQ(both.samples.size(), 2);
    EXPECT_EQ(both.samples.at(0).name, QStringLiteral("Door"));
    EXPECT_EQ(both.samples.at(0).lab, (Lab { 40.5, 20.0, -5.5 }));
    expectRising(both.samples.at(1));
}

TEST(MeasurementFile, DamagedFilesAreRefusedWithTheReason)
{
    // Each reason is a fragment of the expected message, so rewording an error in the readers can
    // fail this test. The uneven row steps by 10 nm and then by 20 nm.
    const struct {
        const char *name;
        QByteArray content;
        const char *reason;
    } rows[] = {
        { "not CGATS", "just some words", "not CGATS" },
        { "no colour fields",
            "CGATS.17\nNUMBER_OF_FIELDS 1\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\nNUMBER_OF_SETS "
            "1\nBEGIN_DATA\n1\nEND_DATA\n",
            "neither spectral nor Lab" },
        { "too narrow", cgatsSpectral(420, 700, 10, true), "400 to 700" },
        { "uneven",
            "CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID SPEC_400 SPEC_410 SPEC_430\nEND_DATA_FORMAT\n"
            "NUMBER_OF_SETS 1\nBEGIN_DATA\n1 1 2 3\nEND_DATA\n",
            "evenly" },
        { "broken XML", "<?xml version=\"1.0\"?><cc:CxF xmlns:cc=\"x\"><cc:Object Name=\"a\">", "not CxF" },
        { "CxF without samples", cxf(""), "no measured samples" },
        { "CxF with a word for a value",
            cxf("<cc:Object Name=\"x\"><cc:ColorValues><cc:ReflectanceSpectrum StartWL=\"400\">0.1 "
                "oops</cc:ReflectanceSpectrum>"
                "</cc:ColorValues></cc:Object>"),
            "not a number" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Text that does not begin with an angle bracket goes to the CGATS reader, including the
        // row that is no CGATS at all.
        const MeasurementRead read = row.content.startsWith('<') ? readCxf(row.content) : readCgats(row.content);
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.error.contains(QLatin1String(row.reason))) << qPrintable(read.error);
    }
}

TEST(MeasurementFile, TheFileDecidesItsReaderAndAMissingFileIsTold)
{
    QTemporaryDir dir;
    const QString cgatsPath = dir.filePath(QStringLiteral("chip.txt"));
    const QString cxfPath = dir.filePath(QStringLiteral("chip.cxf"));
    {
        // The inner block ends the life of the QFile, which closes it and flushes its buffer
        // before the path is read again.
        QFile f(cgatsPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cgatsSpectral(380, 730, 10, true));
    }
    {
        QFile f(cxfPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cxf(cxfSpectrum("Wall chip", 380, 730)));
    }
    for (const QString &path : { cgatsPath, cxfPath }) {
        const MeasurementRead read = readMeasurementFile(path);
        ASSERT_TRUE(read.ok()) << qPrintable(read.error);
        expectRising(read.samples.first());
    }
    // The folder exists but this name was never written, so the error concerns the file itself.
    const MeasurementRead missing = readMeasurementFile(dir.filePath(QStringLiteral("none.cxf")));
    EXPECT_TRUE(missing.error.contains(QLatin1String("cannot be read")));
}

TEST(MeasurementFile, D50LabIsAdaptedToD65)
{
    // A neutral stays neutral; white stays white.
    const Lab grey = labD50ToD65({ 50.0, 0.0, 0.0 });
    // The tolerances leave room for small rounding differences between the two white points.
    EXPECT_NEAR(grey.L, 50.0, 0.01);
    EXPECT_NEAR(grey.a, 0.0, 0.05);
    EXPECT_NEAR(grey.b, 0.0, 0.05);
    const Lab red = labD50ToD65({ 50.0, 50.0, 30.0 });
    EXPECT_GT(red.a, 40.0);
    // The grey alone would also pass if the function returned its input unchanged; a strong colour
    // has to move.
    EXPECT_NE(red, (Lab { 50.0, 50.0, 30.0 }));
}

} // namespace
