// The body follows the head: one pass from the head towards the tail, once per frame, for
// several snakes side by side.
#include "snake/ChainStep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/math/MathUtil.h"
#include "platform/scene/Engine.h"
#include "snake/HeadingTurn.h"
#include "snake/Piece.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace game {

using platform::Placement;
using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

// How many links ahead of the one being stepped a chain asks for a segment's placement.
constexpr size_t kPrefetchLinks = 8;
// The most chains stepped side by side on their transforms, and on their bodies.
constexpr size_t kMaxGroup = 4;
constexpr size_t kMaxBodies = 16;

// What every link of one chain uses in this frame.
struct Chain {
    const Snake::Link* begin;
    const Snake::Link* end;
    const Transform* root;
    const Transform* head;  // its placement comes from the inputs, not the live transform
    const ChainInputs* inputs;
    float follow;
    float scale;
    float reach;      // how far behind the segment in front a segment aims, world units
    float turn;       // unclamped, as Lerp takes it
    float planeTurn;  // clamped to [0, 1]
    bool rootIsPlain;
};

// Where the walk of one chain stands: the next link, and the placement just given to the link
// stepped last on the plane, kept for the one behind it instead of being read back.
struct Walk {
    const Snake::Link* link;
    const Transform* ahead;
    float aheadX, aheadZ, aheadReachX, aheadReachZ;
};

bool IsTurnAboutUp(const Quaternion& q) {
    return q.x == 0 && q.z == 0;
}

// The forward axis of a turn about +Y, (sin θ, 0, cos θ) from the half-angle components.
Vector3 ForwardOfTurn(const Quaternion& q) {
    return {2 * q.w * q.y, 0, 1 - 2 * q.y * q.y};
}

// A segment's placement (local position, rotation and scale, then the parent: 48 bytes) can
// straddle two cache lines; ask for both. A hint only: nothing is read.
void PrefetchPlacement(const Transform& t) {
    const char* placement = reinterpret_cast<const char*>(&t.LocalPosition());
    __builtin_prefetch(placement, 1);
    __builtin_prefetch(placement + 47, 1);
}

// Vector3's == allows 1e-5; the scale must be exactly the snake's.
[[gnu::always_inline]] inline void KeepScale(Transform& t, float s) {
    const Vector3& scale = t.LocalScale();
    if (scale.x != s || scale.y != s || scale.z != s) t.SetLocalScale({s, s, s});
}

// ---- The rule of one link, on plain values: every walk below (on the segments' transforms or
// on a body's placements, one chain or several side by side) gives the same results bit for bit.

// A link's step on the play plane.
struct PlaneMove {
    Vector3 moved;
    /// False for a segment already where it aims: it keeps its heading.
    bool turned = false;
    HeadingTurn step;
};

// The plane rule: a segment at `position` with heading `rotation` moves the share `follow` of
// the way to its aim, `reach` behind its reference at (refX, refZ) along the reference's
// heading (reachX, reachZ = the heading's forward axis times `reach`), keeping its height, and
// turns the share `planeTurn` towards the aim. False, `out` untouched, where the general rule
// must do it: a height that is not a number, or a heading that is not a turn about +Y.
[[gnu::always_inline]] inline bool PlaneRule(const Vector3& position, const Quaternion& rotation,
                                             float refX, float refZ, float reachX, float reachZ,
                                             float follow, float planeTurn, float reach,
                                             PlaneMove& out) {
    if (!std::isfinite(position.y)) return false;
    const float levelX = refX - reachX;
    const float levelZ = refZ - reachZ;
    const float movedX = position.x + (levelX - position.x) * follow;
    const float movedZ = position.z + (levelZ - position.z) * follow;
    const Vector3 moved{movedX, position.y, movedZ};
    const Vector3 dir{levelX - movedX, 0, levelZ - movedZ};
    if (dir == Vector3::Zero()) {
        out.moved = moved;
        out.turned = false;
        return true;
    }
    HeadingTurn step;
    if (!IsTurnAboutUp(rotation) || !StepHeading(rotation, dir.x, dir.z, planeTurn, reach, step))
        return false;
    out.moved = moved;
    out.turned = true;
    out.step = step;
    return true;
}

// A link's step by the general rule.
struct GeneralMove {
    Vector3 moved;
    /// False for a segment already where it aims: it keeps its heading.
    bool turned = false;
    Quaternion rotation;
};

