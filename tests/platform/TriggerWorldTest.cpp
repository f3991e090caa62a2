#include "platform/physics/TriggerWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace platform {
namespace {

VolumeDef At(float x, float z, float radius = 0.5f) {
    VolumeDef def;
    def.x = x;
    def.z = z;
    def.radius = radius;
    return def;
}

/// (lower index, upper index, phase), the order events are reported in.
using Seen = std::tuple<uint32_t, uint32_t, ContactPhase>;

std::vector<Seen> Step(TriggerWorld& world) {
    world.Step();
    std::vector<Seen> seen;
    for (const ContactEvent& e : world.Events())
        seen.emplace_back(e.a.index, e.b.index, e.phase);
    return seen;
}

std::vector<ContactPhase> PhasesOver(TriggerWorld& world, int steps) {
    std::vector<ContactPhase> phases;
    for (int i = 0; i < steps; ++i) {
        world.Step();
        for (const ContactEvent& e : world.Events())
            phases.push_back(e.phase);
    }
    return phases;
}

TEST(TriggerWorldContacts, BeginStayThenEndWhenMovedApart) {
    TriggerWorld world;
    const VolumeId a = world.Create(At(0, 0));
    const VolumeId b = world.Create(At(0.9f, 0));

    world.Step();
    ASSERT_EQ(world.Events().size(), 1u);
    const ContactEvent first = world.Events()[0];
    EXPECT_EQ(first.a, a);
    EXPECT_EQ(first.b, b);
    EXPECT_EQ(first.phase, ContactPhase::Begin);
    EXPECT_EQ(world.TouchingCount(), 1u);

    EXPECT_EQ(PhasesOver(world, 2), (std::vector{ContactPhase::Stay, ContactPhase::Stay}));

    world.SetPosition(b, 5, 0, 0);
    EXPECT_EQ(PhasesOver(world, 1), std::vector{ContactPhase::End});
    EXPECT_EQ(world.TouchingCount(), 0u);
    EXPECT_TRUE(PhasesOver(world, 1).empty());
}

TEST(TriggerWorldContacts, OverlapIsStrictAndThreeDimensional) {
    struct Case {
        float bx, by, bz, rb;
        bool touching;
    };
    const Case cases[] = {
        {1.0f, 0, 0, 0.5f, false},  // exactly touching is apart
        {0.999f, 0, 0, 0.5f, true},
        {0, 0, -0.999f, 0.5f, true},       // along Z, the game's second axis
        {0.3f, 0.99f, 0.3f, 0.5f, false},  // overlapping on the plane, apart in height
        {0.3f, 0.5f, 0.3f, 0.5f, true},
        {7.9f, 0, 0, 8.0f, true},  // a big volume reaches far
    };
    for (const Case& c : cases) {
        TriggerWorld world;
        world.Create(At(0, 0));
        VolumeDef def = At(c.bx, c.bz, c.rb);
        def.y = c.by;
        world.Create(def);
        world.Step();
        EXPECT_EQ(world.TouchingCount(), c.touching ? 1u : 0u)
            << "b at (" << c.bx << ", " << c.by << ", " << c.bz << ") r " << c.rb;
    }
}

TEST(TriggerWorldContacts, ACrowdInACellDecidesEachPairAsTwoVolumesAloneDo) {
    // A crowd that all listens to itself in a cell finds its pairs together, four at a time:
    // pairs that touch exactly, or miss or overlap by one unit in the last place, along an
    // axis or across both, must all come out as the exact test has them; alone, and among
    // spheres of no size or too small for float to square.
    const float below = std::nextafter(1.75f, 0.0f), beyond = std::nextafter(1.75f, 2.0f);
    const float inside = std::nextafter(2.0f, 0.0f), outside = std::nextafter(2.0f, 3.0f);
    const std::vector<std::array<float, 3>> edges = {
        // x, z, radius
        {1.0f, 1.0f, 0.5f},
        {1.75f, 1.0f, 0.25f},
        {below, 1.0f, 0.25f},
        {beyond, 1.0f, 0.25f},
        {1.0f, 3.0f, 0.625f},
        {1.75f, 2.0f, 0.625f},
        {1.75f, inside, 0.625f},
        {1.75f, outside, 0.625f},
        {3.0f, 3.0f, 1.0f},
        // Two pairs that overlap by less than float's squares and sums can tell.
        {0x1.412eb8p+1f, 0x1.b0b7a8p+0f, 0x1.8p-1f},
        {0x1.a73f3cp+1f, 0x1.0ee7d8p+1f, 0x1.3b9e2ap-3f},
        {0x1.c1f1p+0f, 0x1.709814p+0f, 0x1.4p-1f},
        {0x1.471fd2p+1f, 0x1.096d3p+1f, 0x1.939ac4p-2f}};
    std::vector<std::array<float, 3>> small = {{2.0f, 2.0f, 0.0f},
                                               {2.0f, 2.0f, 0.0f},
                                               {1e-20f, 1e-20f, 1e-20f},
                                               {2.5e-20f, 1e-20f, 1e-20f},
                                               {3e-20f, 1e-20f, 1e-20f}};
    // A row whose squares float loses, beside the origin: with the three above they fill the
    // cells around it, as their boxes reach into each.
    for (int k = 0; k < 8; ++k)
        small.push_back({1e-20f + float(k) * 1.5e-23f, 2e-20f, 1e-23f});
    std::vector<std::array<float, 3>> mixed = edges;
    mixed.insert(mixed.begin() + 4, small.begin(), small.end());
    for (const auto& crowd : {edges, mixed}) {
        SCOPED_TRACE(crowd.size());
        TriggerWorld world;
        world.SetCellSpan(64.0f);  // one cell holds all but those beside the origin
        for (const auto& [x, z, radius] : crowd)
            world.Create(At(x, z, radius));
        std::set<std::pair<uint32_t, uint32_t>> expected, reported;
        for (uint32_t a = 0; a < crowd.size(); ++a) {
            for (uint32_t b = a + 1; b < crowd.size(); ++b) {
                if (SpheresOverlap(crowd[a][0], 0, crowd[a][1], crowd[a][2], crowd[b][0], 0,
                                   crowd[b][1], crowd[b][2]))
                    expected.insert({a + 1, b + 1});  // ids count from 1 in the order made
            }
        }
        for (const auto& [a, b, phase] : Step(world))
            reported.insert({a, b});
        EXPECT_EQ(reported, expected);
        EXPECT_GE(expected.size(), 8u);
    }
}

TEST(TriggerWorldContacts, SwitchingOffEndsAndSwitchingOnBeginsAgain) {
    TriggerWorld world;
    const VolumeId a = world.Create(At(0, 0));
    world.Create(At(0.5f, 0));
    world.Step();

    world.SetEnabled(a, false);
    EXPECT_EQ(PhasesOver(world, 2), std::vector{ContactPhase::End});
    world.SetEnabled(a, true);
    EXPECT_EQ(PhasesOver(world, 2), (std::vector{ContactPhase::Begin, ContactPhase::Stay}));

    VolumeDef off = At(0.2f, 0);
    off.enabled = false;
    const VolumeId late = world.Create(off);
    EXPECT_EQ(PhasesOver(world, 1), std::vector{ContactPhase::Stay});
    world.SetEnabled(late, true);
    EXPECT_EQ(Step(world).size(), 3u);
}

TEST(TriggerWorldFilter, PairCountsWhenEitherSideListens) {
    struct Case {
        uint32_t categoryA, listenA, categoryB, listenB;
        bool reported;
    };
    const Case cases[] = {
        {1, 0, 1, 0, false},   // both passive
        {1, ~0u, 2, 0, true},  // a listens to everything, b passive
        {1, 0, 2, ~0u, true},  // the other way round
        {1, 2, 4, 0, false},   // a listens, but not to what b is
        {1, 4, 4, 0, true},
        {1, 2, 4, 8, false},  // both listen, to the wrong bits
        {1, 2, 4, 1, true},   // only b's listening matches
        // Bits above the fourth, which the grid folds onto four: pairs that meet only
        // folded are not reported, those that meet in full are.
        {1u << 4, 1u << 5, 2, 1, false},
        {1u << 12, 1u << 9, 1u << 5, 1u << 28, false},
        {1u << 31, 1u << 30, 1u << 30, 1u << 7, true},
        {1u << 9, 0, 4, 1u << 9, true},
    };
    for (const Case& c : cases) {
        // Passive volumes get the lower index too, which the grid handles apart.
        for (const bool swapOrder : {false, true}) {
            TriggerWorld world;
            VolumeDef a = At(0, 0), b = At(0.5f, 0);
            a.category = c.categoryA;
            a.listenMask = c.listenA;
            b.category = c.categoryB;
            b.listenMask = c.listenB;
            if (swapOrder) std::swap(a, b);
            world.Create(a);
            world.Create(b);
            world.Step();
            EXPECT_EQ(world.TouchingCount(), c.reported ? 1u : 0u)
                << c.categoryA << "/" << c.listenA << " vs " << c.categoryB << "/" << c.listenB
                << (swapOrder ? " swapped" : "");
        }
    }
}

TEST(TriggerWorldContacts, AContinuingPairIsReportedOnlyWhereASideAsksForStays) {
    using enum ContactPhase;
    struct Case {
        bool staysA, staysB;
        std::vector<ContactPhase> phases;
    } cases[] = {{false, false, {Begin, End}},
                 {true, false, {Begin, Stay, Stay, End}},
                 {false, true, {Begin, Stay, Stay, End}}};
    for (const Case& c : cases) {
        TriggerWorld world;
        VolumeDef a = At(0, 0), b = At(0.5f, 0);
        a.reportsStay = c.staysA;
        b.reportsStay = c.staysB;
        world.Create(a);
        const VolumeId moving = world.Create(b);
        std::vector<ContactPhase> phases = PhasesOver(world, 3);
        world.SetPosition(moving, 5, 0, 0);
        const std::vector<ContactPhase> after = PhasesOver(world, 1);
        phases.insert(phases.end(), after.begin(), after.end());
        EXPECT_EQ(phases, c.phases) << c.staysA << c.staysB;
        EXPECT_EQ(world.TouchingCount(), 0u);
    }
}

TEST(TriggerWorldFilter, ChangingTheFilterEndsThePair) {
    TriggerWorld world;
    const VolumeId head = world.Create(At(0, 0));
    VolumeDef segment = At(0.5f, 0);
    segment.listenMask = 0;
    world.Create(segment);
    world.Step();
    world.SetFilter(head, 1, 0);
    EXPECT_EQ(PhasesOver(world, 2), std::vector{ContactPhase::End});
}

TEST(TriggerWorldFilter, OneBodyNeverPairsWithItself) {
    TriggerWorld world;
    VolumeDef head = At(0, 0, 0.6f), sensor = At(0, 0, 8.0f), other = At(3, 0);
    head.body = sensor.body = 7;
    world.Create(head);
    const VolumeId s = world.Create(sensor);
    const VolumeId o = world.Create(other);  // body 0: no body, pairs with anything
    world.Step();
    ASSERT_EQ(world.Events().size(), 1u);
    EXPECT_EQ(world.Events()[0].a, s);
    EXPECT_EQ(world.Events()[0].b, o);
}

TEST(TriggerWorldGrid, BigVolumesReportEachPairOnce) {
    // Two sensors spanning many cells, or two so big that they stay out of the grid, over a
    // field of small volumes; all listen.
    for (const float bigRadius : {8.0f, 300.0f}) {
        TriggerWorld world;
        world.Create(At(0.3f, -0.2f, bigRadius));
        world.Create(At(1.0f, 1.0f, bigRadius));
        size_t expected = 1;  // the two big ones
        for (int i = -12; i <= 12; ++i) {
            for (int j = -12; j <= 12; ++j) {
                const float x = float(i) * 0.9f, z = float(j) * 0.9f;
                VolumeDef def = At(x, z, 0.1f);
                def.body = 100;  // the small ones never pair among themselves
                world.Create(def);
                const auto reaches = [&](float cx, float cz, float r) {
                    const double dx = double(x) - cx, dz = double(z) - cz;
                    const double reach = double(r) + 0.1f;
                    return dx * dx + dz * dz < reach * reach;
                };
                expected += reaches(0.3f, -0.2f, bigRadius) ? 1 : 0;
                expected += reaches(1.0f, 1.0f, bigRadius) ? 1 : 0;
            }
        }
        world.Step();
        EXPECT_EQ(world.TouchingCount(), expected) << "radius " << bigRadius;
        const auto events = world.Events();
        EXPECT_TRUE(std::adjacent_find(events.begin(), events.end(),
                                       [](const ContactEvent& x, const ContactEvent& y) {
                                           return x.a == y.a && x.b == y.b;
                                       }) == events.end());
    }
}

TEST(TriggerWorldGrid, FindsShallowOverlapsAcrossCellEdges) {
    // Pairs overlapping by a hundredth right on a cell edge, so that each box reaches only just
    // across it; on both axes and on both sides of the origin.
    TriggerWorld world;
    std::vector<std::pair<VolumeId, VolumeId>> pairs;
    for (int i = 0; i < 40; ++i)
        pairs.emplace_back(world.Create(At(0, 0)), world.Create(At(0, 0)));
    world.Step();
    const float cell = world.CellSize();
    const float spacing = cell * std::ceil(4.0f / cell);  // whole cells, pairs far apart
    for (int i = 0; i < 40; ++i) {
        const float edge = float(i / 2 - 10) * spacing;
        const auto [a, b] = pairs[size_t(i)];
        if (i % 2 == 0) {
            world.SetPosition(a, edge - 0.495f, 0, -500);
            world.SetPosition(b, edge + 0.495f, 0, -500);
        } else {
            world.SetPosition(a, 500, 0, edge - 0.495f);
            world.SetPosition(b, 500, 0, edge + 0.495f);
        }
    }
    world.Step();
    EXPECT_EQ(world.CellSize(), cell);
    EXPECT_EQ(world.TouchingCount(), pairs.size());
}

TEST(TriggerWorldGrid, CellSpanSetsTheEdgeInMeanRadiiAndTheGridKeepsItsPairsAcrossAChange) {
    // A chain of overlapping unit spheres (radius 0.5), 0.9 apart: 59 pairs whatever the cells.
    TriggerWorld world;
    for (int i = 0; i < 60; ++i)
        world.Create(At(float(i) * 0.9f - 27, 3));
    world.Step();
    EXPECT_FLOAT_EQ(world.CellSize(), TriggerWorld::kDefaultCellSpan * 0.5f);
    EXPECT_EQ(world.TouchingCount(), 59u);
    const std::pair<float, float> spans[] = {
        {16, 8}, {1000, 32}, {0.01f, 0.5f}, {std::nanf(""), 4}, {-3, 0.5f}};
    for (const auto& [span, edge] : spans) {
        world.SetCellSpan(span);
        world.Step();
        EXPECT_FLOAT_EQ(world.CellSize(), edge) << "span " << span;
        EXPECT_EQ(world.TouchingCount(), 59u) << "span " << span;
        EXPECT_TRUE(
            world.Events().size() == 59u &&
            std::all_of(world.Events().begin(), world.Events().end(),
                        [](const ContactEvent& e) { return e.phase == ContactPhase::Stay; }))
            << "a new edge must not end or begin anything, span " << span;
    }
}

TEST(TriggerWorldGrid, KeepsFindingPairsWhileDroppingEmptiedCells) {
    // Pairs in even rows sweep along X and leave thousands of emptied cells behind, which the
    // grid drops now and then; resting pairs in odd rows, and resting posts that the sweeping
    // pairs run over one row after another, keep their cells in between.
    TriggerWorld world;
    constexpr float kStride = 7.0f;  // per step
    std::vector<std::pair<VolumeId, VolumeId>> pairs;
    for (int i = 0; i < 100; ++i) {
        const float z = float(i) * 10;
        pairs.emplace_back(world.Create(At(0, z)), world.Create(At(0.5f, z)));
        if (i % 2 == 0) world.Create(At(kStride * float(30 + i), z));
    }
    for (int step = 0; step < 120; ++step) {
        for (int i = 0; i < 100; i += 2) {
            const float x = float(step) * kStride, z = float(i) * 10;
            world.SetPosition(pairs[size_t(i)].first, x, 0, z);
            world.SetPosition(pairs[size_t(i)].second, x + 0.5f, 0, z);
        }
        world.Step();
        const bool onPost = step % 2 == 0 && step >= 30;
        ASSERT_EQ(world.TouchingCount(), onPost ? 102u : 100u) << "step " << step;
    }
}

TEST(TriggerWorldLifetime, DestroyedVolumeVanishesWithoutEnd) {
    TriggerWorld world;
    const VolumeId a = world.Create(At(0, 0));
    VolumeDef def = At(0.5f, 0);
    def.userData = 42;
    const VolumeId b = world.Create(def);
    EXPECT_EQ(world.UserData(b), 42u);
    world.Step();

    world.Destroy(b);
    EXPECT_FALSE(world.IsValid(b));
    EXPECT_EQ(world.UserData(b), 0u);
    EXPECT_EQ(world.VolumeCount(), 1u);
    EXPECT_TRUE(PhasesOver(world, 1).empty());
    EXPECT_EQ(world.TouchingCount(), 0u);
    world.Destroy(b);  // stale: no-op
    world.Destroy(VolumeId{});
    EXPECT_TRUE(world.IsValid(a));
}

TEST(TriggerWorldLifetime, AFieldDestroyedAtOnceLeavesTheGridOverStepsWithoutAWrongPair) {
    // 30,000 resting listeners (food) 3 apart, a part resting on every third; half the food
    // dies in one go, more than the grid takes out in a step, and the dead slots are reused
    // while some still wait in their old cells, by food that lands on other parts or on none.
    TriggerWorld world;
    constexpr int kFood = 30000, kRow = 200;
    auto place = [](int i) { return std::pair{float(i % kRow) * 3, float(i / kRow) * 3}; };
    std::vector<VolumeId> food;
    for (int i = 0; i < kFood; ++i) {
        auto [x, z] = place(i);
        VolumeDef def = At(x, z);
        def.category = 1;
        def.listenMask = 2;
        food.push_back(world.Create(def));
        if (i % 3 == 0) {
            VolumeDef part = At(x + 0.5f, z);
            part.category = 2;
            part.listenMask = 0;
            world.Create(part);
        }
    }
    world.Step();
    ASSERT_EQ(world.TouchingCount(), size_t(kFood / 3));
    for (int i = 0; i < kFood; i += 2)
        world.Destroy(food[size_t(i)]);
    const std::vector<Seen> afterDeaths = Step(world);
    EXPECT_EQ(world.TouchingCount(), size_t(kFood / 6));
    EXPECT_TRUE(std::none_of(afterDeaths.begin(), afterDeaths.end(),
                             [](const Seen& s) { return std::get<2>(s) != ContactPhase::Stay; }));
    // New food at the places of some dead ones (on a part where i is a multiple of 3) and
    // of none; the reused slots held food elsewhere.
    size_t expected = kFood / 6;
    for (int step = 0; step < 4; ++step) {
        for (int k = 0; k < 1000; ++k) {
            const int i = 2 * (k + 1000 * step);
            auto [x, z] = place(i);
            VolumeDef def = At(x, z);
            def.category = 1;
            def.listenMask = 2;
            world.Create(def);
            if (i % 3 == 0) ++expected;
        }
        world.Step();
        ASSERT_EQ(world.TouchingCount(), expected) << "step " << step;
    }
    // Once every dead slot has left, the pairs stay as they are.
    EXPECT_EQ(PhasesOver(world, 3).size(), expected * 3);
}

TEST(TriggerWorldLifetime, AWorldEmptiedAtOnceFillsAgainWithOnlyTheNewPairs) {
    // A scene load: every volume goes in one frame, and a new field comes before the next
    // step, in the old places (which the packer hands out again) and beside them.
    TriggerWorld world;
    constexpr int kPairs = 3000;
    auto pair = [&](int i, float gap) {
        VolumeDef listener = At(float(i) * 3, 0);
        listener.category = 1;
        listener.listenMask = 2;
        VolumeDef passive = At(float(i) * 3 + gap, 0);
        passive.category = 2;
        passive.listenMask = 0;
        return std::pair{world.Create(listener), world.Create(passive)};
    };
    std::vector<VolumeId> old;
    for (int i = 0; i < kPairs; ++i) {
        auto [a, b] = pair(i, 0.5f);
        old.push_back(a);
        old.push_back(b);
    }
    world.Step();
    ASSERT_EQ(world.TouchingCount(), size_t(kPairs));
    for (const VolumeId id : old)
        world.Destroy(id);
    // Even i: a pair again, a little wider; odd i: the passive side out of reach.
    std::vector<std::pair<VolumeId, VolumeId>> fresh;
    for (int i = 0; i < kPairs; ++i)
        fresh.push_back(pair(i, i % 2 == 0 ? 0.8f : 1.2f));
    const std::vector<Seen> first = Step(world);
    EXPECT_EQ(world.VolumeCount(), size_t(2 * kPairs));
    ASSERT_EQ(first.size(), size_t(kPairs / 2));
    for (const Seen& s : first)
        EXPECT_EQ(std::get<2>(s), ContactPhase::Begin);
    // The new pairs last, with nothing of the old field surfacing as the steps go on.
    const std::vector<ContactPhase> later = PhasesOver(world, 3);
    EXPECT_EQ(later.size(), size_t(3 * kPairs / 2));
    EXPECT_TRUE(std::all_of(later.begin(), later.end(),
                            [](ContactPhase p) { return p == ContactPhase::Stay; }));
    world.SetPosition(fresh[0].second, -50, 0, 0);
    ASSERT_EQ(Step(world).size(), size_t(kPairs / 2));
    EXPECT_EQ(world.TouchingCount(), size_t(kPairs / 2 - 1));
}

TEST(TriggerWorldLifetime, AWorldRefilledWithOtherRadiiTakesTheirEdgeAtItsFirstStep) {
    // A load into a big world (one that fills a new grid over steps): the new field's radii
    // are four times the old ones, and what its volumes go through before the first step
    // (moved, destroyed, made again in a place still hidden in its old cells) holds there.
    TriggerWorld world;
    world.SetRegridBatch(64);
    world.SetRegridDelay(3);
    constexpr int kPairs = 200;
    auto pair = [&](int i, float radius, float gap) {
        VolumeDef listener = At(float(i) * 12 * radius, 0, radius);
        listener.category = 1;
        listener.listenMask = 2;
        VolumeDef passive = At(float(i) * 12 * radius + gap * radius, 0, radius);
        passive.category = 2;
        passive.listenMask = 0;
        return std::pair{world.Create(listener), world.Create(passive)};
    };
    std::vector<VolumeId> old;
    for (int i = 0; i < kPairs; ++i) {
        auto [a, b] = pair(i, 0.5f, 1.0f);
        old.push_back(a);
        old.push_back(b);
    }
    world.Step();
    ASSERT_FLOAT_EQ(world.CellSize(), TriggerWorld::kDefaultCellSpan * 0.5f);
    ASSERT_EQ(world.TouchingCount(), size_t(kPairs));
    for (const VolumeId id : old)
        world.Destroy(id);
    std::vector<std::pair<VolumeId, VolumeId>> fresh;
    for (int i = 0; i < kPairs; ++i)
        fresh.push_back(pair(i, 2.0f, 1.5f));
    world.SetPosition(fresh[1].second, -500, 0, 0);  // out of reach
    world.Destroy(fresh[2].second);
    const VolumeId again = world.Create(At(2 * 12 * 2.0f + 3, 0, 2.0f));
    const std::vector<Seen> first = Step(world);
    EXPECT_FALSE(world.Regridding());
    EXPECT_FLOAT_EQ(world.CellSize(), TriggerWorld::kDefaultCellSpan * 2.0f);
    std::vector<Seen> expected;
    for (int i = 0; i < kPairs; ++i) {
        if (i == 1) continue;
        const uint32_t a = fresh[i].first.index, b = i == 2 ? again.index : fresh[i].second.index;
        expected.emplace_back(std::min(a, b), std::max(a, b), ContactPhase::Begin);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(first, expected);
    // The pairs go on, and nothing of the old field surfaces.
    const std::vector<ContactPhase> later = PhasesOver(world, 4);
    EXPECT_EQ(later.size(), size_t(4 * (kPairs - 1)));
    EXPECT_TRUE(std::all_of(later.begin(), later.end(),
                            [](ContactPhase p) { return p == ContactPhase::Stay; }));
    EXPECT_FALSE(world.Regridding());
}

TEST(TriggerWorldLifetime, AWorldEmptiedInOneCallGivesWhatOneByOneGives) {
    // A scene load hands every volume over in one call, which empties the packer at once; the
    // next field must get the same ids and events as after destroying them one by one. Bodies
    // own chunks of places; a list naming one volume twice leaves the one it misses live.
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "an id given twice" : "every id once");
        TriggerWorld oneByOne, together;
        auto field = [](TriggerWorld& world, float gap) {
            std::vector<VolumeId> ids;
            for (int i = 0; i < 1500; ++i) {
                VolumeDef food = At(float(i % 60) * 3, float(i / 60) * 3);
                food.category = 1;
                food.listenMask = 2;
                VolumeDef part = At(food.x + gap, food.z);
                part.category = 2;
                part.body = 1 + uint32_t(i % 9);
                ids.push_back(world.Create(food));
                ids.push_back(world.Create(part));
            }
            return ids;
        };
        std::vector<VolumeId> old = field(oneByOne, 0.5f);
        ASSERT_EQ(field(together, 0.5f), old);
        // Neither in the order made nor in the order of the places.
        std::reverse(old.begin() + 1000, old.end());
        std::rotate(old.begin(), old.begin() + 777, old.end());
        if (twice) old.back() = old.front();
        oneByOne.Step();
        together.Step();
        for (const VolumeId id : old)
            oneByOne.Destroy(id);
        together.Destroy(std::span<const VolumeId>(old));
        ASSERT_EQ(together.VolumeCount(), oneByOne.VolumeCount());
        EXPECT_EQ(field(together, 0.8f), field(oneByOne, 0.8f));
        for (int step = 0; step < 3; ++step)
            ASSERT_EQ(Step(together), Step(oneByOne)) << "step " << step;
        EXPECT_EQ(together.TouchingCount(), oneByOne.TouchingCount());
    }
}

