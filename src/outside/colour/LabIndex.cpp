#include "outside/colour/LabIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <queue>

// Why the bound holds (kL = kC = kH = 1). CIEDE2000 is
//     dE^2 = (dL/SL)^2 + (dC'/SC)^2 + (dH'/SH)^2 + RT (dC'/SC)(dH'/SH).
// - L' is L, so the first term is known exactly from the two lightnesses.
// - |RT| <= 2 sin(60 deg) = sqrt(3), so the last three terms are at least (1 - sqrt(3)/2) of
//   (dC'/SC)^2 + (dH'/SH)^2.
// - SH <= SC (T stays below 3), and dC'^2 + dH'^2 is the squared distance of the two colours
//   in the (a', b) plane, a' = (1 + G) a with G >= 0: it is at least da^2 + db^2.
// - C' <= (1 + G) C*, so SC <= 1 + 0.045 (1 + G) (C*1 + C*2) / 2; G falls as the mean C* grows
//   (from 0.5 at 0 to almost nothing above 40), so the least mean C* the pair can have bounds it.
// - RT is large only for mean hues near 275 degrees (blue). Two colours with b >= 0 both have h'
//   in 0..180 (a' keeps the sign of b), and so has their mean: 95 degrees or more from 275,
//   where RT is below 2e-6, and the cross term costs nearly nothing.
// A tiny margin keeps rounding from turning the bound into an overestimate.
namespace {

constexpr double CrossShare = 1.0 - 0.86602540378443865; // 1 - sqrt(3)/2
constexpr double WarmCrossShare = 1.0 - 1e-5;             // 1 - |RT| / 2, RT < 2e-5 for b >= 0
constexpr double QuickSlack = 1e-6; // how far the quick difference may be from the library's
constexpr double Margin = 1.0 - 1e-9;
constexpr double CellL = 5.0;
constexpr double CellAb = 10.0;
constexpr double Reach = 200.0; // a and b are clamped to +-Reach for placing only
constexpr int CellsL = 21;      // L 0..100 and a little beyond either side
constexpr int CellsAb = int(2 * Reach / CellAb);

double lightnessWeight(double meanL)
{
    const double d = (meanL - 50.0) * (meanL - 50.0);
    return 1.0 + 0.015 * d / std::sqrt(20.0 + d);
}


double seventh(double x)
{
    const double x2 = x * x;
    return x2 * x2 * x2 * x;
}

// The largest G of a pair whose mean C* is at least leastMeanChroma.
double largestG(double leastMeanChroma)
{
    const double c7 = seventh(std::max(leastMeanChroma, 0.0));
    return 0.5 * (1.0 - std::sqrt(c7 / (c7 + 6103515625.0))); // 25^7
}

// chromaSum: the largest C*1 + C*2 the pair can have; leastMeanChroma: the least (C*1 + C*2) / 2;
// warm: both colours have b >= 0.
double boundOf(double dL, double lightWeight, double dAbSquared, double chromaSum, double leastMeanChroma, bool warm)
{
    const double sc = 1.0 + 0.0225 * (1.0 + largestG(leastMeanChroma)) * chromaSum;
    const double x = dL / lightWeight;
    return std::sqrt(x * x + (warm ? WarmCrossShare : CrossShare) * dAbSquared / (sc * sc)) * Margin;
}

int cellOf(double v, double origin, double size, int count)
{
    return std::clamp(int(std::floor((v - origin) / size)), 0, count - 1);
}

double chromaOf(const Colour::Lab &lab)
{
    return std::sqrt(lab.a * lab.a + lab.b * lab.b);
}

double degrees(double radians)
{
    return radians * (180.0 / 3.14159265358979323846);
}

double radiansOf(double degrees)
{
    return degrees * (3.14159265358979323846 / 180.0);
}

// CIEDE2000 worked out here, cheaper than the library's (no pow) and agreeing with it to far
// below a millionth: it sorts out the colours that cannot be among the best before the
// library's difference is computed for the rest. Where the conventions of the formula meet
// (a colour without chroma, hues half a turn apart) it declines, and the library decides.
bool quickDeltaE00(const Colour::Lab &x, double xChroma, const Colour::Lab &y, double yChroma, double *deltaE)
{
    constexpr double Pow25To7 = 6103515625.0;
    const double meanChroma7 = seventh((xChroma + yChroma) / 2.0);
    const double g = 0.5 * (1.0 - std::sqrt(meanChroma7 / (meanChroma7 + Pow25To7)));
    const double a1 = (1.0 + g) * x.a;
    const double a2 = (1.0 + g) * y.a;
    const double c1 = std::sqrt(a1 * a1 + x.b * x.b);
    const double c2 = std::sqrt(a2 * a2 + y.b * y.b);
    if (c1 < 1e-6 || c2 < 1e-6)
        return false;
    double h1 = degrees(std::atan2(x.b, a1));
    double h2 = degrees(std::atan2(y.b, a2));
    if (h1 < 0.0)
        h1 += 360.0;
    if (h2 < 0.0)
        h2 += 360.0;
    const double apart = std::abs(h2 - h1);
    if (std::abs(apart - 180.0) < 1e-3)
        return false;
    double dh = h2 - h1;
    if (dh > 180.0)
        dh -= 360.0;
    else if (dh < -180.0)
        dh += 360.0;
    const double dL = y.L - x.L;
    const double dC = c2 - c1;
    const double dH = 2.0 * std::sqrt(c1 * c2) * std::sin(radiansOf(dh / 2.0));
    const double meanL = (x.L + y.L) / 2.0;
    const double meanC = (c1 + c2) / 2.0;
    const double meanH = apart <= 180.0 ? (h1 + h2) / 2.0 : h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0
                                                                             : (h1 + h2 - 360.0) / 2.0;
    const double t = 1.0 - 0.17 * std::cos(radiansOf(meanH - 30.0)) + 0.24 * std::cos(radiansOf(2.0 * meanH))
                     + 0.32 * std::cos(radiansOf(3.0 * meanH + 6.0)) - 0.20 * std::cos(radiansOf(4.0 * meanH - 63.0));
    const double hue = (meanH - 275.0) / 25.0;
    const double theta = 30.0 * std::exp(-hue * hue);
    const double meanC7 = seventh(meanC);
    const double rc = 2.0 * std::sqrt(meanC7 / (meanC7 + Pow25To7));
    const double sl = lightnessWeight(meanL);
    const double sc = 1.0 + 0.045 * meanC;
    const double sh = 1.0 + 0.015 * meanC * t;
    const double rt = -std::sin(radiansOf(2.0 * theta)) * rc;
    const double l = dL / sl;
    const double c = dC / sc;
    const double h = dH / sh;
    *deltaE = std::sqrt(std::max(0.0, l * l + c * c + h * h + rt * c * h));
    return true;
}

// Orders hits nearest first, equal differences by ref: the heap keeps the worst on top.
bool before(const LabIndex::Hit &x, const LabIndex::Hit &y)
{
    return x.deltaE < y.deltaE || (x.deltaE == y.deltaE && x.ref < y.ref);
}

struct Best
{
    explicit Best(int k) : k(k) {}
    int k;
    std::priority_queue<LabIndex::Hit, std::vector<LabIndex::Hit>, decltype(&before)> heap {&before};
    double worst() const
    {
        return int(heap.size()) < k ? std::numeric_limits<double>::infinity() : heap.top().deltaE;
    }
    // False when the hit is not among the best, nor would a later ref of the same difference be.
    bool offer(const LabIndex::Hit &hit)
    {
        if (int(heap.size()) < k) {
            heap.push(hit);
        } else if (before(hit, heap.top())) {
            heap.pop();
            heap.push(hit);
        } else {
            return false;
        }
        return true;
    }
    QList<LabIndex::Hit> sorted()
    {
        QList<LabIndex::Hit> hits;
        hits.reserve(qsizetype(heap.size()));
        while (!heap.empty()) {
            hits.prepend(heap.top());
            heap.pop();
        }
        return hits;
    }
};

} // namespace

