#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Widgets.h"

namespace frontend {

/// One character's picture in a glyph atlas, in atlas pixels. The picture includes the
/// distance field's margin; `left` and `top` place its top-left corner from the pen position
/// on the baseline (x to the right, y up), `advance` moves the pen.
struct Glyph {
    uint32_t code = 0;
    uint16_t x = 0, y = 0, width = 0, height = 0;
    int16_t left = 0, top = 0, advance = 0;
};

/// One face (regular or bold) at the size the atlas was made at.
struct GlyphFace {
    int pixelSize = 0;
    int ascent = 0;  // pixels above the baseline
    int lineSkip = 0;
    std::vector<Glyph> glyphs;  // sorted by code

    /// The glyph for `code`, else the face's '?', else null.
    const Glyph* Find(uint32_t code) const;
    /// Whether the face has this character itself (Find stands in '?' for one it lacks).
    bool Has(uint32_t code) const;
};

/// The UI's text as one picture: a signed distance field (128 on the outline, larger inside,
/// `spread` pixels of falloff either side) of every glyph of both faces, made at build time
/// from the same font files the window uses, so text stays sharp at any size.
struct GlyphAtlas {
    int width = 0;
    int height = 0;
    int spread = 0;
    std::vector<uint8_t> distance;   // width × height, rows top to bottom
    std::array<GlyphFace, 2> faces;  // regular, bold

    const GlyphFace& Face(bool bold) const { return faces[bold ? 1 : 0]; }
};

/// The atlas as bytes (a small header, the faces' metrics, then the field) and back. Reading
/// checks every size and position against the data, so a cut or damaged file is refused with
/// a message instead of drawing garbage.
std::string WriteGlyphAtlas(const GlyphAtlas& atlas);
std::optional<GlyphAtlas> ReadGlyphAtlas(std::string_view bytes, std::string& error);

/// A glyph placed in a laid-out text: where it lands (pixels from the block's top-left) and
/// which part of the atlas it shows (0..1).
struct GlyphQuad {
    float x = 0, y = 0, width = 0, height = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct TextBlock {
    float width = 0;  // pixels: the widest line
    float height = 0;
    std::vector<GlyphQuad> quads;
};

/// Lays out UTF-8 text at `pixels` (the font's size in pixels): lines break at '\n' and are
/// aligned within the block; characters the atlas lacks show as '?', bytes that are not
/// UTF-8 too. An empty text gives an empty block.
TextBlock LayOutText(const GlyphAtlas& atlas, std::string_view text, float pixels, bool bold,
                     platform::TextAlign align);

}  // namespace frontend