TEST(TriggerWorldLifetime, WhatANewVolumeWentThroughBeforeItsFirstStepHolds) {
    // The grid takes new volumes at the next step, together: moved, switched off, destroyed
    // or replaced meanwhile, each counts as it stands then.
    TriggerWorld world;
    const VolumeId anchor = world.Create(At(0, 0));
    world.Step();
    const VolumeId moved = world.Create(At(50, 0));
    world.SetPosition(moved, 0.5f, 0, 0);
    const VolumeId off = world.Create(At(0.5f, 0.2f));
    world.SetEnabled(off, false);
    const VolumeId gone = world.Create(At(-0.5f, 0));
    world.Destroy(gone);
    const VolumeId away = world.Create(At(-0.4f, 0));
    EXPECT_EQ(away.index, gone.index);
    world.SetPosition(away, 80, 0, 0);
    EXPECT_EQ(Step(world), (std::vector<Seen>{{anchor.index, moved.index, ContactPhase::Begin}}));
    world.SetEnabled(off, true);
    world.SetPosition(away, 0, 0, 0.3f);
    EXPECT_EQ(Step(world).size(), 6u);  // the old pair stays, and five new ones begin
}

TEST(TriggerWorldLifetime, ReusedSlotGetsAFreshIdAndFreshContacts) {
    TriggerWorld world;
    const VolumeId a = world.Create(At(0, 0));
    const VolumeId b = world.Create(At(0.5f, 0));
    world.Step();

    // Destroyed and replaced before the next step, in the very same place.
    world.Destroy(b);
    const VolumeId c = world.Create(At(0.5f, 0));
    EXPECT_EQ(c.index, b.index);
    EXPECT_NE(c, b);
    EXPECT_FALSE(world.IsValid(b));
    world.SetPosition(b, 100, 0, 0);  // through the stale id: ignored
    world.SetEnabled(b, false);

    world.Step();
    ASSERT_EQ(world.Events().size(), 1u);
    EXPECT_EQ(world.Events()[0].a, a);
    EXPECT_EQ(world.Events()[0].b, c);
    EXPECT_EQ(world.Events()[0].phase, ContactPhase::Begin);
}

