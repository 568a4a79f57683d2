/*
 * Converts between 8-bit sRGB, packed colour numbers and CIELAB relative to D50 through two shared
 * Little CMS transforms, and measures CIEDE2000 differences. The transforms are built at the first
 * conversion and kept until the program ends. White adaptation and the difference formula call the
 * library directly and need neither of them.
 */
#include "outside/colour/ColourScience.h"

#include <lcms2.h>

#include <cmath>
#include <vector>

namespace {

// Both transforms are made once: building them costs far more than converting a colour.
// Optimisation is off so that Lab comes from the exact curves, not a precalculated table.
class Transforms
{
public:
    Transforms()
    {
        // The profiles are needed only while the transforms are built, so they are closed at the
        // end of the constructor.
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
        toLab = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                   cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
        toRgb = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                   cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
        cmsCloseProfile(lab);
        cmsCloseProfile(srgb);
    }
    ~Transforms()
    {
        cmsDeleteTransform(toLab);
        cmsDeleteTransform(toRgb);
    }
    // A copy would hold the same two handles and delete them a second time.
    Transforms(const Transforms &) = delete;
    Transforms &operator=(const Transforms &) = delete;

    cmsHTRANSFORM toLab = nullptr;
    cmsHTRANSFORM toRgb = nullptr;
};

const Transforms &transforms()
{
    static const Transforms t;
    return t;
}

Colour::Lab fromCms(const cmsCIELab &lab)
{
    return {lab.L, lab.a, lab.b};
}

cmsCIELab toCms(const Colour::Lab &lab)
{
    return {lab.L, lab.a, lab.b};
}

} // namespace

Colour::Lab Colour::labFromRgb(int red, int green, int blue)
{
    // Clamping comes before the narrowing: 300 becomes 255 here, while a bare cast to quint8 would
    // wrap it to 44.
    const quint8 rgb[3] = {quint8(qBound(0, red, 255)), quint8(qBound(0, green, 255)), quint8(qBound(0, blue, 255))};
    cmsCIELab lab {};
    cmsDoTransform(transforms().toLab, rgb, &lab, 1);
    return fromCms(lab);
}

Colour::Lab Colour::labFromOle(quint32 oleColor)
{
    // Red is the lowest byte: 0x0080FF gives red 255, green 128, blue 0. The top byte is ignored.
    return labFromRgb(int(oleColor & 0xFF), int((oleColor >> 8) & 0xFF), int((oleColor >> 16) & 0xFF));
}

QList<Colour::Lab> Colour::labsFromOle(const QList<quint32> &oleColors)
{
    std::vector<quint8> rgb(size_t(oleColors.size()) * 3);
    for (qsizetype i = 0; i < oleColors.size(); ++i) {
        const quint32 c = oleColors.at(i);
        rgb[size_t(i) * 3] = quint8(c & 0xFF);
        rgb[size_t(i) * 3 + 1] = quint8((c >> 8) & 0xFF);
        rgb[size_t(i) * 3 + 2] = quint8((c >> 16) & 0xFF);
    }
    std::vector<cmsCIELab> labs(size_t(oleColors.size()));
    // An empty list skips the library call and comes back as an empty result.
    if (!labs.empty())
        cmsDoTransform(transforms().toLab, rgb.data(), labs.data(), cmsUInt32Number(labs.size()));
    QList<Lab> result;
    result.reserve(oleColors.size());
    for (const cmsCIELab &lab : labs)
        result << fromCms(lab);
    return result;
}

QColor Colour::rgbFromLab(const Lab &lab, bool *inGamut)
{
    const cmsCIELab in = toCms(lab);
    double rgb[3] = {0.0, 0.0, 0.0};
    cmsDoTransform(transforms().toRgb, &in, rgb, 1);
    // Half of one 8-bit step, about 0.00196. A channel of 1.001 still rounds to 255 and counts as
    // inside; 1.003 would round to 256, so it is clipped and reported as outside.
    constexpr double slack = 0.5 / 255.0;
    bool inside = true;
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        inside = inside && rgb[i] >= -slack && rgb[i] <= 1.0 + slack;
        channel[i] = qBound(0, int(std::lround(rgb[i] * 255.0)), 255);
    }
    if (inGamut)
        *inGamut = inside;
    return QColor(channel[0], channel[1], channel[2]);
}

Colour::Lab Colour::labD65ToD50(const Lab &lab)
{
    // The D65 white of the 10-degree observer, Y = 1.
    static const cmsCIEXYZ d65ten {0.94811, 1.0, 1.07304};
    const cmsCIELab in = toCms(lab);
    cmsCIEXYZ xyz {};
    // The Lab is read against the white it was measured under and written against D50 below, so a
    // neutral stays neutral: (100, 0, 0) becomes the D65 white, then the D50 white, then (100, 0,
    // 0) again. If the adaptation fails, the reading is returned unchanged.
    cmsLab2XYZ(&d65ten, &xyz, &in);
    cmsCIEXYZ adapted {};
    if (!cmsAdaptToIlluminant(&adapted, &d65ten, cmsD50_XYZ(), &xyz))
        return lab;
    cmsCIELab out {};
    cmsXYZ2Lab(cmsD50_XYZ(), &out, &adapted);
    return fromCms(out);
}

double Colour::deltaE00(const Lab &reference, const Lab &sample)
{
    const cmsCIELab a = toCms(reference);
    const cmsCIELab b = toCms(sample);
    return cmsCIE2000DeltaE(&a, &b, 1.0, 1.0, 1.0);
}
