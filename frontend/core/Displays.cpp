#include "frontend/core/Displays.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "frontend/core/Pictures.h"

namespace frontend {
namespace {

using platform::Color;

// Laid out like the scene's canvases: reference units of a 1920 × 1080 canvas, expanded to the
// window as the scene's are, so the displays keep their size beside the scene's panels.
constexpr float kReferenceWidth = 1920;
constexpr float kReferenceHeight = 1080;
constexpr float kMargin = 30;

constexpr float kBoardWidth = 400;
constexpr float kBoardTop = 130;  // under the coin balance
constexpr float kBoardHeader = 56;
constexpr float kRowHeight = 38;
constexpr float kRowFont = 27;

constexpr float kMapSide = 250;
constexpr float kMapTop = 130;  // under the length display
constexpr float kDotRadius = 6;

// The outline of the player's snake: a light disc, wider than each part, under all of them.
constexpr float kOutlineScale = 1.42f;
const Color kOutline{1, 1, 1, 0.9f};
// The snake that killed the player glows red under its parts.
constexpr float kKillerScale = 1.75f;
const Color kKiller = Color::FromHex(0xFF3B3B, 0.95f);
const Color kKillerTag = Color::FromHex(0xFFE3E3);
constexpr float kCrashRingUnits = 3.6f;  // world units across
constexpr int kAboveAll = std::numeric_limits<int>::max();

const Color kBoardFill = Color::FromHex(0x0B1220, 0.62f);
const Color kPlayerRowFill = Color::FromHex(0x2FB344, 0.4f);
const Color kText{1, 1, 1, 0.92f};
const Color kMutedText = Color::FromHex(0xADB5BD);
const Color kGold = Color::FromHex(0xFFD43B);
const Color kMapFill = Color::FromHex(0x0B1220, 0.6f);
const Color kMapRim = Color::FromHex(0x6FD3FF, 0.9f);
const Color kBotDot = Color::FromHex(0xFF8787);
const Color kPlayerDot = Color::FromHex(0x8CE99A);

// Places boxes given in reference units from the canvas's top-left corner.
class Placer {
  public:
    explicit Placer(const DrawList& list)
        : fit_(ExpandCanvas(list.width, list.height, kReferenceWidth, kReferenceHeight,
                            kWindowCanvasMatch)) {}

    bool Valid() const { return fit_.scale > 0; }
    float Scale() const { return fit_.scale; }
    float RootWidth() const { return fit_.rootWidth; }
    float RootHeight() const { return fit_.rootHeight; }
    /// The inverse of At: window pixels back to reference units from the top-left corner.
    ScreenRect ToReference(const ScreenRect& r) const {
        return {(r.x - fit_.left) / fit_.scale, (r.y - fit_.top) / fit_.scale, r.width / fit_.scale,
                r.height / fit_.scale};
    }
    ScreenRect At(float x, float y, float width, float height) const {
        return {fit_.left + x * fit_.scale, fit_.top + y * fit_.scale, width * fit_.scale,
                height * fit_.scale};
    }