TEST(TriggerWorldOrder, EventsAreSortedAndRepeatable) {
    const auto run = [] {
        TriggerWorld world;
        std::vector<VolumeId> ids;
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> place(-6, 6);
        for (int i = 0; i < 120; ++i) {
            VolumeDef def = At(place(rng), place(rng), i % 10 == 0 ? 3.0f : 0.6f);
            def.listenMask = i % 3 == 0 ? ~0u : 0;  // many passive volumes, lower indices too
            ids.push_back(world.Create(def));
        }
        std::vector<std::vector<Seen>> steps;
        for (int t = 0; t < 5; ++t) {
            for (const VolumeId id : ids)
                world.SetPosition(id, place(rng), 0, place(rng));
            steps.push_back(Step(world));
        }
        return steps;
    };
    const auto first = run();
    EXPECT_EQ(first, run());
    for (const auto& step : first) {
        ASSERT_FALSE(step.empty());
        for (size_t i = 0; i < step.size(); ++i) {
            EXPECT_LT(std::get<0>(step[i]), std::get<1>(step[i]));
            if (i > 0) {
                EXPECT_LT(std::make_pair(std::get<0>(step[i - 1]), std::get<1>(step[i - 1])),
                          std::make_pair(std::get<0>(step[i]), std::get<1>(step[i])));
            }
        }
    }
}

