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
// ---- The plane rule in the lanes of the vector unit, four chains at once: the same operations
// in the same order as PlaneRule, so each lane's result is bit for bit the scalar one, but the
// chains share one wait per link. Each link comes in two halves: where the segment moves (and
// whether the rule has a case the lanes leave to the scalar walk: a segment at rest, or a
// place that is not a number), then its turn and where the segment behind aims from it.

struct QuadAim {
    __m128 movedX, movedZ, dirX, dirZ, lengthSq;
};

[[gnu::always_inline]] inline QuadAim AimQuad(__m128 px, __m128 pz, __m128 aheadX, __m128 aheadZ,
                                              __m128 reachX, __m128 reachZ, __m128 follow) {
    QuadAim a;
    const __m128 levelX = _mm_sub_ps(aheadX, reachX);
    const __m128 levelZ = _mm_sub_ps(aheadZ, reachZ);
    a.movedX = _mm_add_ps(px, _mm_mul_ps(_mm_sub_ps(levelX, px), follow));
    a.movedZ = _mm_add_ps(pz, _mm_mul_ps(_mm_sub_ps(levelZ, pz), follow));
    a.dirX = _mm_sub_ps(levelX, a.movedX);
    a.dirZ = _mm_sub_ps(levelZ, a.movedZ);
    a.lengthSq = _mm_add_ps(_mm_mul_ps(a.dirX, a.dirX), _mm_mul_ps(a.dirZ, a.dirZ));
    return a;
}

// One bit for each lane whose segment is at rest (Vector3's == against zero) or whose direction
// is not a number: the scalar walk has a case for each.
[[gnu::always_inline]] inline int RestLanes(const QuadAim& a) {
    return _mm_movemask_ps(_mm_cmpge_ps(a.lengthSq, _mm_set1_ps(1e-10f))) ^ 0xF;
}

struct QuadTurn {
    __m128 y, w, reachX, reachZ;
};

// StepHeading on four lanes, from the current turn's y and w; `keep` is 1 - `turn`.
[[gnu::always_inline]] inline QuadTurn TurnQuad(__m128 cy, __m128 cw, const QuadAim& a, __m128 turn,
                                                __m128 keep, __m128 reach) {
    const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f), zero = _mm_setzero_ps();
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const __m128 length = _mm_sqrt_ps(a.lengthSq);
    const __m128 wide = _mm_add_ps(length, _mm_andnot_ps(signBit, a.dirZ));
    const __m128 ahead = _mm_cmpge_ps(a.dirZ, zero);
    const __m128 targetY = _mm_or_ps(_mm_and_ps(ahead, a.dirX), _mm_andnot_ps(ahead, wide));
    const __m128 targetW = _mm_or_ps(_mm_and_ps(ahead, wide), _mm_andnot_ps(ahead, a.dirX));
    const __m128 targetLength = _mm_sqrt_ps(_mm_mul_ps(_mm_add_ps(length, length), wide));
    const __m128 keepY = _mm_mul_ps(keep, cy);
    const __m128 keepW = _mm_mul_ps(keep, cw);
    const __m128 away =
        _mm_cmplt_ps(_mm_add_ps(_mm_mul_ps(cy, targetY), _mm_mul_ps(cw, targetW)), zero);
    const __m128 toward = _mm_xor_ps(turn, _mm_and_ps(away, signBit));
    const __m128 y = _mm_add_ps(_mm_mul_ps(keepY, targetLength), _mm_mul_ps(toward, targetY));
    const __m128 w = _mm_add_ps(_mm_mul_ps(keepW, targetLength), _mm_mul_ps(toward, targetW));
    const __m128 inverseSq = _mm_div_ps(one, _mm_add_ps(_mm_mul_ps(y, y), _mm_mul_ps(w, w)));
    const __m128 inverse = _mm_sqrt_ps(inverseSq);
    QuadTurn t;
    t.reachX = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(two, y), w), reach), inverseSq);
    t.reachZ =
        _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(w, w), _mm_mul_ps(y, y)), reach), inverseSq);
    t.y = _mm_mul_ps(y, inverse);
    t.w = _mm_mul_ps(w, inverse);
    return t;
}