// The general rule, for any placement: the segment aims `reach` behind its reference along the
// reference's forward axis at its own height, moves the share `follow` of the way and blends
// its heading by `turn` (unclamped, as Lerp takes it) towards the direction left to go.
inline GeneralMove GeneralRule(const Vector3& position, const Quaternion& rotation,
                               const Vector3& refPosition, const Quaternion& refRotation,
                               float follow, float reach, float turn) {
    const Vector3 target = refPosition - refRotation * Vector3::Forward() * reach;
    const Vector3 level{target.x, position.y, target.z};
    GeneralMove out;
    out.moved = position + (level - position) * follow;
    const Vector3 dir = level - out.moved;
    if (dir == Vector3::Zero()) return out;
    out.turned = true;
    out.rotation = platform::Lerp(rotation, Quaternion::LookRotation(dir), turn);
    return out;
}

// While a link and the one it follows are children of a plain root and its turn is one about
// +Y: local values only, and the plane turn. False, with nothing touched, for a link that
// needs the general operations.
[[gnu::always_inline]] inline bool StepOnPlane(const Chain& c, Walk& w) {
    const Snake::Link& link = *w.link;
    Transform& segment = *link.transform;
    const Transform* reference = link.reference;
    if (segment.Parent() != c.root) return false;
    float refX = w.aheadX, refZ = w.aheadZ, reachX = w.aheadReachX, reachZ = w.aheadReachZ;
    if (reference != w.ahead) {
        if (reference->Parent() != c.root) return false;
        const bool isHead = reference == c.head;
        const Quaternion& q = isHead ? c.inputs->headLocalRotation : reference->LocalRotation();
        const Vector3& p = isHead ? c.inputs->headLocalPosition : reference->LocalPosition();
        const Vector3 forward = IsTurnAboutUp(q) ? ForwardOfTurn(q) : q * Vector3::Forward();
        refX = p.x;
        refZ = p.z;
        reachX = forward.x * c.reach;
        reachZ = forward.z * c.reach;
    }
    PlaneMove move;
    if (!PlaneRule(segment.LocalPosition(), segment.LocalRotation(), refX, refZ, reachX, reachZ,
                   c.follow, c.planeTurn, c.reach, move))
        return false;
    KeepScale(segment, c.scale);
    segment.SetLocalPosition(move.moved);
    if (!move.turned) {
        w.ahead = nullptr;
        return true;
    }
    segment.SetLocalRotation(move.step.rotation);
    w.ahead = &segment;
    w.aheadX = move.moved.x;
    w.aheadZ = move.moved.z;
    w.aheadReachX = move.step.forwardReach.x;
    w.aheadReachZ = move.step.forwardReach.z;
    return true;
}

// A link the plane step left alone, with the general operations: on local values while the
// root is plain and both transforms are its children, else on world values.
[[gnu::noinline]] void StepGeneral(const Chain& c, const Snake::Link& link) {
    Transform& segment = *link.transform;
    const Transform* reference = link.reference;
    const ChainInputs& in = *c.inputs;
    KeepScale(segment, c.scale);
    const bool local = c.rootIsPlain && segment.Parent() == c.root && reference->Parent() == c.root;
    const bool isHead = reference == c.head;
    const Quaternion refRotation =
        isHead ? (local ? in.headLocalRotation : in.headRotation)
               : (local ? reference->LocalRotation() : reference->Rotation());
    const Vector3 refPosition = isHead
                                    ? (local ? in.headLocalPosition : in.headPosition)
                                    : (local ? reference->LocalPosition() : reference->Position());
    const GeneralMove move = GeneralRule(local ? segment.LocalPosition() : segment.Position(),
                                         local ? segment.LocalRotation() : segment.Rotation(),
                                         refPosition, refRotation, c.follow, c.reach, c.turn);
    if (local)
        segment.SetLocalPosition(move.moved);
    else
        segment.SetPosition(move.moved);
    if (!move.turned) return;
    if (local)
        segment.SetLocalRotation(move.rotation);
    else
        segment.SetRotation(move.rotation);
}

// Segments are scattered over memory; ask for one some links ahead while this one is
// stepped, so the walk does not wait for every load.
inline void PrefetchAhead(const Chain& c, const Walk& w) {
    if (kPrefetchLinks < size_t(c.end - w.link))
        PrefetchPlacement(*w.link[kPrefetchLinks].transform);
}
inline void Advance(Walk& w) {
    ++w.link;
}