/// Brute-force model of the world: every pair of every step, compared with what the world
/// reports, on a crowd that moves, switches, refilters, grows and dies.
class TriggerWorldReference : public ::testing::Test {
  protected:
    struct Volume {
        VolumeId id;
        VolumeDef def;
    };
    using Pair = std::pair<uint64_t, uint64_t>;  // packed ids, lower index first

    static uint64_t Packed(VolumeId id) { return (uint64_t(id.index) << 32) | id.generation; }

    VolumeDef RandomDef() {
        VolumeDef def;
        def.x = centre_ + place_(rng_);
        def.y = 0.05f * unit_(rng_);
        def.z = -centre_ + place_(rng_);
        const int size = int(rng_() % 20);
        def.radius = size == 0 ? 8.0f : size == 1 ? 0.0f : 0.5f + 1.5f * unit_(rng_);
        def.radius *= radiusScale_;
        def.body = rng_() % 4 == 0 ? uint32_t(1 + rng_() % 5) : 0;
        def.category = 1u << (rng_() % 3);
        const uint32_t listens[] = {0, 0, 0, ~0u, 1, 6};
        def.listenMask = listens[rng_() % 6];
        if (allListen_) {
            def.category = 1;
            def.listenMask = ~0u;
            // Bodies from a wide range: most crowded cells hold no two parts of one body. Each
            // volume listens to its own category only, and a few are of one that the grid
            // folds onto the others': their pairs with the rest must be dropped.
            if (wideBodies_) {
                def.body = 1 + uint32_t(rng_() % 1000);
                def.category = def.listenMask = rng_() % 20 == 0 ? 1u << 4 : 1u;
            }
        }
        def.enabled = rng_() % 10 != 0;
        return def;
    }