// Four chains on their segments' transforms, one in each lane, for up to `count` links of each
// (every one has at least that many left). A round in which some lane's link is not the plain
// case (a chain's first link, a link off the plane or that does not follow the one just
// stepped, a segment at rest, a heading that is not a number) is stepped by the scalar walk
// instead, which also reports a stalled lane. Returns the lane whose link needs the general
// operations (untouched), or 4.
size_t StepQuad(const Chain* chains, Walk* walks, size_t count) {
    // Copies the compiler can tell no segment aliases.
    Chain cs[4];
    Walk w[4];
    for (size_t j = 0; j < 4; ++j) {
        cs[j] = chains[j];
        w[j] = walks[j];
    }
#define LANES(a, field) _mm_setr_ps(a[0].field, a[1].field, a[2].field, a[3].field)
    const __m128 follow = LANES(cs, follow), turn = LANES(cs, planeTurn), reach = LANES(cs, reach);
    const __m128 keep = _mm_sub_ps(_mm_set1_ps(1.0f), turn);
    __m128 aheadX, aheadZ, reachX, reachZ;
    auto loadAhead = [&] {
        aheadX = LANES(w, aheadX);
        aheadZ = LANES(w, aheadZ);
        reachX = LANES(w, aheadReachX);
        reachZ = LANES(w, aheadReachZ);
    };
#undef LANES
    auto saveAhead = [&] {
        alignas(16) float ax[4], az[4], rx[4], rz[4];
        _mm_store_ps(ax, aheadX);
        _mm_store_ps(az, aheadZ);
        _mm_store_ps(rx, reachX);
        _mm_store_ps(rz, reachZ);
        for (size_t k = 0; k < 4; ++k) {
            w[k].aheadX = ax[k];
            w[k].aheadZ = az[k];
            w[k].aheadReachX = rx[k];
            w[k].aheadReachZ = rz[k];
        }
    };
    loadAhead();
    const size_t stalled = [&] {
        for (size_t n = 0; n < count; ++n) {
            bool plain = true;
            alignas(16) float px[4], pz[4], cy[4], cw[4];
#pragma GCC unroll 4
            for (size_t k = 0; k < 4; ++k) {
                PrefetchAhead(cs[k], w[k]);
                const Transform& segment = *w[k].link->transform;
                const Vector3& position = segment.LocalPosition();
                const Quaternion& rotation = segment.LocalRotation();
                plain &= segment.Parent() == cs[k].root && w[k].link->reference == w[k].ahead &&
                         std::isfinite(position.y) && IsTurnAboutUp(rotation);
                px[k] = position.x;
                pz[k] = position.z;
                cy[k] = rotation.y;
                cw[k] = rotation.w;
            }
            const QuadAim a =
                AimQuad(_mm_load_ps(px), _mm_load_ps(pz), aheadX, aheadZ, reachX, reachZ, follow);
            if (!plain || RestLanes(a) != 0) {
                saveAhead();
                const size_t j = StepSideBySide<4>(cs, w, 1);
                if (j < 4) return j;
                loadAhead();
                continue;
            }
            const QuadTurn t = TurnQuad(_mm_load_ps(cy), _mm_load_ps(cw), a, turn, keep, reach);
            aheadX = a.movedX;
            aheadZ = a.movedZ;
            reachX = t.reachX;
            reachZ = t.reachZ;
            alignas(16) float mx[4], mz[4], my[4], mw[4];
            _mm_store_ps(mx, a.movedX);
            _mm_store_ps(mz, a.movedZ);
            _mm_store_ps(my, t.y);
            _mm_store_ps(mw, t.w);
#pragma GCC unroll 4
            for (size_t k = 0; k < 4; ++k) {
                Transform& segment = *w[k].link->transform;
                const float y = segment.LocalPosition().y;
                KeepScale(segment, cs[k].scale);
                segment.SetLocalPosition({mx[k], y, mz[k]});
                segment.SetLocalRotation({0, my[k], 0, mw[k]});
                w[k].ahead = &segment;
                ++w[k].link;
            }
        }
        saveAhead();
        return size_t(4);
    }();
    for (size_t j = 0; j < 4; ++j)
        walks[j] = w[j];
    return stalled;
}