double LabIndex::lowerBound(const Colour::Lab &target, double targetChroma, const Colour::Lab &other,
                            double otherChroma)
{
    const double da = target.a - other.a;
    const double db = target.b - other.b;
    return boundOf(std::abs(target.L - other.L), lightnessWeight((target.L + other.L) / 2.0), da * da + db * db,
                   targetChroma + otherChroma, (targetChroma + otherChroma) / 2.0, target.b >= 0.0 && other.b >= 0.0);
}

bool LabIndex::quickDifference(const Colour::Lab &x, const Colour::Lab &y, double *deltaE)
{
    return quickDeltaE00(x, chromaOf(x), y, chromaOf(y), deltaE);
}

LabIndex::LabIndex(const QList<Entry> &entries)
{
    const auto cellNumber = [](const Colour::Lab &lab) {
        const int l = cellOf(lab.L, -2.5, CellL, CellsL);
        const int a = cellOf(lab.a, -Reach, CellAb, CellsAb);
        const int b = cellOf(lab.b, -Reach, CellAb, CellsAb);
        return (l * CellsAb + a) * CellsAb + b;
    };
    // Counting sort by cell: the colours of a cell lie side by side.
    std::vector<quint32> counts(size_t(CellsL) * CellsAb * CellsAb + 1, 0);
    std::vector<int> cellOfEntry(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        cellOfEntry[size_t(i)] = cellNumber(entries.at(i).lab);
        ++counts[size_t(cellOfEntry[size_t(i)]) + 1];
    }
    for (size_t c = 1; c < counts.size(); ++c)
        counts[c] += counts[c - 1];
    const size_t n = size_t(entries.size());
    m_L.reserve(n);
    m_a.reserve(n);
    m_b.reserve(n);
    m_chroma.reserve(n);
    m_firstRef.reserve(n + 1);
    // Each cell's colours side by side, equal colours next to each other in ascending ref: a
    // database holds the same colour in many formulas (one per product or base), and its
    // difference is computed once for all of them.
    std::vector<quint32> order(n);
    {
        std::vector<quint32> next(counts.begin(), counts.end() - 1);
        for (size_t i = 0; i < n; ++i)
            order[next[size_t(cellOfEntry[i])]++] = quint32(i);
    }
    const auto key = [&](quint32 i) {
        const Entry &e = entries.at(qsizetype(i));
        return std::make_tuple(e.lab.L, e.lab.a, e.lab.b, e.ref);
    };
    m_ref.resize(n);
    for (size_t c = 0; c + 1 < counts.size(); ++c) {
        if (counts[c + 1] == counts[c])
            continue;
        std::sort(order.begin() + counts[c], order.begin() + counts[c + 1],
                  [&](quint32 x, quint32 y) { return key(x) < key(y); });
        Cell cell {quint32(m_L.size()), 0, 0, 0, 0, 0, 0, 0, 0, 0};
        cell.minL = cell.minA = cell.minB = cell.minChroma = std::numeric_limits<double>::infinity();
        cell.maxL = cell.maxA = cell.maxB = -std::numeric_limits<double>::infinity();
        for (quint32 at = counts[c]; at < counts[c + 1]; ++at) {
            const Entry &e = entries.at(qsizetype(order[at]));
            m_ref[at] = e.ref;
            if (at > counts[c] && e.lab.L == m_L.back() && e.lab.a == m_a.back() && e.lab.b == m_b.back())
                continue;
            m_L.push_back(e.lab.L);
            m_a.push_back(e.lab.a);
            m_b.push_back(e.lab.b);
            m_chroma.push_back(chromaOf(e.lab));
            m_firstRef.push_back(at);
            cell.minL = std::min(cell.minL, e.lab.L);
            cell.maxL = std::max(cell.maxL, e.lab.L);
            cell.minA = std::min(cell.minA, e.lab.a);
            cell.maxA = std::max(cell.maxA, e.lab.a);
            cell.minB = std::min(cell.minB, e.lab.b);
            cell.maxB = std::max(cell.maxB, e.lab.b);
            cell.maxChroma = std::max(cell.maxChroma, m_chroma.back());
            cell.minChroma = std::min(cell.minChroma, m_chroma.back());
        }
        cell.count = quint32(m_L.size()) - cell.first;
        m_cells.push_back(cell);
    }
    m_firstRef.push_back(quint32(n));
    m_L.shrink_to_fit();
    m_a.shrink_to_fit();
    m_b.shrink_to_fit();
    m_chroma.shrink_to_fit();
    m_firstRef.shrink_to_fit();
}