    std::map<Pair, bool> Expected() const {
        std::map<Pair, bool> pairs;
        for (size_t i = 0; i < live_.size(); ++i) {
            for (size_t j = i + 1; j < live_.size(); ++j) {
                const VolumeDef &a = live_[i].def, &b = live_[j].def;
                if (!a.enabled || !b.enabled) continue;
                if (a.body != 0 && a.body == b.body) continue;
                if (((a.listenMask & b.category) | (b.listenMask & a.category)) == 0) continue;
                const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
                const double reach = double(std::max(a.radius, 0.0f)) + std::max(b.radius, 0.0f);
                if (!(dx * dx + dy * dy + dz * dz < reach * reach)) continue;
                VolumeId lo = live_[i].id, hi = live_[j].id;
                if (lo.index > hi.index) std::swap(lo, hi);
                pairs[{Packed(lo), Packed(hi)}] = true;
            }
        }
        return pairs;
    }

    void Mutate() {
        constexpr float kRunHeight = 0.01f;
        std::vector<VolumeId> runIds;
        std::vector<uint8_t> runOn;
        std::vector<float> runX, runZ, runRadius;
        for (Volume& v : live_) {
            if (stream_ && v.def.listenMask == 0) {
                // Passive volumes stream past in runs, a little at a step, their radii easing;
                // some are placed somewhere else first, as if placed twice in one step.
                if (rng_() % 10 == 0) world_.SetPosition(v.id, v.def.x + 5, v.def.y, v.def.z);
                v.def.x += 0.15f + 0.05f * unit_(rng_);
                v.def.z += 0.05f * unit_(rng_);
                v.def.y = kRunHeight;
                v.def.radius = std::min(v.def.radius * 1.002f, 3.0f);
                runIds.push_back(v.id);
                runOn.push_back(v.def.enabled ? 1 : 0);
                runX.push_back(v.def.x);
                runZ.push_back(v.def.z);
                runRadius.push_back(v.def.radius);
                continue;
            }
            const uint32_t roll = rng_() % (100 * calm_);
            if (roll < 60) {
                v.def.x += 0.4f * unit_(rng_);
                v.def.z += 0.4f * unit_(rng_);
                world_.SetPosition(v.id, v.def.x, v.def.y, v.def.z);
            } else if (roll < 63) {
                v.def.enabled = !v.def.enabled;
                world_.SetEnabled(v.id, v.def.enabled);
            } else if (roll < 64) {
                // Everything at once, as the scene hands it over: one by one, or in a run
                // handed over after the pass (at one height, as a snake's body is).
                v.def.enabled = rng_() % 4 != 0;
                v.def.x += 0.4f * unit_(rng_);
                v.def.radius = 0.3f + 2.0f * unit_(rng_);
                if (rng_() % 2 == 0) {
                    world_.Place(v.id, v.def.enabled, v.def.x, v.def.y, v.def.z, v.def.radius);
                } else {
                    v.def.y = kRunHeight;
                    runIds.push_back(v.id);
                    runOn.push_back(v.def.enabled ? 1 : 0);
                    runX.push_back(v.def.x);
                    runZ.push_back(v.def.z);
                    runRadius.push_back(v.def.radius);
                }
            } else if (roll < 65) {
                const VolumeDef fresh = RandomDef();
                v.def.category = fresh.category;
                v.def.listenMask = fresh.listenMask;
                world_.SetFilter(v.id, v.def.category, v.def.listenMask);
            } else if (roll < 67) {
                v.def.radius = rng_() % 50 == 0 ? 300.0f : 0.3f + 2.0f * unit_(rng_);
                world_.SetRadius(v.id, v.def.radius);
            }
        }
        // The run's places are wild guesses, in range or far out: the world must find each
        // volume whatever it is told.
        std::vector<uint32_t> runPlaces(runIds.size());
        for (size_t i = 0; i < runPlaces.size(); ++i)
            runPlaces[i] = uint32_t(i * 2654435761u) >> (i % 2 == 0 ? 22 : 0);
        world_.PlaceRun(runIds.data(), runPlaces.data(), runIds.size(), runOn.data(), runX.data(),
                        kRunHeight, runZ.data(), runRadius.data());
        for (int churn = 0; churn < 3; ++churn) {
            Destroy(live_[rng_() % live_.size()].id);
            Create();
        }
        if (snakes_) MoveSnakes();
    }