// Steps K chains side by side, one link of each in turn, for up to `count` links of each (every
// one has at least that many left), as long as they stay on the plane. Returns the lane whose
// link needs the general operations (untouched), or K. The walks are kept in locals meanwhile:
// each link waits for the one in front, and a round trip through memory would lengthen that.
// For either storage: a chain on its segments' transforms (Chain, Walk) or a body's placements
// (Body, BodyWalk).
template <size_t K, typename C, typename W>
size_t StepSideBySide(const C* chains, W* walks, size_t count) {
    // Copies the compiler can tell no segment's transform aliases.
    C cs[K];
    W w[K];
#pragma GCC unroll 8
    for (size_t j = 0; j < K; ++j) {
        cs[j] = chains[j];
        w[j] = walks[j];
    }
    const size_t stalled = [&] {
        for (size_t n = 0; n < count; ++n) {
#pragma GCC unroll 8
            for (size_t j = 0; j < K; ++j) {
                PrefetchAhead(cs[j], w[j]);
                if (!StepOnPlane(cs[j], w[j])) return j;
                Advance(w[j]);
            }
        }
        return K;
    }();
#pragma GCC unroll 8
    for (size_t j = 0; j < K; ++j)
        walks[j] = w[j];
    return stalled;
}

// ---- The same walk on a body's placements, for a chain whose every segment is in its slot of
// the snake's body and follows the one in front (the first the head), all children of a plain
// root: the segments' transforms are not loaded at all. Each link takes the path the walk on
// the transforms would take, with the same operations, so the results are bit for bit its own.

// What every link of one body uses in this frame. The body is on the plane (every pose with
// its height is the whole position and turn of its segment) when the walk starts; a segment
// the general rule takes off it is behind the walk from then on, and read whole as the one in
// front of the next.
struct Body {
    platform::PlanePose* begin;
    platform::PlanePose* end;
    platform::TransformRun* run;
    const ChainInputs* inputs;
    float follow;
    float scale;
    float reach;
    float turn;
    float planeTurn;
};

// Where the walk of one body stands: the next pose, and (while `ahead`) the placement just
// given to the one in front of it on the plane, kept instead of being read back.
struct BodyWalk {
    platform::PlanePose* at;
    bool ahead;
    float aheadX, aheadZ, aheadReachX, aheadReachZ;
};

// Where the segment behind one at `p` turned by `q` aims from, as the walk on the transforms
// reads it from the transform in front.
inline void AimBehind(const Vector3& p, const Quaternion& q, float reach, BodyWalk& w) {
    const Vector3 forward = IsTurnAboutUp(q) ? ForwardOfTurn(q) : q * Vector3::Forward();
    w.ahead = true;
    w.aheadX = p.x;
    w.aheadZ = p.z;
    w.aheadReachX = forward.x * reach;
    w.aheadReachZ = forward.z * reach;
}

// StepOnPlane on a body's pose. The scale was kept for the whole body before the walk; the
// height plays no part in the plane rule but its test, which every segment on the plane passes.
// A segment at rest keeps its turn, one about +Y: the one behind aims from it as read back.
[[gnu::always_inline]] inline bool StepOnPlane(const Body& c, BodyWalk& w) {
    platform::PlanePose& segment = *w.at;
    if (!w.ahead) {
        // Behind a segment the general rule took, which is read whole.
        const Placement front = c.run->Get(size_t(w.at - c.begin) - 1);
        AimBehind(front.position, front.rotation, c.reach, w);
    }
    PlaneMove move;
    if (!PlaneRule({segment.x, 0, segment.z}, {0, segment.turnY, 0, segment.turnW}, w.aheadX,
                   w.aheadZ, w.aheadReachX, w.aheadReachZ, c.follow, c.planeTurn, c.reach, move))
        return false;
    segment.x = move.moved.x;
    segment.z = move.moved.z;
    if (!move.turned) {
        AimBehind({segment.x, 0, segment.z}, {0, segment.turnY, 0, segment.turnW}, c.reach, w);
        return true;
    }
    segment.turnY = move.step.rotation.y;
    segment.turnW = move.step.rotation.w;
    w.aheadX = move.moved.x;
    w.aheadZ = move.moved.z;
    w.aheadReachX = move.step.forwardReach.x;
    w.aheadReachZ = move.step.forwardReach.z;
    return true;
}

// StepGeneral on a body's segment, read and written whole: always on local values, as the
// root is plain and every segment its child.
[[gnu::noinline]] void StepGeneral(const Body& c, platform::PlanePose* at) {
    const size_t i = size_t(at - c.begin);
    Placement segment = c.run->Get(i);
    const ChainInputs& in = *c.inputs;
    const bool isHead = i == 0;
    const Placement front = isHead ? Placement{} : c.run->Get(i - 1);
    const Quaternion refRotation = isHead ? in.headLocalRotation : front.rotation;
    const Vector3 refPosition = isHead ? in.headLocalPosition : front.position;
    const GeneralMove move = GeneralRule(segment.position, segment.rotation, refPosition,
                                         refRotation, c.follow, c.reach, c.turn);
    segment.position = move.moved;
    if (move.turned) segment.rotation = move.rotation;
    c.run->Set(i, segment);
}