// ---- Bodies in streams. Each lane of Q quads steps one body after another: when its body
// ends, the lane takes the next one in the round it ends in, the other lanes going on as they
// were, so the lanes stay full until the bodies run out; then a lane with no body left idles
// over a room kept for that (stepping values nobody reads) while the rest of its quad goes on, and
// once the bodies left fit in fewer quads they are gathered into those. Every lane of a quad
// goes through each round, whatever its body; the core overlaps the lanes' waits (every segment
// waits for the one in front), and one quad takes no longer than one lane alone would.
//
// A round in which some lane's link is not the plain case (a segment at rest or not a number,
// or one behind a segment the general rule took, which is read whole) is stepped lane by lane
// on the scalar walk instead.

// Bodies are short (a kilobyte or two each) and apart from each other: the core's own
// prefetch barely gets going on one before it ends, so each lane asks for its poses some links
// ahead, and for the first poses of a body some bodies before a lane takes it. An address past
// the end of a body is only a hint, never read.
constexpr uintptr_t kPoseBytesAhead = 32 * sizeof(platform::PlanePose);
constexpr size_t kStartsAhead = 4;

// The rounds an idle lane steps over its room before it starts over.
constexpr size_t kIdleRun = 256;

static_assert(sizeof(platform::PlanePose) == 4 * sizeof(float) &&
              alignof(platform::PlanePose) == 16);

class BodyStreams {
  public:
    explicit BodyStreams(std::span<const Body> bodies) : bodies_(bodies) {
        // The values an idle lane steps until it has had a body: a snake's, which stay numbers.
        for (size_t k = 0; k < kLanes; ++k) {
            follow_[k] = 0.5f;
            turn_[k] = keep_[k] = 0.5f;
            reach_[k] = 0.2f;
            aheadX_[k] = aheadZ_[k] = reachX_[k] = 0;
            reachZ_[k] = 0.2f;
        }
        for (size_t i = 0; i < kStartsAhead; ++i)
            PrefetchStart(i);
    }

    // Steps every body in `quads` quads (1 to 4), at most as many as there are bodies for.
    void Run(size_t quads) {
        for (size_t k = 0; k < 4 * quads; ++k)
            Assign(k);
        if (quads >= 4 && !Steps<4>()) return;
        if (quads >= 3 && !Steps<3>()) return;
        if (quads >= 2 && !Steps<2>()) return;
        Steps<1>();
    }

  private:
    static constexpr size_t kLanes = kMaxBodies;

    // The first poses of body `i` and what taking it reads, as a hint.
    void PrefetchStart(size_t i) const {
        if (i >= bodies_.size()) return;
        const Body& b = bodies_[i];
        __builtin_prefetch(b.inputs);
        const char* at = reinterpret_cast<const char*>(b.begin);
        for (uintptr_t offset = 0; offset <= kPoseBytesAhead; offset += 64)
            __builtin_prefetch(at + offset, 1);
    }

    // Lane k takes the next body in round d_, or idles once there is none.
    void Assign(size_t k) {
        if (next_ == bodies_.size()) {
            if (body_[k]) --live_;
            Idle(k);
            return;
        }
        if (!body_[k]) ++live_;
        PrefetchStart(next_ + kStartsAhead);
        const Body& b = bodies_[next_++];
        body_[k] = &b;
        base_[k] = reinterpret_cast<uintptr_t>(b.begin) - d_ * sizeof(platform::PlanePose);
        end_[k] = d_ + size_t(b.end - b.begin);
        follow_[k] = b.follow;
        turn_[k] = b.planeTurn;
        keep_[k] = 1.0f - b.planeTurn;
        reach_[k] = b.reach;
        // The first segment follows the head as it stood.
        BodyWalk w{};
        AimBehind(b.inputs->headLocalPosition, b.inputs->headLocalRotation, b.reach, w);
        Aim(k, w);
    }
    void Idle(size_t k) {
        body_[k] = nullptr;
        base_[k] = reinterpret_cast<uintptr_t>(idle_) - d_ * sizeof(platform::PlanePose);
        end_[k] = d_ + kIdleRun;
        ready_[k] = true;
    }
    void Aim(size_t k, const BodyWalk& w) {
        ready_[k] = w.ahead;
        aheadX_[k] = w.aheadX;
        aheadZ_[k] = w.aheadZ;
        reachX_[k] = w.aheadReachX;
        reachZ_[k] = w.aheadReachZ;
    }
    platform::PlanePose* Pose(size_t k) const {
        return reinterpret_cast<platform::PlanePose*>(base_[k] + d_ * sizeof(platform::PlanePose));
    }