    void Create(VolumeDef def) {
        // Slots come back last freed first, each a generation on: the ids the world hands out
        // are that and nothing else, however it stores the volumes.
        VolumeId expected{uint32_t(generations_.size()), 1};
        if (!freeSlots_.empty()) {
            expected = {freeSlots_.back(), generations_[freeSlots_.back()]};
            freeSlots_.pop_back();
        } else {
            generations_.push_back(1);
        }
        const VolumeId id = world_.Create(def);
        EXPECT_EQ(id, expected);
        live_.push_back({id, def});
    }
    void Create() { Create(RandomDef()); }

    void Destroy(VolumeId id) {
        const auto it =
            std::find_if(live_.begin(), live_.end(), [&](const Volume& v) { return v.id == id; });
        world_.Destroy(id);
        if (it == live_.end()) return;  // destroyed before: the world ignores the stale id
        live_.erase(it);
        if (++generations_[id.index] == 0) generations_[id.index] = 1;
        freeSlots_.push_back(id.index);
    }

    /// Snakes as the game has them: a head, then parts made one by one at the tail, placed in
    /// one run front to back; they grow and shed their tails, die whole and are born again,
    /// while food comes and goes between their parts. Parts the churn destroyed stay in the
    /// run as stale ids, and now and then a part is handed over under a stale id.
    void MoveSnakes() {
        constexpr uint32_t kFirstBody = 100;
        snakes_->resize(6);
        snakePlaces_->resize(6);
        for (size_t b = 0; b < snakes_->size(); ++b) {
            std::vector<VolumeId>& snake = (*snakes_)[b];
            const uint32_t roll = rng_() % 100;
            if (roll < 3) {
                for (const VolumeId id : snake)
                    Destroy(id);
                snake.clear();
            } else if (roll < 30 && snake.size() > 1) {
                for (uint32_t n = 1 + rng_() % 4; n > 0 && snake.size() > 1; --n) {
                    Destroy(snake.back());
                    snake.pop_back();
                }
            }
            VolumeDef def = RandomDef();
            def.body = kFirstBody + uint32_t(b);
            if (snake.empty()) {
                def.listenMask = ~0u;
                Create(def);
                snake.push_back(live_.back().id);
            }
            for (uint32_t n = rng_() % 5; n > 0 && snake.size() < 40; --n) {
                const Volume* tail = Find(snake.back());
                def.x = (tail ? tail->def.x : def.x) + 0.3f;
                def.z = tail ? tail->def.z : def.z;
                // Now and then a listener among the parts, as a bot's sensor is.
                def.listenMask = rng_() % 8 == 0 ? ~0u : 0u;
                Create(def);
                snake.push_back(live_.back().id);
            }
            std::vector<VolumeId> ids = snake;
            std::vector<uint8_t> on;
            std::vector<float> x, z, radius;
            const float dx = 0.5f * unit_(rng_), dz = 0.5f * unit_(rng_);
            for (VolumeId& id : ids) {
                Volume* v = Find(id);
                // Stale: none, or an earlier id of the part's slot.
                const bool stale = rng_() % 50 == 0;
                if (stale) id = rng_() % 2 ? VolumeId{} : VolumeId{id.index, id.generation - 1};
                if (!v || stale) {
                    on.push_back(1);
                    x.push_back(0);
                    z.push_back(0);
                    radius.push_back(1);
                    continue;
                }
                v->def.x += dx;
                v->def.y = 0;
                v->def.z += dz;
                v->def.enabled = rng_() % 30 != 0;
                // A part that grows or shrinks, now and then far out of its chunk's bound.
                if (rng_() % 40 == 0) v->def.radius = rng_() % 4 == 0 ? 6.0f : 0.1f + unit_(rng_);
                on.push_back(v->def.enabled ? 1 : 0);
                x.push_back(v->def.x);
                z.push_back(v->def.z);
                radius.push_back(v->def.radius);
            }
            // The places kept from the last run, as a body keeps them: right for most parts,
            // wrong where the snake changed or a part's place went to another volume.
            std::vector<uint32_t>& places = (*snakePlaces_)[b];
            places.resize(ids.size());
            world_.PlaceRun(ids.data(), places.data(), ids.size(), on.data(), x.data(), 0.0f,
                            z.data(), radius.data());
        }
    }