// A body's poses lie in order: the walk asks for them ahead itself.
inline void PrefetchAhead(const Body&, const BodyWalk&) {}
inline void Advance(BodyWalk& w) {
    ++w.at;
}

#if defined(__SSE2__)
// ---- The plane rule in the lanes of the vector unit: one walk over four chains at once per
// quad, Q quads side by side, for either storage (the segments' transforms, or the bodies'
// placements). The same operations in the same order as PlaneRule, so each lane's result is
// bit for bit the scalar one, but the chains share one wait per link. A round in which some
// lane's link is not the plain case (a chain's first link, a link off the plane or that does
// not follow the one just stepped, a segment at rest, a heading that is not a number) is
// stepped by the scalar walk instead, which also reports a stalled lane.
//
// A storage reads and writes the links of four chains at once (chains `c`, walks `w`, one
// quad of lanes):
//   Load(c, w, quad)  reads each lane's link into `quad` (at least the local position's x and
//                     z, and the turn's y and w): true where the link is the plain case in
//                     every lane as far as the storage can tell. Asks for links some way
//                     ahead, as a hint.
//   Store(c, w, quad, x, z, ry, rw)  gives each lane's segment the moved position (x, z) and the
//                     turn (0, ry, 0, rw), keeps its scale the snake's, and moves the walk on.
// The walks keep the last placement on the plane in aheadX, aheadZ, aheadReachX, aheadReachZ.

// On the segments' transforms, lane by lane.
struct TransformLanes {
    using Chain = game::Chain;
    using Walk = game::Walk;
    struct Quad {
        __m128 px, pz, cy, cw;
    };
    static bool Ready(const Walk*) { return true; }
    // Each link is checked as it is loaded, and each walk moved on as it is stored: `d` is 0.
    [[gnu::always_inline]] static bool Load(const Chain* c, const Walk* w, size_t, Quad& quad) {
        bool plain = true;
        alignas(16) float px[4], pz[4], cy[4], cw[4];
#pragma GCC unroll 4
        for (size_t k = 0; k < 4; ++k) {
            if (kPrefetchLinks < size_t(c[k].end - w[k].link))
                PrefetchPlacement(*w[k].link[kPrefetchLinks].transform);
            const Transform& segment = *w[k].link->transform;
            const Vector3& position = segment.LocalPosition();
            const Quaternion& rotation = segment.LocalRotation();
            plain &= segment.Parent() == c[k].root && w[k].link->reference == w[k].ahead &&
                     std::isfinite(position.y) && IsTurnAboutUp(rotation);
            px[k] = position.x;
            pz[k] = position.z;
            cy[k] = rotation.y;
            cw[k] = rotation.w;
        }
        quad = {_mm_load_ps(px), _mm_load_ps(pz), _mm_load_ps(cy), _mm_load_ps(cw)};
        return plain;
    }
    [[gnu::always_inline]] static void Store(const Chain* c, Walk* w, size_t, const Quad&, __m128 x,
                                             __m128 z, __m128 ry, __m128 rw) {
        alignas(16) float mx[4], mz[4], my[4], mw[4];
        _mm_store_ps(mx, x);
        _mm_store_ps(mz, z);
        _mm_store_ps(my, ry);
        _mm_store_ps(mw, rw);
#pragma GCC unroll 4
        for (size_t k = 0; k < 4; ++k) {
            Transform& segment = *w[k].link->transform;
            const float y = segment.LocalPosition().y;
            KeepScale(segment, c[k].scale);
            segment.SetLocalPosition({mx[k], y, mz[k]});
            segment.SetLocalRotation({0, my[k], 0, mw[k]});
            w[k].ahead = &segment;
            ++w[k].link;
        }
    }
    static constexpr bool kMovesOn = true;
    static void CatchUp(Walk*, size_t) {}
};

// Bodies are short (a kilobyte or two each) and apart from each other: the core's own
// prefetch barely gets going on one before it ends, so each walk asks for its poses some links
// ahead. An address past the end of the body is only a hint, never read.
constexpr uintptr_t kPoseBytesAhead = 32 * sizeof(platform::PlanePose);

static_assert(sizeof(platform::PlanePose) == 4 * sizeof(float) &&
              alignof(platform::PlanePose) == 16);

