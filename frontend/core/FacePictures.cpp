// Twenty faces for the shop: what is drawn over the head's ball. The picture's top is the
// direction the snake crawls, so the eyes sit towards the top.
#include <algorithm>

#include "frontend/core/PictureParts.h"
#include "platform/math/MathUtil.h"

namespace frontend::art {
namespace {

using platform::Color;
using platform::kPi;
using platform::Vector2;
using namespace sdf;

// Eye centres sit at x = -0.34 and 0.34; loops over s = -1 and 1 mirror a feature by multiplying
// this offset by s.
constexpr float kEyeX = 0.34f;
constexpr float kEyeY = 0.28f;
const Color kInk = Hex(0x1B1B24);
const Color kWhite{1, 1, 1, 1};
const Color kRed = Hex(0xE8374A);
const Color kCheek = Hex(0xFF8FA8, 0.6f);

// A smile (a "U" stroke) whose lowest point is at y.
void Smile(Raster& r, float y, float radius, float width = 0.05f, Color c = kInk) {
    // The shapes are signed distances, negative inside, with y growing upwards. Angles run
    // counter-clockwise from the right, so 1.2 to 1.8 pi is the stretch from 216 to 324 degrees
    // around the circle's bottom. For y = -0.42 and radius 0.3 the centre is at -0.12 and the ends
    // rise to about -0.30.
    r.Fill(
        [=](Vector2 p) {
            return Arc(p, {0, y + radius}, radius, 1.2f * kPi, 1.8f * kPi, width);
        },
        c);
}
// A frown (an upside-down "U") whose highest point is at y.
void Frown(Raster& r, float y, float radius) {
    // The mirror of Smile: the centre lies below y and the arc runs from 36 to 144 degrees, over
    // the circle's top.
    r.Fill(
        [=](Vector2 p) {
            return Arc(p, {0, y - radius}, radius, 0.2f * kPi, 0.8f * kPi, 0.05f);
        },
        kInk);
}
// A closed eye drawn as an arc: `happy` bends it up ("^"), otherwise down.
void ClosedEye(Raster& r, float x, float y, bool happy) {
    const float from = happy ? 0.15f * kPi : 1.15f * kPi;
    const float to = happy ? 0.85f * kPi : 1.85f * kPi;
    // The centre moves against the bend so that the lid stays near the eye's height: at y = 0.28
    // the happy arc peaks at 0.20 + 0.14 = 0.34, and the other one bottoms out at 0.36 - 0.14 =
    // 0.22.
    const float cy = happy ? y - 0.08f : y + 0.08f;
    r.Fill([=](Vector2 p) { return Arc(p, {x, cy}, 0.14f, from, to, 0.045f); }, kInk);
}
void OpenMouth(Raster& r, float y, float radius) {
    auto mouth = [=](Vector2 p) {
        return Intersect(Circle(p, {0, y}, radius), p.y - y);  // the lower half-disc
    };
    r.Fill(mouth, kInk);
    // The tongue is a smaller circle centred on the mouth's lowest point, cut by the mouth's own
    // shape so that no red spills out. For y = -0.14 and radius 0.3 it reaches up to -0.44 + 0.21
    // = -0.23. It has to come after the dark fill, which would cover it.
    r.Fill(
        [=](Vector2 p) {
            return Intersect(mouth(p), Circle(p, {0, y - radius}, radius * 0.7f));
        },
        kRed);
}
void Cheeks(Raster& r) {
    for (float x : {-0.52f, 0.52f})
        r.Glow([=](Vector2 p) { return Ellipse(p, {x, -0.02f}, 0.1f, 0.06f); }, kCheek, 0.06f);
}
// A positive tilt raises the outer ends and lowers the inner ones, which gives a scowl: 0.09 puts
// them at 0.63 and 0.43. At 0 the brows are almost level, at 0.54 and 0.52.
void Brows(Raster& r, float tilt) {
    for (float s : {-1.0f, 1.0f})
        r.Fill(
            [=](Vector2 p) {
                return Capsule(p, {s * 0.52f, kEyeY + 0.26f + tilt},
                               {s * 0.18f, kEyeY + 0.24f - tilt}, 0.045f);
            },
            kInk);
}
// Box takes half sizes, so each tooth is 0.12 wide and 0.14 high, with a gap of 0.02 between the
// two. y is their middle, not their top.
void Teeth(Raster& r, float y) {
    for (float x : {-0.07f, 0.07f})
        r.Fill([=](Vector2 p) { return Box(p, {x, y}, {0.06f, 0.07f}, 0.02f); }, kWhite);
}

// Each case paints in order, later fills over earlier ones, so the sequence of calls within a case
// matters. Kinds 1 to 19 have a case of their own and the last of the twenty falls to the default.
void Draw(Raster& r, int kind) {
    switch (kind) {
        case 1:
            Eyes(r, kEyeX, kEyeY, 0.22f);
            Smile(r, -0.42f, 0.3f);
            break;
        case 2:
            ClosedEye(r, -kEyeX, kEyeY, true);
            ClosedEye(r, kEyeX, kEyeY, true);
            OpenMouth(r, -0.14f, 0.3f);
            break;
        case 3:
            Eyes(r, kEyeX, kEyeY, 0.2f);
            Brows(r, 0.09f);
            Frown(r, -0.38f, 0.26f);
            break;
        case 4:
            for (float s : {-1.0f, 1.0f})
                r.Fill(
                    [=](Vector2 p) {
                        return Box(p, {s * 0.3f, kEyeY}, {0.24f, 0.14f}, 0.1f);
                    },
                    kInk);
            // The lenses end 0.06 from the middle on either side; this bar along their upper part
            // closes the gap.
            r.Fill(
                [](Vector2 p) {
                    return Capsule(p, {-0.3f, kEyeY + 0.1f}, {0.3f, kEyeY + 0.1f}, 0.035f);
                },
                kInk);
            // The glints are shifted by the same amount on both lenses instead of being mirrored,
            // so the light seems to come from one side.
            for (float s : {-1.0f, 1.0f})
                r.Fill(
                    [=](Vector2 p) {
                        return Capsule(p, {s * 0.3f - 0.13f, kEyeY + 0.02f},
                                       {s * 0.3f - 0.05f, kEyeY + 0.09f}, 0.02f);
                    },
                    Color{1, 1, 1, 0.7f});
            // A lopsided smile: the arc runs from 243 to 333 degrees, so its right end stops at
            // about y = -0.24 and its left end at about -0.37.
            r.Fill(
                [](Vector2 p) {
                    return Arc(p, {0.08f, -0.1f}, 0.3f, 1.35f * kPi, 1.85f * kPi, 0.045f);
                },
                kInk);
            break;
        case 5:
            Eyes(r, kEyeX, kEyeY, 0.15f, 0.04f);
            for (float s : {-1.0f, 1.0f})
                r.Fill(
                    [=](Vector2 p) {
                        // Taking the absolute distance to a circle and subtracting 0.04 leaves a
                        // ring, here from radius 0.18 to 0.26, which clears the eye of 0.15 inside
                        // it.
                        return std::fabs(Circle(p, {s * kEyeX, kEyeY}, 0.22f)) - 0.04f;
                    },
                    kInk);
            // The rims come within 0.08 of the middle, so a bridge reaching 0.12 each way overlaps
            // both.
            r.Fill(
                [](Vector2 p) {
                    return Capsule(p, {-0.12f, kEyeY}, {0.12f, kEyeY}, 0.035f);
                },
                kInk);
            r.Fill(
                [](Vector2 p) {
                    return Capsule(p, {-0.2f, -0.3f}, {0.2f, -0.3f}, 0.04f);
                },
                kInk);
            // The teeth's top edge is at -0.31, just under the centre of the mouth line at -0.3,
            // so they hang from it.
            Teeth(r, -0.38f);
            break;
        case 6:
            // An offset of 0 puts the pair on the middle line, where it reads as one large eye.
            Eyes(r, 0, kEyeY, 0.32f, 0.12f);
            r.Fill(
                [](Vector2 p) {
                    return Capsule(p, {-0.15f, -0.36f}, {0.15f, -0.36f}, 0.045f);
                },
                kInk);
            break;
        case 7:
            ClosedEye(r, -kEyeX, kEyeY, false);
            ClosedEye(r, kEyeX, kEyeY, false);
            r.Fill(
                [](Vector2 p) {
                    return std::fabs(Circle(p, {0, -0.34f}, 0.07f)) - 0.035f;
                },
                kInk);
            break;
        case 8:
            for (float s : {-1.0f, 1.0f})
                r.Fill(
                    [=](Vector2 p) {
                        // Subtracting 0.02 grows the star by that much and rounds its points.
                        return Star(p, {s * kEyeX, kEyeY}, 0.24f, 0.1f, 5) - 0.02f;
                    },
                    Hex(0xFFD83B));
            OpenMouth(r, -0.16f, 0.26f);
            break;
        case 9:
            for (float s : {-1.0f, 1.0f})
                r.Fill([=](Vector2 p) { return Heart(p, {s * kEyeX, kEyeY}, 0.4f); }, kRed);
            Smile(r, -0.42f, 0.3f);
            break;
        case 10:
            Eye(r, -kEyeX, kEyeY, 0.22f);
            ClosedEye(r, kEyeX, kEyeY, true);
            Smile(r, -0.38f, 0.3f);
            // The tongue starts on the smile's lowest point, -0.38, and is filled after it to
            // cover the line there.
            r.Fill(
                [](Vector2 p) {
                    return Capsule(p, {0.05f, -0.38f}, {0.1f, -0.55f}, 0.09f);
                },
                kRed);
            break;
        case 11:
            Eyes(r, kEyeX, kEyeY, 0.25f, 0.02f);
            r.Fill([](Vector2 p) { return Ellipse(p, {0, -0.36f}, 0.13f, 0.17f); }, kInk);
            // The throat is set lower than the mouth but ends at -0.48, above the mouth's own edge
            // at -0.53, so a dark rim remains all round.
            r.Fill([](Vector2 p) { return Ellipse(p, {0, -0.4f}, 0.07f, 0.08f); }, Hex(0x7A1E2A));
            break;
        case 12:
            Eyes(r, kEyeX, kEyeY, 0.21f);
            for (float s : {-1.0f, 1.0f})
                r.Fill(
                    [=](Vector2 p) {
                        return Circle(p, {s * kEyeX, kEyeY + 0.09f}, 0.1f);
                    },
                    kRed);
            Smile(r, -0.34f, 0.4f, 0.04f);
            for (float s : {-1.0f, 1.0f}) {
                // The fangs start at -0.27, a little above the smile's line at that x (about
                // -0.31), and end at -0.43, so they cross the line and show below it. The by-value
                // capture copies the whole array into the lambda.
                const Vector2 fang[] = {
                    {s * 0.16f - 0.05f, -0.27f}, {s * 0.16f + 0.05f, -0.27f}, {s * 0.16f, -0.43f}};
                r.Fill([=](Vector2 p) { return Polygon(p, fang); }, kWhite);
            }
            break;
        case 13:
            for (float s : {-1.0f, 1.0f}) {
                r.Fill(
                    [=](Vector2 p) {
                        return Ellipse(p, {s * kEyeX, kEyeY}, 0.2f, 0.17f);
                    },
                    Hex(0xB9F23A));
                r.Fill(
                    [=](Vector2 p) {
                        return Ellipse(p, {s * kEyeX, kEyeY}, 0.05f, 0.15f);
                    },
                    kInk);
                // The three whiskers fan out: their inner ends are 0.05 apart and their outer ends
                // 0.1.
                for (float k : {-0.1f, 0.0f, 0.1f})
                    r.Fill(
                        [=](Vector2 p) {
                            return Capsule(p, {s * 0.25f, -0.18f + k * 0.5f},
                                           {s * 0.72f, -0.1f + k}, 0.018f);
                        },
                        kInk);
            }
            r.Fill(
                [](Vector2 p) {
                    const Vector2 nose[] = {{-0.07f, -0.1f}, {0.07f, -0.1f}, {0, -0.18f}};
                    return Polygon(p, nose);
                },
                Hex(0xFF7FA0));
            // Two lower half-circles of radius 0.08, centred 0.08 to each side, meet at x = 0 and
            // form a "w" under the nose.
            for (float s : {-1.0f, 1.0f})
                r.Fill(
                    [=](Vector2 p) {
                        return Arc(p, {s * 0.08f, -0.26f}, 0.08f, 1.0f * kPi, 2.0f * kPi, 0.03f);
                    },
                    kInk);
            break;
        case 14:
            Eyes(r, kEyeX, kEyeY, 0.2f);
            // Each half is an ellipse reaching 0.03 past the middle, so the two join, plus a small
            // circle for the raised tip.
            for (float s : {-1.0f, 1.0f})
                r.Fill(
                    [=](Vector2 p) {
                        return Union(Ellipse(p, {s * 0.17f, -0.2f}, 0.2f, 0.09f),
                                     Circle(p, {s * 0.36f, -0.14f}, 0.06f));
                    },
                    Hex(0x3A2418));
            Smile(r, -0.44f, 0.16f, 0.035f);
            break;
        case 15:
            Eye(r, kEyeX, kEyeY, 0.22f);
            // The strap is cut to a circle of 0.9 so that its ends follow a round outline. It
            // passes behind the patch, which is therefore filled after it, and skims the lower
            // edge of the open eye.
            r.Fill(
                [](Vector2 p) {
                    return Intersect(Capsule(p, {-0.9f, 0.7f}, {0.9f, -0.25f}, 0.03f),
                                     Circle(p, {}, 0.9f));
                },
                kInk);
            r.Fill([](Vector2 p) { return Circle(p, {-kEyeX, kEyeY}, 0.24f); }, kInk);
            Smile(r, -0.42f, 0.32f, 0.05f);
            Teeth(r, -0.33f);
            break;
        case 16:
            r.Fill(
                [](Vector2 p) {
                    return Box(p, {0, kEyeY}, {0.6f, 0.15f}, 0.12f);
                },
                Hex(0x22262E));
            r.Glow(
                [](Vector2 p) {
                    return Box(p, {0, kEyeY}, {0.48f, 0.04f}, 0.04f);
                },
                Hex(0x3EF0FF), 0.08f);
            // Five squares 0.08 wide at steps of 0.11 leave gaps of 0.03; k from -2 to 2 keeps the
            // row centred.
            for (int k = -2; k <= 2; ++k)
                r.Fill(
                    [=](Vector2 p) {
                        return Box(p, {k * 0.11f, -0.34f}, {0.04f, 0.04f}, 0.01f);
                    },
                    Hex(0x3EF0FF));
            break;
        case 17:
            // The band is wider than the face on purpose of the cut: the circle of 0.9 trims its
            // ends to a curve.
            r.Fill(
                [](Vector2 p) {
                    return Intersect(Box(p, {0, kEyeY}, {1, 0.17f}), Circle(p, {}, 0.9f));
                },
                Hex(0x2B2D42));
            for (float s : {-1.0f, 1.0f})
                r.Fill(
                    [=](Vector2 p) {
                        return Ellipse(p, {s * kEyeX, kEyeY}, 0.16f, 0.08f);
                    },
                    kWhite);
            for (float s : {-1.0f, 1.0f})
                r.Fill(
                    [=](Vector2 p) {
                        return Circle(p, {s * kEyeX, kEyeY + 0.01f}, 0.055f);
                    },
                    kInk);
            break;
        case 18:
            Eyes(r, kEyeX, kEyeY, 0.25f, 0.06f);
            for (float s : {-1.0f, 1.0f})
                r.Fill(
                    [=](Vector2 p) {
                        return Circle(p, {s * kEyeX + 0.06f, kEyeY + 0.05f}, 0.035f);
                    },
                    kWhite);
            Cheeks(r);
            Smile(r, -0.3f, 0.12f, 0.035f);
            break;
        case 19:
            // d flips the slope of the stroke, so its two values cross into an "x" on each eye.
            for (float s : {-1.0f, 1.0f})
                for (float d : {-1.0f, 1.0f})
                    r.Fill(
                        [=](Vector2 p) {
                            return Capsule(p, {s * kEyeX - 0.12f, kEyeY - 0.12f * d},
                                           {s * kEyeX + 0.12f, kEyeY + 0.12f * d}, 0.045f);
                        },
                        kInk);
            for (int k = 0; k < 4; ++k)
                r.Fill(
                    [=](Vector2 p) {
                        // Each piece of the zigzag starts where the last one ended: even k climbs
                        // from -0.38 to -0.3 and odd k falls back, from x = -0.3 to 0.3 in four
                        // steps.
                        const float x0 = -0.3f + k * 0.15f;
                        return Capsule(p, {x0, k % 2 ? -0.3f : -0.38f},
                                       {x0 + 0.15f, k % 2 ? -0.38f : -0.3f}, 0.035f);
                    },
                    kInk);
            break;
        default:
            Eyes(r, kEyeX, kEyeY + 0.06f, 0.2f);
            r.Fill(
                [](Vector2 p) {
                    return Arc(p, {0, 0.02f}, 0.5f, 1.15f * kPi, 1.85f * kPi, 0.08f);
                },
                kRed);
            r.Fill([](Vector2 p) { return Circle(p, {0, 0.0f}, 0.14f); }, Hex(0xFF2E2E));
            r.Glow(
                [](Vector2 p) {
                    return Circle(p, {-0.04f, 0.05f}, 0.02f);
                },
                Color{1, 1, 1, 0.8f}, 0.05f);
            break;
    }
}

}  // namespace

// A kind outside the range takes the nearest valid face: 0 or less draws the first, too large a
// number the last.
void FaceFeatures(Raster& raster, int kind) {
    Draw(raster, std::clamp(kind, 1, kFaceKinds));
}

}  // namespace frontend::art