    /// Many volumes in one step, as a new scene brings them: among the crowd, or (every second
    /// time) after every volume went, which lets the world start its grid afresh; every fourth
    /// time the new radii are twice or half the old, so that the edge changes at once too. A
    /// few of them are moved, switched off, or destroyed and made again (in the same place)
    /// before the step. The world places 256 new volumes or more together, so that a burst of
    /// 400 takes that way.
    void Burst(int turn) {
        world_.SetPlaceTogetherFrom(256);
        if (turn % 2 == 0) {
            while (!live_.empty())
                Destroy(live_.back().id);
            if (snakes_) snakes_->clear();
            if (snakePlaces_) snakePlaces_->clear();
            if (turn % 4 == 0) radiusScale_ = radiusScale_ == 1.0f ? 2.0f : 1.0f;
        }
        for (int i = 0; i < 400; ++i) {
            Create();
            const VolumeId id = live_.back().id;
            VolumeDef& def = live_.back().def;
            switch (rng_() % 16) {
                case 0:
                    def.x += 1.5f;
                    world_.SetPosition(id, def.x, def.y, def.z);
                    break;
                case 1:
                    def.enabled = false;
                    world_.SetEnabled(id, false);
                    break;
                case 2:
                    Destroy(id);
                    Create();
                    break;
            }
        }
    }

    void Reset() {
        world_ = TriggerWorld();
        radiusScale_ = 1.0f;
        live_.clear();
        generations_.assign(1, 0);
        freeSlots_.clear();
        if (snakes_) snakes_->clear();
        if (snakePlaces_) snakePlaces_->clear();
    }

    Volume* Find(VolumeId id) {
        const auto it =
            std::find_if(live_.begin(), live_.end(), [&](const Volume& v) { return v.id == id; });
        return it == live_.end() ? nullptr : &*it;
    }

    /// Steps the crowd and compares every step with the model; returns how many events of
    /// each phase (Begin, Stay, End) were reported.
    std::array<size_t, 3> RunAgainstModel(int steps) {
        for (int i = 0; i < 300; ++i)
            Create();
        std::map<Pair, bool> before;
        std::array<size_t, 3> phases{};
        for (int step = 0; step < steps; ++step) {
            // A burst first: the crowd's changes (and new snakes) then meet the new volumes
            // before the step, as the rest of a new scene's first frame does.
            if (bursts_ && step > 0 && step % 25 == 0) Burst(step / 25);
            if (step > 0) Mutate();
            // Pairs of destroyed volumes vanish from the model too: no End for them.
            std::erase_if(before, [&](const auto& entry) {
                const auto alive = [&](uint64_t packed) {
                    return std::any_of(live_.begin(), live_.end(),
                                       [&](const Volume& v) { return Packed(v.id) == packed; });
                };
                return !alive(entry.first.first) || !alive(entry.first.second);
            });
            const std::map<Pair, bool> now = Expected();
            std::vector<std::pair<Pair, ContactPhase>> expected, reported;
            for (const auto& [pair, _] : now) {
                expected.push_back(
                    {pair, before.count(pair) ? ContactPhase::Stay : ContactPhase::Begin});
            }
            for (const auto& [pair, _] : before) {
                if (!now.count(pair)) expected.push_back({pair, ContactPhase::End});
            }
            std::sort(expected.begin(), expected.end());

            if (swingCellSpan_ && step % 10 == 0) world_.SetCellSpan(step % 20 == 0 ? 4.0f : 16.0f);
            world_.Step();
            if (world_.Regridding()) ++regriddingSteps_;
            cellSizes_.insert(world_.CellSize());
            for (const ContactEvent& e : world_.Events()) {
                reported.push_back({{Packed(e.a), Packed(e.b)}, e.phase});
                ++phases[size_t(e.phase)];
            }
            EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end())) << "step " << step;
            EXPECT_EQ(reported, expected) << "step " << step;
            if (reported != expected) break;
            EXPECT_EQ(world_.TouchingCount(), now.size());
            EXPECT_EQ(world_.VolumeCount(), live_.size());
            before = now;
        }
        return phases;
    }

    std::mt19937 rng_{2024};
    std::uniform_real_distribution<float> unit_{-1.0f, 1.0f};
    std::uniform_real_distribution<float> place_{-20.0f, 20.0f};
    // Away from the origin, so cells of both signs and large float positions occur.
    const float centre_ = 3000.0f;
    /// Divides the share of volumes changed per step; 1 moves most of the crowd.
    uint32_t calm_ = 1;
    /// Moves every passive volume at every step, in runs.
    bool stream_ = false;
    /// Changes the cell edge every ten steps, so new grids are filled while the crowd lives.
    bool swingCellSpan_ = false;
    size_t regriddingSteps_ = 0;
    std::set<float> cellSizes_;
    /// Every volume listens to every other, so that crowded cells pair their listeners at once.
    bool allListen_ = false;
    /// Many volumes come at once every 25 steps (see Burst).
    bool bursts_ = false;
    float radiusScale_ = 1.0f;
    /// With allListen_: each volume one of a thousand bodies instead of few bodies shared.
    bool wideBodies_ = false;
    /// When set, the crowd also holds snakes (see MoveSnakes).
    std::optional<std::vector<std::vector<VolumeId>>> snakes_;
    std::optional<std::vector<std::vector<uint32_t>>> snakePlaces_;
    TriggerWorld world_;
    std::vector<Volume> live_;
    /// The slots as a plain free list hands them out.
    std::vector<uint32_t> generations_{0};
    std::vector<uint32_t> freeSlots_;
};

TEST_F(TriggerWorldReference, MatchesBruteForceOverManySteps) {
    const auto [begins, stays, ends] = RunAgainstModel(150);
    // The crowd must actually exercise every phase.
    EXPECT_GT(begins, 500u);
    EXPECT_GT(stays, 500u);
    EXPECT_GT(ends, 500u);
}

TEST_F(TriggerWorldReference, MatchesBruteForceWhileMostVolumesRest) {
    // A few changes a step among resting volumes: the world keeps what did not change.
    calm_ = 20;
    const auto [begins, stays, ends] = RunAgainstModel(150);
    EXPECT_GT(begins, 100u);
    EXPECT_GT(stays, 5000u);
    EXPECT_GT(ends, 100u);
}

TEST_F(TriggerWorldReference, MatchesBruteForceWhilePassiveRunsStreamPastRestingListeners) {
    // The listeners mostly rest, so they keep their pairs but for those with the passive
    // volumes that pass; in a second pass new grids fill in meanwhile.
    for (const bool swing : {false, true}) {
        SCOPED_TRACE(swing);
        calm_ = 20;
        stream_ = true;
        swingCellSpan_ = swing;
        world_.SetRegridBatch(37);
        world_.SetRegridDelay(3);
        const auto [begins, stays, ends] = RunAgainstModel(150);
        EXPECT_GT(begins, 500u);
        EXPECT_GT(stays, 2000u);
        EXPECT_GT(ends, 500u);
        Reset();
        cellSizes_.clear();
    }
}