// On bodies, a quad's four poses at once: one load each, turned into lanes (x, z, the turn's y
// and w), and back for the stores. Two quads at once: the lanes read and write their poses in
// order, so the memory they wait for is the next few bytes of each body, and what is left to
// wait for is each link's turn; two quads keep the core busy through it. The heights, the
// turns' other halves and the scales are not touched: the body is on the plane, and its scale
// was kept before the walk.
struct BodyLanes {
    using Chain = Body;
    using Walk = BodyWalk;
    struct Quad {
        __m128 px, pz, cy, cw;
    };
    // Every lane's walk aims from the pose in front: the vector walk keeps it so, and the
    // scalar one (at a body's start, behind a segment at rest) too, but behind a segment the
    // general rule took.
    static bool Ready(const Walk* w) {
        bool ready = true;
        for (size_t k = 0; k < 4; ++k)
            ready &= w[k].ahead;
        return ready;
    }
    // The walks stand `d` links behind where the lanes are, and are caught up at the end.
    [[gnu::always_inline]] static bool Load(const Chain*, const Walk* w, size_t d, Quad& quad) {
        __m128 a[4];
        // One hint for each cache line of four poses.
        const bool hint = (d & 3) == 0;
#pragma GCC unroll 4
        for (size_t k = 0; k < 4; ++k) {
            const platform::PlanePose* at = w[k].at + d;
            if (hint)
                __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(at) +
                                                                 kPoseBytesAhead),
                                   1);
            a[k] = _mm_load_ps(&at->x);
        }
        _MM_TRANSPOSE4_PS(a[0], a[1], a[2], a[3]);
        quad = {a[0], a[1], a[2], a[3]};
        return true;
    }
    [[gnu::always_inline]] static void Store(const Chain*, Walk* w, size_t d, const Quad&, __m128 x,
                                             __m128 z, __m128 ry, __m128 rw) {
        _MM_TRANSPOSE4_PS(x, z, ry, rw);
        _mm_store_ps(&w[0].at[d].x, x);
        _mm_store_ps(&w[1].at[d].x, z);
        _mm_store_ps(&w[2].at[d].x, ry);
        _mm_store_ps(&w[3].at[d].x, rw);
    }
    static constexpr bool kMovesOn = false;
    static void CatchUp(Walk* w, size_t d) {
        for (size_t k = 0; k < 4; ++k)
            w[k].at += d;
    }
};

template <class Lanes, size_t Q>
size_t StepQuads(const typename Lanes::Chain* chains, typename Lanes::Walk* walks, size_t count) {
    constexpr size_t L = 4 * Q;
    // Copies the compiler can tell no segment aliases.
    typename Lanes::Chain cs[L];
    typename Lanes::Walk w[L];
    for (size_t j = 0; j < L; ++j) {
        cs[j] = chains[j];
        w[j] = walks[j];
    }
    const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f), zero = _mm_setzero_ps();
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const __m128 atRest = _mm_set1_ps(1e-10f);  // Vector3's == against zero
    __m128 follow[Q], turn[Q], reach[Q], keep[Q];
    __m128 aheadX[Q], aheadZ[Q], reachX[Q], reachZ[Q];
#define LANES(field) _mm_setr_ps(cs[b].field, cs[b + 1].field, cs[b + 2].field, cs[b + 3].field)
    for (size_t q = 0, b = 0; q < Q; ++q, b += 4) {
        follow[q] = LANES(follow);
        turn[q] = LANES(planeTurn);
        reach[q] = LANES(reach);
        keep[q] = _mm_sub_ps(one, turn[q]);
    }
#undef LANES
    auto saveAhead = [&] {
        for (size_t q = 0; q < Q; ++q) {
            alignas(16) float ax[4], az[4], rx[4], rz[4];
            _mm_store_ps(ax, aheadX[q]);
            _mm_store_ps(az, aheadZ[q]);
            _mm_store_ps(rx, reachX[q]);
            _mm_store_ps(rz, reachZ[q]);
            for (size_t k = 0; k < 4; ++k) {
                typename Lanes::Walk& lane = w[4 * q + k];
                lane.aheadX = ax[k];
                lane.aheadZ = az[k];
                lane.aheadReachX = rx[k];
                lane.aheadReachZ = rz[k];
            }
        }
    };
#define LANES(field) _mm_setr_ps(w[b].field, w[b + 1].field, w[b + 2].field, w[b + 3].field)
    auto loadAhead = [&] {
        for (size_t q = 0, b = 0; q < Q; ++q, b += 4) {
            aheadX[q] = LANES(aheadX);
            aheadZ[q] = LANES(aheadZ);
            reachX[q] = LANES(aheadReachX);
            reachZ[q] = LANES(aheadReachZ);
        }
    };