  private:
    CanvasFit fit_;
};

WidgetDraw Box(const ScreenRect& rect, const Color& color, float cornerPixels) {
    WidgetDraw w;
    w.kind = WidgetKind::Box;
    w.rect = rect;
    w.color = color;
    w.cornerPixels = cornerPixels;
    w.layer = kDisplaysLayer;
    return w;
}

WidgetDraw Text(const ScreenRect& rect, std::string text, float fontPixels, const Color& color,
                platform::TextAlign align, bool bold = false) {
    WidgetDraw w;
    w.kind = WidgetKind::Text;
    w.rect = rect;
    w.text = std::move(text);
    w.fontPixels = fontPixels;
    w.color = color;
    w.align = align;
    w.bold = bold;
    w.layer = kDisplaysLayer;
    return w;
}

void AddRow(std::vector<WidgetDraw>& out, const Placer& at, float x, float y,
            const LeaderRow& row) {
    const float font = kRowFont * at.Scale();
    if (row.player)
        out.push_back(Box(at.At(x + 8, y + 2, kBoardWidth - 16, kRowHeight - 4), kPlayerRowFill,
                          8 * at.Scale()));
    const Color color = row.player ? kGold : row.rank == 1 ? kGold.WithAlpha(0.85f) : kText;
    using platform::TextAlign;
    out.push_back(Text(at.At(x + 14, y, 58, kRowHeight), std::to_string(row.rank) + ".", font,
                       row.player ? kGold : kMutedText, TextAlign::Right));
    out.push_back(Text(at.At(x + 86, y, 190, kRowHeight), row.name, font, color, TextAlign::Left,
                       row.player));
    out.push_back(Text(at.At(x + 270, y, kBoardWidth - 290, kRowHeight), std::to_string(row.points),
                       font, color, TextAlign::Right, row.player));
}

// The board stops short of `bottom` (reference units from the top): in a low window it
// shows fewer of the leaders rather than run under the sprint control; the player's own row
// stays.
void AddLeaderboard(std::vector<WidgetDraw>& out, const Placer& at, const ArenaDisplays& d,
                    float bottom) {
    const float x = at.RootWidth() - kMargin - kBoardWidth;
    const float y = kBoardTop;
    const float room = (bottom - y - kBoardHeader - 14) / kRowHeight - 1.3f;
    if (room < 1) return;
    const size_t shown = std::min(d.leaders.size(), size_t(room));
    const bool below = d.playerRow.rank > int(shown);
    const float rows = float(shown) + (below ? 1.3f : 0);
    out.push_back(Box(at.At(x, y, kBoardWidth, kBoardHeader + rows * kRowHeight + 14), kBoardFill,
                      18 * at.Scale()));
    using platform::TextAlign;
    out.push_back(Text(at.At(x + 20, y + 6, 220, kBoardHeader - 8), "LEADERBOARD", 24 * at.Scale(),
                       kMutedText, TextAlign::Left, true));
    out.push_back(Text(at.At(x + 240, y + 6, kBoardWidth - 260, kBoardHeader - 8),
                       std::to_string(d.snakes) + " snakes", 22 * at.Scale(), kMutedText,
                       TextAlign::Right));
    float rowY = y + kBoardHeader;
    for (size_t i = 0; i < shown; ++i) {
        AddRow(out, at, x, rowY, d.leaders[i]);
        rowY += kRowHeight;
    }
    if (below) AddRow(out, at, x, rowY + 0.3f * kRowHeight, d.playerRow);
}

void AddMinimap(std::vector<WidgetDraw>& out, const Placer& at, const ArenaDisplays& d) {
    if (!(d.arenaRadius > 0) || !std::isfinite(d.arenaRadius)) return;
    const ScreenRect map = at.At(kMargin, kMapTop, kMapSide, kMapSide);
    const float r = map.width * 0.5f;
    out.push_back(Box(map, kMapFill, r));
    WidgetDraw rim;
    rim.kind = WidgetKind::Picture;
    rim.rect = map;
    rim.sprite = std::string(kRing);
    rim.color = kMapRim;
    rim.layer = kDisplaysLayer;
    out.push_back(std::move(rim));
    const platform::Vector2 c = map.Center();
    const float inner = r * 0.9f;  // the ring's line sits at 0.9 of the picture
    auto dot = [&](float x, float z, float radius, const Color& color) {
        float u = x / d.arenaRadius, v = z / d.arenaRadius;
        if (!std::isfinite(u) || !std::isfinite(v)) return;
        const float length = std::hypot(u, v);
        if (length > 1) u /= length, v /= length;  // a snake outside the rim is shown on it
        const float px = c.x + u * inner, py = c.y - v * inner;
        out.push_back(Box({px - radius, py - radius, 2 * radius, 2 * radius}, color, radius));
    };
    const float dotPixels = kDotRadius * at.Scale();
    for (size_t i = d.biggest.size(); i-- > 0;) {
        const MapSnake& s = d.biggest[i];
        if (s.player) continue;
        dot(s.x, s.z, i == 0 ? dotPixels * 1.4f : dotPixels, i == 0 ? kGold : kBotDot);
    }
    dot(d.playerX, d.playerZ, dotPixels * 1.3f, Color{1, 1, 1, 1});
    dot(d.playerX, d.playerZ, dotPixels * 0.9f, kPlayerDot);
}

// A disc under every sprite of the snake with this root, drawn before all sprites of its layer.
void MarkSnake(DrawList& list, platform::InstanceId root, float scale, const Color& color) {
    const size_t count = list.sprites.size();
    for (size_t i = 0; i < count; ++i) {
        const SpriteDraw& part = list.sprites[i];
        if (part.root != root) continue;
        SpriteDraw mark;
        mark.sprite = std::string(kGlow);
        mark.center = part.center;
        mark.width = mark.length = std::max(part.width, part.length) * scale;
        mark.color = color;
        mark.sortingOrder = part.sortingOrder;
        mark.worldY = std::numeric_limits<float>::lowest();
        mark.root = root;
        list.sprites.push_back(std::move(mark));
    }
}

void AddWorldMarks(DrawList& list, const ArenaDisplays& d) {
    if (!list.hasCamera || !list.view.Valid()) return;
    MarkSnake(list, d.player, kOutlineScale, kOutline);
    if (d.crashed && d.killer) MarkSnake(list, d.killer, kKillerScale, kKiller);
    std::stable_sort(list.sprites.begin(), list.sprites.end(),
                     [](const SpriteDraw& a, const SpriteDraw& b) {
                         if (a.sortingOrder != b.sortingOrder)
                             return a.sortingOrder < b.sortingOrder;
                         return a.worldY < b.worldY;
                     });
    if (!d.crashed) return;
    SpriteDraw ring;
    ring.sprite = std::string(kRing);
    ring.center = list.view.WorldToScreen(d.crashX, d.crashZ);
    ring.width = ring.length = kCrashRingUnits * list.view.pixelsPerUnit;
    ring.color = kKiller;
    ring.sortingOrder = kAboveAll;
    list.sprites.push_back(std::move(ring));
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The name of the snake the player ran into: above its head, or above the crash when that
// head is out of view (a long snake's body can cross the screen with its head far away). The
// player's own nickname rides just above the crash, so where the name would meet a text or a
// panel already on screen it takes the next place, the last one below the ring.
WidgetDraw KillerTag(const DrawList& list, const std::vector<WidgetDraw>& displays,
                     const Placer& at, const ArenaDisplays& d) {
    const float width = 300 * at.Scale(), height = 44 * at.Scale();
    const float ppu = list.view.pixelsPerUnit;
    const platform::Vector2 crash = list.view.WorldToScreen(d.crashX, d.crashZ);
    const float ring = 0.5f * kCrashRingUnits * ppu;
    // Whole in the window, even for a head at its edge.
    auto box = [&](platform::Vector2 c, float top) {
        const float left = std::clamp(c.x - width * 0.5f, 0.0f, std::max(0.0f, list.width - width));
        return ScreenRect{left, top, width, height};
    };
    std::vector<ScreenRect> places;
    if (list.view.Touches(d.killerX, d.killerZ, 0)) {
        const platform::Vector2 head = list.view.WorldToScreen(d.killerX, d.killerZ);
        places.push_back(box(head, head.y - 1.6f * ppu - height));
    }
    places.push_back(box(crash, crash.y - ring - height));
    places.push_back(box(crash, crash.y + ring));
    // A text, or a solid panel drawn over the displays (the death menu's card, the in-game
    // pills), would hide the name or be crossed by it.
    auto meets = [&](const ScreenRect& r, const WidgetDraw& w) {
        const bool text = w.kind == WidgetKind::Text && !w.text.empty();
        const bool panel =
            w.kind == WidgetKind::Box && w.layer >= kDisplaysLayer && w.color.a >= 0.5f;
        return (text || panel) && Overlap(r, w.rect);
    };
    auto covers = [&](const ScreenRect& r) {
        auto hit = [&](const WidgetDraw& w) { return meets(r, w); };
        return std::any_of(list.widgets.begin(), list.widgets.end(), hit) ||
               std::any_of(displays.begin(), displays.end(), hit) || r.y < 0 ||
               r.y + r.height > list.height;
    };
    const auto clear = std::find_if_not(places.begin(), places.end(), covers);
    return Text(clear != places.end() ? *clear : places.front(), d.killerName, 34 * at.Scale(),
                kKillerTag, platform::TextAlign::Center, true);
}

}  // namespace

void AddDisplays(DrawList& list, const ArenaDisplays& d, const DisplayToggles& toggles) {
    if (!d.player) return;
    AddWorldMarks(list, d);
    const Placer at(list);
    if (!at.Valid()) return;
    std::vector<WidgetDraw> widgets;
    if (toggles.minimap) AddMinimap(widgets, at, d);
    if (toggles.leaderboard) {
        // Above any held control (the sprint button) that shares the board's column.
        float bottom = at.RootHeight() - kMargin;
        const float left = at.RootWidth() - kMargin - kBoardWidth;
        for (const HitTarget& target : list.targets) {
            if (target.kind != TargetKind::Hold) continue;
            const ScreenRect r = at.ToReference(target.rect);
            if (r.x < left + kBoardWidth && left < r.x + r.width)
                bottom = std::min(bottom, r.y - kMargin);
        }
        AddLeaderboard(widgets, at, d, bottom);
    }
    // Last, so that it can keep clear of the board and the map as well.
    if (d.crashed && d.killer && !d.killerName.empty() && list.view.Valid())
        widgets.insert(widgets.begin(), KillerTag(list, widgets, at, d));
    // Among the canvases: after every widget of a layer at or below the displays' own.
    const auto at_ = std::find_if(list.widgets.begin(), list.widgets.end(),
                                  [](const WidgetDraw& w) { return w.layer > kDisplaysLayer; });
    list.widgets.insert(at_, std::make_move_iterator(widgets.begin()),
                        std::make_move_iterator(widgets.end()));
}

}  // namespace frontend
