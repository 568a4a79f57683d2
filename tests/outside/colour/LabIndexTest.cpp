#include "outside/colour/LabIndex.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Colours as a paint collection has them: clustered, many near-duplicates, a few vivid.
QList<LabIndex::Entry> collection(int count, quint32 seed)
{
    QRandomGenerator rng(seed);
    QList<LabIndex::Entry> entries;
    for (int i = 0; i < count; ++i) {
        const int r = int(rng.bounded(256));
        const int g = i % 7 == 0 ? r : int(rng.bounded(256));
        const int b = i % 5 == 0 ? g : int(rng.bounded(256));
        entries.append({Colour::labFromRgb(r, g, b), qint64(i + 1)});
    }
    // Exact duplicates: equal differences must come out in the same order as a full scan.
    for (int i = 0; i < 200; ++i)
        entries.append({entries.at(i * 3).lab, qint64(count + i + 1)});
    return entries;
}

Colour::Lab randomTarget(QRandomGenerator &rng)
{
    return {rng.bounded(100.0), rng.bounded(200.0) - 100.0, rng.bounded(200.0) - 100.0};
}

TEST(LabIndex, SameAnswerAsFullScan)
{
    const QList<LabIndex::Entry> entries = collection(20000, 7);
    const LabIndex index(entries);
    QRandomGenerator rng(11);
    for (int round = 0; round < 150; ++round) {
        const Colour::Lab target = round % 3 == 0 ? entries.at(int(rng.bounded(int(entries.size())))).lab
                                                  : randomTarget(rng);
        const int k = round % 10 == 0 ? 1 : round % 10 == 1 ? 200 : 20;
        int evaluated = 0;
        const QList<LabIndex::Hit> fast = index.nearest(target, k, &evaluated);
        ASSERT_EQ(fast, LabIndex::nearestByScan(entries, target, k))
            << "round " << round << " target " << target.L << " " << target.a << " " << target.b;
        EXPECT_LT(evaluated, int(entries.size()));
    }
}

TEST(LabIndex, FewExactDifferencesForTwentyNearest)
{
    const QList<LabIndex::Entry> entries = collection(50000, 3);
    const LabIndex index(entries);
    QRandomGenerator rng(5);
    long total = 0;
    for (int round = 0; round < 50; ++round) {
        int evaluated = 0;
        index.nearest(entries.at(int(rng.bounded(int(entries.size())))).lab, 20, &evaluated);
        total += evaluated;
    }
    // A pruning fault shows as a scan of a large part of the colours.
    EXPECT_LT(total / 50, 2500);
}

// A database holds one colour in many formulas (a product or base each): the difference is
// computed once per colour, and the formulas of a colour still come out by ascending ref,
// also where k cuts through them.
TEST(LabIndex, AColourOfManyFormulasIsComparedOnce)
{
    const QList<LabIndex::Entry> colours = collection(2000, 13);
    QList<LabIndex::Entry> entries;
    for (int copy = 0; copy < 25; ++copy)
        for (const LabIndex::Entry &c : colours)
            entries.append({c.lab, qint64(entries.size() + 1)});
    const LabIndex index(entries);
    EXPECT_EQ(index.size(), entries.size());
    QRandomGenerator rng(23);
    long total = 0;
    for (int round = 0; round < 40; ++round) {
        const Colour::Lab target = round % 2 ? colours.at(int(rng.bounded(int(colours.size())))).lab : randomTarget(rng);
        const int k = round % 4 == 0 ? 30 : 20;
        int evaluated = 0;
        ASSERT_EQ(index.nearest(target, k, &evaluated), LabIndex::nearestByScan(entries, target, k)) << round;
        total += evaluated;
    }
    EXPECT_LT(total / 40, 400) << "each formula's copy of a colour compared again";
}

TEST(LabIndex, SmallAndEmptySets)
{
    EXPECT_TRUE(LabIndex().nearest({50, 0, 0}, 20).isEmpty());
    const QList<LabIndex::Entry> two = {{{50, 0, 0}, 9}, {{60, 10, 10}, 4}};
    const QList<LabIndex::Hit> hits = LabIndex(two).nearest({59, 9, 9}, 20);
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits.at(0).ref, 4);
    EXPECT_EQ(hits.at(1).ref, 9);
    EXPECT_TRUE(LabIndex(two).nearest({59, 9, 9}, 0).isEmpty());
}

TEST(LabIndex, BoundNeverAboveTheDifference)
{
    QRandomGenerator rng(17);
    for (int i = 0; i < 200000; ++i) {
        const Colour::Lab x = randomTarget(rng);
        const Colour::Lab y = i % 2 ? randomTarget(rng)
                                    : Colour::Lab {x.L + rng.bounded(4.0) - 2.0, x.a + rng.bounded(6.0) - 3.0,
                                                   x.b + rng.bounded(6.0) - 3.0};
        const double bound = LabIndex::lowerBound(x, std::hypot(x.a, x.b), y, std::hypot(y.a, y.b));
        ASSERT_LE(bound, Colour::deltaE00(x, y)) << i;
    }
}

// The quick difference that passes over colours agrees with the library wherever it answers,
// far and near pairs, greys and the blues where the rotation term counts.
TEST(LabIndex, QuickDifferenceAgreesWithTheLibrary)
{
    QRandomGenerator rng(29);
    int answered = 0;
    for (int i = 0; i < 200000; ++i) {
        const Colour::Lab x = i % 5 == 0 ? Colour::Lab {rng.bounded(100.0), rng.bounded(4.0) - 2.0, rng.bounded(4.0) - 2.0}
                                         : randomTarget(rng);
        const Colour::Lab y = i % 2 ? randomTarget(rng)
                                    : Colour::Lab {x.L + rng.bounded(4.0) - 2.0, x.a + rng.bounded(6.0) - 3.0,
                                                   x.b + rng.bounded(6.0) - 3.0};
        double quick = 0.0;
        if (!LabIndex::quickDifference(x, y, &quick))
            continue;
        ++answered;
        ASSERT_NEAR(quick, Colour::deltaE00(x, y), 1e-9) << i << ": " << x.L << " " << x.a << " " << x.b << " / " << y.L
                                                        << " " << y.a << " " << y.b;
    }
    EXPECT_GT(answered, 199000);
}

} // namespace