#undef LANES
    loadAhead();
    auto ready = [&] {
        bool all = true;
        for (size_t q = 0; q < Q; ++q)
            all &= Lanes::Ready(w + 4 * q);
        return all;
    };
    // Links the lanes stand ahead of the walks (for a storage that does not move them on
    // itself).
    size_t d = 0;
    auto catchUp = [&] {
        for (size_t q = 0; q < Q; ++q)
            Lanes::CatchUp(w + 4 * q, d);
        d = 0;
    };
    const size_t stalled = [&] {
        bool plain = ready();
        for (size_t n = 0; n < count; ++n) {
            typename Lanes::Quad quad[Q];
            __m128 movedX[Q], movedZ[Q], dirX[Q], dirZ[Q], lengthSq[Q];
            int rest = 0;
#pragma GCC unroll 4
            for (size_t q = 0; q < Q; ++q) {
                plain &= Lanes::Load(cs + 4 * q, w + 4 * q, d, quad[q]);
                const __m128 px = quad[q].px, pz = quad[q].pz;
                const __m128 levelX = _mm_sub_ps(aheadX[q], reachX[q]);
                const __m128 levelZ = _mm_sub_ps(aheadZ[q], reachZ[q]);
                movedX[q] = _mm_add_ps(px, _mm_mul_ps(_mm_sub_ps(levelX, px), follow[q]));
                movedZ[q] = _mm_add_ps(pz, _mm_mul_ps(_mm_sub_ps(levelZ, pz), follow[q]));
                dirX[q] = _mm_sub_ps(levelX, movedX[q]);
                dirZ[q] = _mm_sub_ps(levelZ, movedZ[q]);
                lengthSq[q] =
                    _mm_add_ps(_mm_mul_ps(dirX[q], dirX[q]), _mm_mul_ps(dirZ[q], dirZ[q]));
                rest |= _mm_movemask_ps(_mm_cmpge_ps(lengthSq[q], atRest)) ^ 0xF;
            }
            // At rest, or not a number: the scalar walk has a case for each.
            if (!plain || rest != 0) {
                catchUp();
                saveAhead();
                const size_t j = StepSideBySide<L>(cs, w, 1);
                if (j < L) return j;
                loadAhead();
                plain = ready();
                continue;
            }
#pragma GCC unroll 4
            for (size_t q = 0; q < Q; ++q) {
                const __m128 cy = quad[q].cy, cw = quad[q].cw;
                const __m128 length = _mm_sqrt_ps(lengthSq[q]);
                const __m128 wide = _mm_add_ps(length, _mm_andnot_ps(signBit, dirZ[q]));
                const __m128 ahead = _mm_cmpge_ps(dirZ[q], zero);
                const __m128 targetY =
                    _mm_or_ps(_mm_and_ps(ahead, dirX[q]), _mm_andnot_ps(ahead, wide));
                const __m128 targetW =
                    _mm_or_ps(_mm_and_ps(ahead, wide), _mm_andnot_ps(ahead, dirX[q]));
                const __m128 targetLength =
                    _mm_sqrt_ps(_mm_mul_ps(_mm_add_ps(length, length), wide));
                const __m128 keepY = _mm_mul_ps(keep[q], cy);
                const __m128 keepW = _mm_mul_ps(keep[q], cw);
                const __m128 away = _mm_cmplt_ps(
                    _mm_add_ps(_mm_mul_ps(cy, targetY), _mm_mul_ps(cw, targetW)), zero);
                const __m128 toward = _mm_xor_ps(turn[q], _mm_and_ps(away, signBit));
                const __m128 y =
                    _mm_add_ps(_mm_mul_ps(keepY, targetLength), _mm_mul_ps(toward, targetY));
                const __m128 wq =
                    _mm_add_ps(_mm_mul_ps(keepW, targetLength), _mm_mul_ps(toward, targetW));
                const __m128 inverseSq =
                    _mm_div_ps(one, _mm_add_ps(_mm_mul_ps(y, y), _mm_mul_ps(wq, wq)));
                const __m128 inverse = _mm_sqrt_ps(inverseSq);
                reachX[q] =
                    _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(two, y), wq), reach[q]), inverseSq);
                reachZ[q] = _mm_mul_ps(
                    _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(wq, wq), _mm_mul_ps(y, y)), reach[q]),
                    inverseSq);
                aheadX[q] = movedX[q];
                aheadZ[q] = movedZ[q];
                Lanes::Store(cs + 4 * q, w + 4 * q, d, quad[q], movedX[q], movedZ[q],
                             _mm_mul_ps(y, inverse), _mm_mul_ps(wq, inverse));
            }
            if (!Lanes::kMovesOn) ++d;
        }
        catchUp();
        saveAhead();
        return L;
    }();
    for (size_t j = 0; j < L; ++j)
        walks[j] = w[j];
    return stalled;
}
#endif

