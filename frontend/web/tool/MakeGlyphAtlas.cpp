// glyph-atlas OUT: makes the browser build's text atlas from the UI's two font files (the same
// ones the window reads), as a signed distance field so the page can draw text sharp at any
// size from one small picture. Run at build time by tools/build-web.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/core/Fonts.h"
#include "frontend/core/GlyphAtlas.h"

namespace {

constexpr int kPixelSize = 48;  // the faces are drawn at this size
constexpr int kSpread = 6;      // pixels of distance either side of an outline
constexpr int kAtlasWidth = 1024;

std::vector<uint32_t> Characters() {
    std::vector<uint32_t> codes;
    for (uint32_t c = 32; c < 127; ++c)
        codes.push_back(c);
    for (uint32_t c = 160; c < 384; ++c)  // Latin-1 and Latin Extended-A: players' names
        codes.push_back(c);
    for (uint32_t c :
         {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2122u,
          0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2212u, 0x2605u, 0x2665u, 0x2713u, 0x25B6u, 0xFFFDu})
        codes.push_back(c);
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> field;  // the distance field, with its margin
    frontend::Glyph glyph;
};

// The glyph's coverage as a distance field: for every pixel the distance to the nearest pixel
// on the other side of the outline, up to kSpread, 128 on the outline.
Bitmap FieldOf(const std::vector<uint8_t>& alpha, int w, int h, int minX, int minY, int maxX,
               int maxY) {
    Bitmap b;
    b.width = maxX - minX + 1 + 2 * kSpread;
    b.height = maxY - minY + 1 + 2 * kSpread;
    b.field.assign(size_t(b.width) * b.height, 0);
    const auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && alpha[size_t(y) * w + x] >= 128;
    };
    for (int j = 0; j < b.height; ++j)
        for (int i = 0; i < b.width; ++i) {
            const int x = minX - kSpread + i, y = minY - kSpread + j;
            const bool in = inside(x, y);
            float best = float(kSpread);
            for (int dy = -kSpread; dy <= kSpread; ++dy)
                for (int dx = -kSpread; dx <= kSpread; ++dx)
                    if (inside(x + dx, y + dy) != in)
                        best = std::min(best, std::sqrt(float(dx * dx + dy * dy)) - 0.5f);
            const float signedDistance = (in ? best : -best) / float(kSpread);
            b.field[size_t(j) * b.width + i] =
                uint8_t(std::clamp(std::lround(128.0f + signedDistance * 127.0f), 0L, 255L));
        }
    return b;
}

bool AddFace(const std::string& path, frontend::GlyphFace& face, std::vector<Bitmap>& out) {
    TTF_Font* font = TTF_OpenFont(path.c_str(), kPixelSize);
    if (!font) return false;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    face.pixelSize = kPixelSize;
    face.ascent = TTF_FontAscent(font);
    face.lineSkip = TTF_FontLineSkip(font);
    for (uint32_t code : Characters()) {
        if (!TTF_GlyphIsProvided32(font, code)) continue;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, code, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        frontend::Glyph glyph;
        glyph.code = code;
        glyph.advance = int16_t(advance);
        Bitmap bitmap;
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, code, white);
        SDL_Surface* surface =
            rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rendered) SDL_FreeSurface(rendered);
        if (surface) {
            const int w = surface->w, h = surface->h;
            std::vector<uint8_t> alpha(size_t(w) * h);
            int x0 = w, y0 = h, x1 = -1, y1 = -1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint8_t a = static_cast<const uint8_t*>(
                        surface->pixels)[size_t(y) * surface->pitch + size_t(x) * 4 + 3];
                    alpha[size_t(y) * w + x] = a;
                    if (a >= 128)
                        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y),
                        y1 = std::max(y1, y);
                }
            SDL_FreeSurface(surface);
            if (x1 >= 0) {
                bitmap = FieldOf(alpha, w, h, x0, y0, x1, y1);
                // The surface's top row is the face's ascent line; x 0 is the pen.
                glyph.left = int16_t(x0 - kSpread);
                glyph.top = int16_t(face.ascent - (y0 - kSpread));
            }
        }
        bitmap.glyph = glyph;
        out.push_back(std::move(bitmap));
    }
    TTF_CloseFont(font);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: glyph-atlas OUT\n");
        return 2;
    }
    const std::string regular = frontend::FindFontFile(frontend::kRegularFontFile);
    const std::string bold = frontend::FindFontFile(frontend::kBoldFontFile);
    if (regular.empty() || bold.empty()) {
        std::fprintf(stderr, "%s\n",
                     frontend::MissingFontMessage(regular.empty() ? frontend::kRegularFontFile
                                                                  : frontend::kBoldFontFile)
                         .c_str());
        return 2;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "glyph-atlas: %s\n", TTF_GetError());
        return 1;
    }
    frontend::GlyphAtlas atlas;
    atlas.spread = kSpread;
    std::vector<Bitmap> faces[2];
    if (!AddFace(regular, atlas.faces[0], faces[0]) || !AddFace(bold, atlas.faces[1], faces[1])) {
        std::fprintf(stderr, "glyph-atlas: cannot read the fonts: %s\n", TTF_GetError());
        return 1;
    }
    // Rows of glyphs, left to right, one pixel apart.
    int x = 0, y = 0, rowHeight = 0;
    for (auto& list : faces)
        for (Bitmap& b : list) {
            if (b.width == 0) continue;
            if (x + b.width > kAtlasWidth) x = 0, y += rowHeight + 1, rowHeight = 0;
            b.glyph.x = uint16_t(x);
            b.glyph.y = uint16_t(y);
            b.glyph.width = uint16_t(b.width);
            b.glyph.height = uint16_t(b.height);
            x += b.width + 1;
            rowHeight = std::max(rowHeight, b.height);
        }
    atlas.width = kAtlasWidth;
    atlas.height = (y + rowHeight + 3) / 4 * 4;
    atlas.distance.assign(size_t(atlas.width) * atlas.height, 0);
    for (int f = 0; f < 2; ++f)
        for (const Bitmap& b : faces[f]) {
            for (int j = 0; j < b.height; ++j)
                std::copy_n(
                    b.field.begin() + ptrdiff_t(j) * b.width, b.width,
                    atlas.distance.begin() + ptrdiff_t(b.glyph.y + j) * atlas.width + b.glyph.x);
            atlas.faces[f].glyphs.push_back(b.glyph);
        }
    TTF_Quit();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    const std::string bytes = frontend::WriteGlyphAtlas(atlas);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "glyph-atlas: %s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
