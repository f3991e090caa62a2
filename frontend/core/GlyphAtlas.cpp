/*
 * Packs a glyph atlas into bytes, unpacks and checks it, and turns UTF-8 text into textured quads.
 * WriteGlyphAtlas and ReadGlyphAtlas must keep the same field order, since the bytes carry no
 * field names or offsets. LayOutText decodes one code point at a time, looks it up by binary
 * search in the chosen face, and places it at a moving pen. That search relies on the glyph list
 * being sorted by code, which ReadGlyphAtlas verifies.
 */
#include "frontend/core/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace frontend {
namespace {

constexpr std::string_view kMagic = "SNAKEGLYPHS1";
// The limits bound what a header can demand: the picture stays within 64 MiB, and the glyph count
// is checked before the list is resized.
constexpr uint32_t kMaxSide = 8192;
constexpr uint32_t kMaxGlyphs = 1 << 16;

class Writer {
  public:
    void U32(uint32_t v) {
        // Low byte first whatever the machine's own order, so 0x0102 is stored as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    std::string out;
};

class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool U32(uint32_t& v) {
        if (bytes_.size() - at_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(uint8_t(bytes_[at_ + i])) << (8 * i);
        at_ += 4;
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        v = int32_t(u);
        return true;
    }
    bool Bytes(size_t n, std::string_view& out) {
        // Subtracting cannot wrap because at_ never passes the end, while at_ + n could overflow
        // for a large n.
        if (bytes_.size() - at_ < n) return false;
        out = bytes_.substr(at_, n);
        at_ += n;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

  private:
    std::string_view bytes_;
    size_t at_ = 0;
};

// The next code point of UTF-8 text; a byte that does not start a valid sequence reads as
// U+FFFD and is skipped alone.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return uint8_t(text[k]); };
    const uint8_t lead = byte(i);
    int length = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // C0, C1 and F5 to FF are left out because they can begin no valid sequence; a stray
    // continuation byte keeps length 0 as well.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07;
    if (length == 0 || i + size_t(length) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro sign.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The smallest code that needs each length, indexed by length. E0 80 AF decodes to 0x2F, below
    // 0x800, so it is refused; its three bytes then read as three U+FFFD.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += size_t(length);
    return code;
}

}  // namespace

bool GlyphFace::Has(uint32_t code) const {
    const auto it = std::lower_bound(glyphs.begin(), glyphs.end(), code,
                                     [](const Glyph& g, uint32_t k) { return g.code < k; });
    return it != glyphs.end() && it->code == code;
}

const Glyph* GlyphFace::Find(uint32_t code) const {
    const auto at = [&](uint32_t c) -> const Glyph* {
        const auto it = std::lower_bound(glyphs.begin(), glyphs.end(), c,
                                         [](const Glyph& g, uint32_t k) { return g.code < k; });
        return it != glyphs.end() && it->code == c ? &*it : nullptr;
    };
    if (const Glyph* g = at(code)) return g;
    return at('?');
}

std::string WriteGlyphAtlas(const GlyphAtlas& atlas) {
    Writer w;
    w.out = std::string(kMagic);
    w.U32(uint32_t(atlas.width));
    w.U32(uint32_t(atlas.height));
    w.U32(uint32_t(atlas.spread));
    for (const GlyphFace& face : atlas.faces) {
        w.I32(face.pixelSize);
        w.I32(face.ascent);
        w.I32(face.lineSkip);
        w.U32(uint32_t(face.glyphs.size()));
        for (const Glyph& g : face.glyphs) {
            w.U32(g.code);
            // Two 16-bit values share a word, the first in the low half: x 3 and y 2 give
            // 0x00020003.
            w.U32(uint32_t(g.x) | uint32_t(g.y) << 16);
            w.U32(uint32_t(g.width) | uint32_t(g.height) << 16);
            w.I32(g.left);
            w.I32(g.top);
            w.I32(g.advance);
        }
    }
    w.out.append(reinterpret_cast<const char*>(atlas.distance.data()), atlas.distance.size());
    return w.out;
}

std::optional<GlyphAtlas> ReadGlyphAtlas(std::string_view bytes, std::string& error) {
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        error = "not a glyph atlas";
        return std::nullopt;
    }
    Reader r(bytes.substr(kMagic.size()));
    GlyphAtlas atlas;
    uint32_t width = 0, height = 0, spread = 0;
    if (!r.U32(width) || !r.U32(height) || !r.U32(spread) || width == 0 || height == 0 ||
        width > kMaxSide || height > kMaxSide || spread > 64) {
        error = "the glyph atlas has no usable size";
        return std::nullopt;
    }
    atlas.width = int(width);
    atlas.height = int(height);
    atlas.spread = int(spread);
    for (GlyphFace& face : atlas.faces) {
        int32_t pixelSize = 0, ascent = 0, lineSkip = 0;
        uint32_t count = 0;
        if (!r.I32(pixelSize) || !r.I32(ascent) || !r.I32(lineSkip) || !r.U32(count) ||
            pixelSize <= 0 || lineSkip <= 0 || count > kMaxGlyphs) {
            error = "the glyph atlas's face metrics are damaged";
            return std::nullopt;
        }
        face.pixelSize = pixelSize;
        face.ascent = ascent;
        face.lineSkip = lineSkip;
        face.glyphs.resize(count);
        for (Glyph& g : face.glyphs) {
            uint32_t code = 0, position = 0, size = 0;
            int32_t left = 0, top = 0, advance = 0;
            if (!r.U32(code) || !r.U32(position) || !r.U32(size) || !r.I32(left) || !r.I32(top) ||
                !r.I32(advance)) {
                error = "the glyph atlas ends inside its glyph list";
                return std::nullopt;
            }
            g = {code,
                 uint16_t(position & 0xFFFF),
                 uint16_t(position >> 16),
                 uint16_t(size & 0xFFFF),
                 uint16_t(size >> 16),
                 int16_t(left),
                 int16_t(top),
                 int16_t(advance)};
            // The sums are taken in 32 bits so they cannot wrap at 65536; a glyph that exactly
            // touches the right or bottom edge is accepted.
            if (uint32_t(g.x) + g.width > width || uint32_t(g.y) + g.height > height) {
                error = "a glyph lies outside the glyph atlas";
                return std::nullopt;
            }
        }
        // Equal codes pass, and the binary search then picks the first.
        if (!std::is_sorted(face.glyphs.begin(), face.glyphs.end(),
                            [](const Glyph& a, const Glyph& b) { return a.code < b.code; })) {
            error = "the glyph atlas's glyphs are out of order";
            return std::nullopt;
        }
    }
    std::string_view field;
    // The remaining bytes must match the picture exactly: a short file fails in Bytes, trailing
    // data fails in AtEnd.
    if (!r.Bytes(size_t(width) * height, field) || !r.AtEnd()) {
        error = "the glyph atlas's picture has the wrong size";
        return std::nullopt;
    }
    atlas.distance.assign(field.begin(), field.end());
    return atlas;
}

TextBlock LayOutText(const GlyphAtlas& atlas, std::string_view text, float pixels, bool bold,
                     platform::TextAlign align) {
    TextBlock block;
    const GlyphFace& face = atlas.Face(bold);
    // The size test is negated so that NaN also gives the empty block; the face check prevents a
    // division by zero below.
    if (text.empty() || face.pixelSize <= 0 || !(pixels > 0)) return block;
    const float scale = pixels / float(face.pixelSize);
    const float lineHeight = float(face.lineSkip) * scale;
    struct Line {
        size_t firstQuad;
        float width;
    };
    std::vector<Line> lines{{0, 0}};
    float pen = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t code = NextCodePoint(text, i);
        if (code == '\n') {
            lines.back().width = pen;
            // A trailing '\n' leaves one more empty line, which still counts toward the height.
            lines.push_back({block.quads.size(), 0});
            pen = 0;
            continue;
        }
        const Glyph* g = face.Find(code);
        // Neither the character nor '?' is in the face: nothing is drawn and the pen stays.
        if (!g) continue;
        if (g->width > 0 && g->height > 0) {
            const float top = float(lines.size() - 1) * lineHeight;
            // Glyph tops are measured up from the baseline, quads down from the block's top:
            // ascent 40 and top 30 put the quad 10 atlas pixels below the line's top, before
            // scaling.
            block.quads.push_back(
                {pen + float(g->left) * scale, top + float(face.ascent - g->top) * scale,
                 float(g->width) * scale, float(g->height) * scale,
                 float(g->x) / float(atlas.width), float(g->y) / float(atlas.height),
                 float(g->x + g->width) / float(atlas.width),
                 float(g->y + g->height) / float(atlas.height)});
        }
        pen += float(g->advance) * scale;
    }
    lines.back().width = pen;
    for (const Line& line : lines)
        block.width = std::max(block.width, line.width);
    block.height = float(lines.size()) * lineHeight;
    for (size_t l = 0; l < lines.size(); ++l) {
        float shift = 0;
        // In a block 100 wide, a line of 60 moves 20 when centred and 40 when right-aligned;
        // otherwise the shift stays 0.
        if (align == platform::TextAlign::Center) shift = (block.width - lines[l].width) * 0.5f;
        if (align == platform::TextAlign::Right) shift = block.width - lines[l].width;
        // A line's quads end where the next line's begin; an empty line has equal start and end,
        // so nothing moves.
        const size_t end = l + 1 < lines.size() ? lines[l + 1].firstQuad : block.quads.size();
        for (size_t q = lines[l].firstQuad; q < end; ++q)
            block.quads[q].x += shift;
    }
    return block;
}

}  // namespace frontend