template <size_t... K>
size_t StepSideBySide(size_t lanes, const Body* chains, BodyWalk* walks, size_t count,
                      [[maybe_unused]] std::index_sequence<K...> all) {
    size_t stalled = 0;
#if defined(__SSE2__)
    // Four quads keep the core busy through each link's wait better than two (a fifth of the
    // body step at 100x); lanes past the last full quad go beside them on the scalar walk.
    if (lanes == 4) return StepQuads<BodyLanes, 1>(chains, walks, count);
    if (lanes == 8) return StepQuads<BodyLanes, 2>(chains, walks, count);
    if (lanes == 12) return StepQuads<BodyLanes, 3>(chains, walks, count);
    if (lanes == 16) return StepQuads<BodyLanes, 4>(chains, walks, count);
    if (lanes > 4) {
        const size_t quads = lanes & ~size_t(3);
        stalled = StepSideBySide(quads, chains, walks, count, all);
        if (stalled < quads) return stalled;
        const size_t rest = lanes - quads;
        stalled = StepSideBySide(rest, chains + quads, walks + quads, count, all);
        return stalled < rest ? quads + stalled : lanes;
    }
#endif
    ((lanes == K + 1 ? void(stalled = StepSideBySide<K + 1>(chains, walks, count)) : void()), ...);
    return stalled;
}

void StepBodies(std::span<const Body> bodies, size_t group) {
    std::array<Body, kMaxBodies> lanes;
    std::array<BodyWalk, kMaxBodies> walks;
    size_t next = 0, live = 0;
    auto refill = [&](size_t j) {
        if (next == bodies.size()) return false;
        lanes[j] = bodies[next++];
        walks[j] = {lanes[j].begin, false, 0, 0, 0, 0};
        // The first segment follows the head as it stood.
        const ChainInputs& in = *lanes[j].inputs;
        AimBehind(in.headLocalPosition, in.headLocalRotation, lanes[j].reach, walks[j]);
        return true;
    };
    while (live < group && refill(live))
        ++live;
    while (live > 0) {
        size_t count = ~size_t(0);
        for (size_t j = 0; j < live; ++j)
            count = std::min(count, size_t(lanes[j].end - walks[j].at));
        const size_t stalled = StepSideBySide(live, lanes.data(), walks.data(), count,
                                              std::make_index_sequence<kMaxBodies>());
        if (stalled < live) {
            BodyWalk& w = walks[stalled];
            StepGeneral(lanes[stalled], w.at++);
            w.ahead = false;
        }
        for (size_t j = 0; j < live;) {
            if (walks[j].at != lanes[j].end || refill(j)) {
                ++j;
                continue;
            }
            --live;
            lanes[j] = lanes[live];
            walks[j] = walks[live];
        }
    }
}

template <size_t... K>
size_t StepSideBySide(size_t lanes, const Chain* chains, Walk* walks, size_t count,
                      std::index_sequence<K...>) {
    size_t stalled = 0;
#if defined(__SSE2__)
    if (lanes == 4) return StepQuads<TransformLanes, 1>(chains, walks, count);
#endif
    ((lanes == K + 1 ? void(stalled = StepSideBySide<K + 1>(chains, walks, count)) : void()), ...);
    return stalled;
}

enum class Path { None, Transforms, Body };

// Path::None when nothing of the chain is left for the lanes: its snake or head is no longer
// live, it has no links, or its root is not plain (then it is stepped here, link by link with
// the general operations). Path::Body when it is stepped on the snake's body alone (`b`),
// Path::Transforms when on the segments' transforms (`c`).
Path Start(const ChainInputs& inputs, Chain& c, Body& b) {
    if (!inputs.snakeObject->IsLive() || !inputs.headObject->IsLive()) return Path::None;
    Snake& snake = *inputs.snake;
    const Snake::Link* links = inputs.links;
    size_t count = inputs.linkCount;
    if (inputs.losses != inputs.snakeObject->DescendantLosses() ||
        inputs.pieceCount != snake.pieces.size()) {
        const std::vector<Snake::Link>& now = snake.Links();
        links = now.data();
        count = now.size();
    }
    if (count == 0) return Path::None;
    if (inputs.rootIsPlain && links[0].reference == inputs.head &&
        snake.StepsOnBody(links, count) && snake.Body().OnPlane()) {
        platform::TransformRun& body = snake.Body();
        // Every segment takes the snake's scale, whatever its walk does.
        body.KeepScale(inputs.scale);
        b = {body.Poses(),
             body.Poses() + count,
             &body,
             &inputs,
             inputs.follow,
             inputs.scale,
             0.2f * inputs.scale,
             inputs.turn,
             platform::Clamp01(inputs.turn)};
        return Path::Body;
    }
    c = {links,
         links + count,
         inputs.root,
         inputs.head,
         &inputs,
         inputs.follow,
         inputs.scale,
         0.2f * inputs.scale,
         inputs.turn,
         platform::Clamp01(inputs.turn),
         inputs.rootIsPlain};
    if (c.rootIsPlain) return Path::Transforms;
    for (const Snake::Link* link = links; link != links + count; ++link)
        StepGeneral(c, *link);
    return Path::None;
}

}  // namespace