    // The lanes from `lanes` on move down into the first free ones; the lanes left up to
    // `fewer` idle. live_ <= fewer.
    void Gather(size_t lanes, size_t fewer) {
        size_t to = 0;
        for (size_t k = 0; k < lanes; ++k) {
            if (!body_[k]) continue;
            if (k != to) {
                body_[to] = body_[k];
                base_[to] = base_[k];
                end_[to] = end_[k];
                ready_[to] = ready_[k];
                follow_[to] = follow_[k];
                turn_[to] = turn_[k];
                keep_[to] = keep_[k];
                reach_[to] = reach_[k];
                aheadX_[to] = aheadX_[k];
                aheadZ_[to] = aheadZ_[k];
                reachX_[to] = reachX_[k];
                reachZ_[to] = reachZ_[k];
            }
            ++to;
        }
        for (; to < fewer; ++to)
            Idle(to);
    }

    // Steps the bodies in Q quads while they need that many. False once every body is done,
    // true when the ones left were gathered into Q - 1 quads.
    template <size_t Q>
    bool Steps() {
        constexpr size_t L = 4 * Q;
        for (;;) {
            if (live_ == 0) return false;
            if (live_ <= L - 4) {
                Gather(L, L - 4);
                return true;
            }
            size_t stop = end_[0];
            bool ready = ready_[0];
            for (size_t k = 1; k < L; ++k) {
                stop = std::min(stop, end_[k]);
                ready &= ready_[k];
            }
            if (!ready || !Rounds<Q>(stop)) StepScalar(L);
            for (size_t k = 0; k < L; ++k)
                if (end_[k] == d_) Assign(k);
        }
    }

    // Rounds in the lanes up to round `stop`, which no lane's body reaches before it. False
    // where a round needs the scalar walk (then d_ is that round, and nothing of it is done).
    template <size_t Q>
    bool Rounds(size_t stop) {
        constexpr size_t L = 4 * Q;
        // Copies the compiler can tell no pose aliases.
        uintptr_t base[L];
        int live[Q];
        __m128 follow[Q], turn[Q], keep[Q], reach[Q];
        __m128 aheadX[Q], aheadZ[Q], reachX[Q], reachZ[Q];
        for (size_t k = 0; k < L; ++k)
            base[k] = base_[k];
        for (size_t q = 0; q < Q; ++q) {
            live[q] = 0;
            for (size_t k = 0; k < 4; ++k)
                live[q] |= body_[4 * q + k] ? 1 << k : 0;
            follow[q] = _mm_load_ps(follow_ + 4 * q);
            turn[q] = _mm_load_ps(turn_ + 4 * q);
            keep[q] = _mm_load_ps(keep_ + 4 * q);
            reach[q] = _mm_load_ps(reach_ + 4 * q);
            aheadX[q] = _mm_load_ps(aheadX_ + 4 * q);
            aheadZ[q] = _mm_load_ps(aheadZ_ + 4 * q);
            reachX[q] = _mm_load_ps(reachX_ + 4 * q);
            reachZ[q] = _mm_load_ps(reachZ_ + 4 * q);
        }
        size_t d = d_;
        for (; d < stop; ++d) {
            const uintptr_t offset = d * sizeof(platform::PlanePose);
            // One hint for each cache line of four poses.
            const bool hint = (d & 3) == 0;
            QuadAim a[Q];
            __m128 cy[Q], cw[Q];
            int rest = 0;
#pragma GCC unroll 4
            for (size_t q = 0; q < Q; ++q) {
                __m128 p[4];
#pragma GCC unroll 4
                for (size_t k = 0; k < 4; ++k) {
                    const uintptr_t at = base[4 * q + k] + offset;
                    if (hint)
                        __builtin_prefetch(reinterpret_cast<const void*>(at + kPoseBytesAhead), 1);
                    p[k] = _mm_load_ps(reinterpret_cast<const float*>(at));
                }
                _MM_TRANSPOSE4_PS(p[0], p[1], p[2], p[3]);
                a[q] = AimQuad(p[0], p[1], aheadX[q], aheadZ[q], reachX[q], reachZ[q], follow[q]);
                cy[q] = p[2];
                cw[q] = p[3];
                rest |= RestLanes(a[q]) & live[q];
            }
            if (rest != 0) break;
#pragma GCC unroll 4
            for (size_t q = 0; q < Q; ++q) {
                const QuadTurn t = TurnQuad(cy[q], cw[q], a[q], turn[q], keep[q], reach[q]);
                aheadX[q] = a[q].movedX;
                aheadZ[q] = a[q].movedZ;
                reachX[q] = t.reachX;
                reachZ[q] = t.reachZ;
                __m128 x = a[q].movedX, z = a[q].movedZ, y = t.y, w = t.w;
                _MM_TRANSPOSE4_PS(x, z, y, w);
                _mm_store_ps(reinterpret_cast<float*>(base[4 * q] + offset), x);
                _mm_store_ps(reinterpret_cast<float*>(base[4 * q + 1] + offset), z);
                _mm_store_ps(reinterpret_cast<float*>(base[4 * q + 2] + offset), y);
                _mm_store_ps(reinterpret_cast<float*>(base[4 * q + 3] + offset), w);
            }
        }
        for (size_t q = 0; q < Q; ++q) {
            _mm_store_ps(aheadX_ + 4 * q, aheadX[q]);
            _mm_store_ps(aheadZ_ + 4 * q, aheadZ[q]);
            _mm_store_ps(reachX_ + 4 * q, reachX[q]);
            _mm_store_ps(reachZ_ + 4 * q, reachZ[q]);
        }
        d_ = d;
        return d == stop;
    }

