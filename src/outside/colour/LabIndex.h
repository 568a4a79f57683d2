#pragma once

#include "outside/colour/ColourScience.h"

#include <QList>
#include <QtGlobal>

#include <vector>

// The k colours nearest to a target by CIEDE2000, over a fixed set of colours.
//
// The colours are kept in a grid of Lab cells. CIEDE2000 is no distance of Lab space, but it
// has a lower bound there (below): whole cells, then single colours, are skipped whenever
// their bound is above the k-th best difference found so far, and the exact difference is
// computed for the few colours left. The answer is therefore exactly that of a full scan,
// ties included (they are ordered by ref).
class LabIndex
{
public:
    struct Entry
    {
        Colour::Lab lab;
        qint64 ref = 0; // the caller's handle of the colour
    };
    struct Hit
    {
        qint64 ref = 0;
        double deltaE = 0.0;
        bool operator==(const Hit &other) const = default;
    };

    LabIndex() = default;
    explicit LabIndex(const QList<Entry> &entries);

    qsizetype size() const { return qsizetype(m_ref.size()); }
    // The number of different colours among them.
    qsizetype distinctColours() const { return qsizetype(m_L.size()); }
    // The k nearest, nearest first; equal differences by ascending ref. evaluated, when given,
    // gets the number of exact differences computed.
    QList<Hit> nearest(const Colour::Lab &target, int k, int *evaluated = nullptr) const;

    // The same answer by computing every difference: the yardstick of the index.
    static QList<Hit> nearestByScan(const QList<Entry> &entries, const Colour::Lab &target, int k);

    // CIEDE2000 as the index works it out to pass over colours; false where it leaves the
    // difference to Colour::deltaE00. Agrees with it to far below a millionth.
    static bool quickDifference(const Colour::Lab &x, const Colour::Lab &y, double *deltaE);

    // A value no CIEDE2000 difference between the two colours can be below.
    static double lowerBound(const Colour::Lab &target, double targetChroma, const Colour::Lab &other,
                             double otherChroma);

private:
    struct Cell
    {
        quint32 first = 0; // into the colour arrays
        quint32 count = 0; // different colours
        // The box of the colours actually in the cell, and their greatest chroma.
        double minL, maxL, minA, maxA, minB, maxB, maxChroma, minChroma;
    };
    double cellBound(const Colour::Lab &target, double targetChroma, const Cell &cell) const;

    // One entry per different colour; the refs of colour i are m_ref[m_firstRef[i]] up to
    // m_ref[m_firstRef[i + 1]], in ascending order.
    std::vector<double> m_L, m_a, m_b, m_chroma;
    std::vector<quint32> m_firstRef;
    std::vector<qint64> m_ref;
    std::vector<Cell> m_cells; // the cells that hold colours
};