float FollowFactor(float deltaTime) {
    return platform::Lerp(0.3f, 0.95f, 10.0f * deltaTime);
}

ChainInputs TakeChainInputs(SnakeHead& head, Snake& snake, float deltaTime) {
    const Transform& t = head.transform();
    const std::vector<Snake::Link>& links = snake.Links();
    ChainInputs in;
    in.snake = &snake;
    in.snakeObject = &snake.gameObject();
    in.headObject = &head.gameObject();
    in.head = &t;
    const Transform& root = snake.transform();
    in.root = &root;
    // Head and segments are children of the root; while the root is neither turned nor
    // scaled (always, in play), the chain can be stepped on local values without world
    // conversions.
    in.rootIsPlain = root.Parent() == nullptr && root.LocalScale() == Vector3::One() &&
                     root.LocalRotation().x == 0 && root.LocalRotation().y == 0 &&
                     root.LocalRotation().z == 0;
    in.links = links.data();
    in.linkCount = links.size();
    in.losses = snake.gameObject().DescendantLosses();
    in.pieceCount = snake.pieces.size();
    in.headLocalPosition = t.LocalPosition();
    in.headLocalRotation = t.LocalRotation();
    in.headPosition = t.Position();
    in.headRotation = t.Rotation();
    in.follow = head.MOVlerpTime;
    in.scale = snake.referenceScale;
    in.turn = snake.rotatingSpeed * deltaTime * 10.0f * snake.rotatingSpeed;
    return in;
}

void StepChains(std::span<const ChainInputs> chains, size_t group) {
    group = std::clamp<size_t>(group, 1, kMaxBodies);
    const size_t bodyGroup = group;
    group = std::min(group, kMaxGroup);
    std::array<Chain, kMaxGroup> lanes;
    std::array<Walk, kMaxGroup> walks;
    // What deciding whether a chain is still live and current reads, asked for at once for
    // every chain: the snakes were last touched at their ticks.
    for (const ChainInputs& inputs : chains) {
        __builtin_prefetch(inputs.snakeObject);
        __builtin_prefetch(inputs.headObject);
        __builtin_prefetch(&inputs.snake->pieces);
    }
    // The chains that step on their snakes' bodies go together, after the others.
    static thread_local std::vector<Body> bodies;
    bodies.clear();
    size_t next = 0, live = 0;
    // Gives lane j the next chain that has links to step on its transforms.
    auto refill = [&](size_t j) {
        while (next < chains.size()) {
            Body body;
            switch (Start(chains[next++], lanes[j], body)) {
                case Path::Transforms:
                    walks[j] = {lanes[j].begin, nullptr, 0, 0, 0, 0};
                    return true;
                case Path::Body:
                    bodies.push_back(body);
                    break;
                case Path::None:
                    break;
            }
        }
        return false;
    };
    while (live < group && refill(live))
        ++live;
    while (live > 0) {
        size_t count = ~size_t(0);
        for (size_t j = 0; j < live; ++j)
            count = std::min(count, size_t(lanes[j].end - walks[j].link));
        const size_t stalled = StepSideBySide(live, lanes.data(), walks.data(), count,
                                              std::make_index_sequence<kMaxGroup>());
        if (stalled < live) {
            Walk& w = walks[stalled];
            StepGeneral(lanes[stalled], *w.link++);
            w.ahead = nullptr;
        }
        for (size_t j = 0; j < live;) {
            if (walks[j].link != lanes[j].end || refill(j)) {
                ++j;
                continue;
            }
            // The last lane takes the place of the finished one.
            --live;
            lanes[j] = lanes[live];
            walks[j] = walks[live];
        }
    }
    StepBodies(bodies, bodyGroup);
}

void SnakeHead::ControlPieces() {
    Snake* snake = snakeParameters.Get();
    if (!snake) return;
    MOVlerpTime = FollowFactor(GetTime().deltaTime);
    const ChainInputs inputs = TakeChainInputs(*this, *snake, GetTime().deltaTime);
    StepChains({&inputs, 1}, 1);
}

}  // namespace game