double LabIndex::cellBound(const Colour::Lab &target, double targetChroma, const Cell &cell) const
{
    const auto gap = [](double v, double lo, double hi) { return v < lo ? lo - v : v > hi ? v - hi : 0.0; };
    const double dL = gap(target.L, cell.minL, cell.maxL);
    // SL grows with the distance of the mean lightness from 50: take its largest value.
    const double mean1 = (target.L + cell.minL) / 2.0;
    const double mean2 = (target.L + cell.maxL) / 2.0;
    const double weight = lightnessWeight(std::abs(mean1 - 50.0) > std::abs(mean2 - 50.0) ? mean1 : mean2);
    const double da = gap(target.a, cell.minA, cell.maxA);
    const double db = gap(target.b, cell.minB, cell.maxB);
    return boundOf(dL, weight, da * da + db * db, targetChroma + cell.maxChroma, (targetChroma + cell.minChroma) / 2.0,
                   target.b >= 0.0 && cell.minB >= 0.0);
}

QList<LabIndex::Hit> LabIndex::nearest(const Colour::Lab &target, int k, int *evaluated) const
{
    int exact = 0;
    Best best(k);
    if (k > 0) {
        const double targetChroma = chromaOf(target);
        using Candidate = std::pair<double, quint32>; // bound, cell
        std::vector<Candidate> cells;
        cells.reserve(m_cells.size());
        for (quint32 c = 0; c < quint32(m_cells.size()); ++c)
            cells.emplace_back(cellBound(target, targetChroma, m_cells[c]), c);
        const auto later = [](const Candidate &x, const Candidate &y) { return x.first > y.first; };
        std::make_heap(cells.begin(), cells.end(), later);
        while (!cells.empty() && cells.front().first <= best.worst()) {
            const Cell &cell = m_cells[cells.front().second];
            std::pop_heap(cells.begin(), cells.end(), later);
            cells.pop_back();
            for (quint32 i = cell.first; i < cell.first + cell.count; ++i) {
                const Colour::Lab lab {m_L[i], m_a[i], m_b[i]};
                const double worst = best.worst();
                if (lowerBound(target, targetChroma, lab, m_chroma[i]) > worst)
                    continue;
                double quick = 0.0;
                if (worst < std::numeric_limits<double>::infinity()
                    && quickDeltaE00(target, targetChroma, lab, m_chroma[i], &quick) && quick > worst + QuickSlack)
                    continue;
                ++exact;
                const double deltaE = Colour::deltaE00(target, lab);
                for (quint32 r = m_firstRef[i]; r < m_firstRef[i + 1] && best.offer({m_ref[r], deltaE}); ++r) {
                }
            }
        }
    }
    if (evaluated)
        *evaluated = exact;
    return best.sorted();
}

QList<LabIndex::Hit> LabIndex::nearestByScan(const QList<Entry> &entries, const Colour::Lab &target, int k)
{
    Best best(qMax(0, k));
    if (k > 0)
        for (const Entry &e : entries)
            best.offer({e.ref, Colour::deltaE00(target, e.lab)});
    return best.sorted();
}