    // Round d_ on the scalar walk, lane by lane: the general rule where the plane rule has no
    // case for a link.
    void StepScalar(size_t lanes) {
        for (size_t k = 0; k < lanes; ++k) {
            if (!body_[k]) continue;
            BodyWalk w{Pose(k), ready_[k], aheadX_[k], aheadZ_[k], reachX_[k], reachZ_[k]};
            if (!StepOnPlane(*body_[k], w)) {
                StepGeneral(*body_[k], w.at);
                w.ahead = false;
            }
            Aim(k, w);
        }
        ++d_;
    }

    std::span<const Body> bodies_;
    // The next body a lane takes, the lanes stepping a body, and the rounds stepped so far.
    size_t next_ = 0, live_ = 0, d_ = 0;
    // Lane k: its body (none while idle); where the pose it steps in round d lies,
    // base_[k] + d * sizeof(PlanePose); the round its body (or idle run) ends in; whether
    // its walk aims from the placement kept for it below (ready) or must read the pose in
    // front whole.
    const Body* body_[kLanes] = {};
    uintptr_t base_[kLanes] = {};
    size_t end_[kLanes] = {};
    bool ready_[kLanes] = {};
    // Each lane's share of the way, its turn (clamped) and 1 - turn, its reach, and where the
    // segment it steps next aims from.
    alignas(16) float follow_[kLanes], turn_[kLanes], keep_[kLanes], reach_[kLanes];
    alignas(16) float aheadX_[kLanes], aheadZ_[kLanes], reachX_[kLanes], reachZ_[kLanes];
    alignas(64) platform::PlanePose idle_[kIdleRun];
};
#endif

template <size_t... K>
size_t StepSideBySide(size_t lanes, const Body* chains, BodyWalk* walks, size_t count,
                      std::index_sequence<K...>) {
    size_t stalled = 0;
    ((lanes == K + 1 ? void(stalled = StepSideBySide<K + 1>(chains, walks, count)) : void()), ...);
    return stalled;
}

void StepBodies(std::span<const Body> bodies, size_t group) {
#if defined(__SSE2__)
    // Four quads keep the core busy through each link's wait better than two (a fifth of the
    // body step at 100x).
    if (group >= 4) {
        const size_t quads = std::min({group / 4, kMaxBodies / 4, (bodies.size() + 3) / 4});
        if (quads > 0) BodyStreams(bodies).Run(quads);
        return;
    }
#endif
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
    if (lanes == 4) return StepQuad(chains, walks, count);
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