TEST_F(TriggerWorldReference, MatchesBruteForceWhileNewGridsFillOverSeveralSteps) {
    // A few dozen slots a step, after a wait of three: each new edge takes about ten steps to
    // fill in, while the crowd moves, dies and is reborn in both grids, and the new grid
    // takes over the old one's pairs (or, with an oversized volume about, finds them afresh).
    for (const uint32_t calm : {1u, 20u}) {
        SCOPED_TRACE(calm);
        calm_ = calm;
        swingCellSpan_ = true;
        world_.SetRegridBatch(37);
        world_.SetRegridDelay(3);
        RunAgainstModel(150);
        EXPECT_GT(regriddingSteps_, 50u);
        EXPECT_GE(cellSizes_.size(), 3u);
        Reset();
        regriddingSteps_ = 0;
        cellSizes_.clear();
    }
}

TEST_F(TriggerWorldReference, MatchesBruteForceInACrowdThatAllListensToEachOther) {
    // Cells of listeners that all pair with each other find their pairs at once, when most
    // of them look (the busy passes), and one by one when few do (the calm ones). With few
    // bodies shared, most cells hold two parts of one body, whose pair must be dropped; with
    // a thousand, most hold none and their listeners take the cell's pairs as found.
    for (const auto& [calm, wide] : {std::pair{1u, false}, {20u, false}, {1u, true}, {20u, true}}) {
        SCOPED_TRACE(testing::Message() << calm << (wide ? " wide" : ""));
        calm_ = calm;
        wideBodies_ = wide;
        allListen_ = true;
        const auto [begins, stays, ends] = RunAgainstModel(150);
        EXPECT_GT(begins, 100u);
        EXPECT_GT(stays, 5000u);
        EXPECT_GT(ends, 100u);
        Reset();
    }
}

TEST_F(TriggerWorldReference, MatchesBruteForceWithSnakesAmongChurningFood) {
    // The snakes' parts lie side by side in the world's storage, out of the order of their
    // ids, which the events must not show; in a second pass the grid changes its edge.
    for (const bool swing : {false, true}) {
        SCOPED_TRACE(swing);
        snakes_.emplace();
        snakePlaces_.emplace();
        swingCellSpan_ = swing;
        world_.SetRegridBatch(37);
        world_.SetRegridDelay(3);
        const auto [begins, stays, ends] = RunAgainstModel(150);
        EXPECT_GT(begins, 500u);
        EXPECT_GT(stays, 500u);
        EXPECT_GT(ends, 500u);
        Reset();
    }
}

TEST_F(TriggerWorldReference, MatchesBruteForceWhenManyVolumesComeAtOnce) {
    // The world places hundreds of new volumes together: into a live grid, into one it starts
    // afresh, and into a new grid at another edge; among a busy crowd, a resting one (whose
    // listeners must look again where new volumes come into their cells) and snakes.
    struct Pass {
        uint32_t calm;
        bool snakes;
    };
    for (const Pass pass : {Pass{1, false}, Pass{20, false}, Pass{1, true}}) {
        SCOPED_TRACE(testing::Message() << pass.calm << (pass.snakes ? " snakes" : ""));
        calm_ = pass.calm;
        bursts_ = true;
        if (pass.snakes) {
            snakes_.emplace();
            snakePlaces_.emplace();
        }
        const auto [begins, stays, ends] = RunAgainstModel(150);
        EXPECT_GT(begins, 500u);
        EXPECT_GT(stays, 500u);
        EXPECT_GT(ends, 500u);
        EXPECT_GE(cellSizes_.size(), 2u);
        Reset();
        cellSizes_.clear();
    }
}

TEST(TriggerWorldResting, AChangeOnEitherSideOfARestingPairEndsIt) {
    // A listener (listening to category 1 only) and a passive volume, resting together.
    struct Case {
        const char* what;
        void (*change)(TriggerWorld&, VolumeId listener, VolumeId passive);
    };
    const Case cases[] = {
        {"passive moves away",
         [](TriggerWorld& w, VolumeId, VolumeId p) { w.SetPosition(p, 3, 0, 0); }},
        {"passive shrinks", [](TriggerWorld& w, VolumeId, VolumeId p) { w.SetRadius(p, 0); }},
        {"passive changes category",
         [](TriggerWorld& w, VolumeId, VolumeId p) { w.SetFilter(p, 2, 0); }},
        {"passive switches off",
         [](TriggerWorld& w, VolumeId, VolumeId p) { w.SetEnabled(p, false); }},
        {"listener stops listening",
         [](TriggerWorld& w, VolumeId l, VolumeId) { w.SetFilter(l, 1, 0); }},
        {"listener moves away",
         [](TriggerWorld& w, VolumeId l, VolumeId) { w.SetPosition(l, 0, 0, -3); }},
    };
    for (const Case& c : cases) {
        TriggerWorld world;
        VolumeDef listener = At(0, 0), passive = At(0.5f, 0);
        listener.listenMask = 1;
        passive.listenMask = 0;
        // The passive volume gets the lower index, and a stranger moves about nearby.
        const VolumeId p = world.Create(passive);
        const VolumeId l = world.Create(listener);
        const VolumeId stranger = world.Create(At(20, 0));
        world.Step();
        world.SetPosition(stranger, 19, 0, 0);
        EXPECT_EQ(PhasesOver(world, 2), (std::vector{ContactPhase::Stay, ContactPhase::Stay}))
            << c.what;
        c.change(world, l, p);
        world.SetPosition(stranger, 20, 0, 0);
        EXPECT_EQ(PhasesOver(world, 2), std::vector{ContactPhase::End}) << c.what;
    }
}

TEST(TriggerWorldResting, ARestingPairStaysWhileOthersPassThrough) {
    TriggerWorld world;
    VolumeDef food = At(0, 0), segment = At(0.4f, 0.3f);
    segment.listenMask = 0;
    world.Create(food);
    world.Create(segment);
    VolumeDef head = At(-3, 0, 0.6f);
    head.listenMask = 0;
    const VolumeId passer = world.Create(head);
    world.Step();
    std::vector<ContactPhase> phases;
    for (int step = 0; step <= 60; ++step) {
        world.SetPosition(passer, -3.0f + 0.1f * float(step), 0, 0);
        world.Step();
        ASSERT_GE(world.TouchingCount(), 1u) << "step " << step;
        for (const ContactEvent& e : world.Events())
            if (e.phase != ContactPhase::Stay) phases.push_back(e.phase);
    }
    // The passer meets the food on its way (a passive pair with the segment is not reported).
    EXPECT_EQ(phases, (std::vector{ContactPhase::Begin, ContactPhase::End}));
}

}  // namespace
}  // namespace platform
