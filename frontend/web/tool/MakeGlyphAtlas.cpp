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
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u,
                       0x2026u, 0x20ACu, 0x2122u, 0x2190u, 0x2191u, 0x2192u, 0x2193u,
                       0x2212u, 0x2605u, 0x2665u, 0x2713u, 0x2715u, 0x25B6u, 0xFFFDu})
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

constexpr int kDetail = 4;  // glyphs are drawn this many times larger, then the field shrunk
constexpr double kFar = 1e20;

// The squared distance along one line to the nearest zero of `f` (Felzenszwalb and
// Huttenlocher's lower envelope of parabolas).
void Transform1d(const std::vector<double>& f, std::vector<double>& d) {
    const int n = int(f.size());
    std::vector<int> v(f.size(), 0);
    std::vector<double> z(f.size() + 1, 0.0);
    const auto cross = [&](int q, int p) {
        return ((f[size_t(q)] + double(q) * q) - (f[size_t(p)] + double(p) * p)) / (2.0 * (q - p));
    };
    int k = 0;
    z[0] = -kFar;
    z[1] = kFar;
    for (int q = 1; q < n; ++q) {
        double s = cross(q, v[size_t(k)]);
        while (s <= z[size_t(k)]) {
            --k;
            s = cross(q, v[size_t(k)]);
        }
        ++k;
        v[size_t(k)] = q;
        z[size_t(k)] = s;
        z[size_t(k) + 1] = kFar;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[size_t(k) + 1] < q)
            ++k;
        const int p = v[size_t(k)];
        d[size_t(q)] = double(q - p) * (q - p) + f[size_t(p)];
    }
}

// For every pixel, the distance to the nearest pixel where `feature` is true.
std::vector<float> DistanceTo(const std::vector<bool>& feature, int w, int h) {
    std::vector<double> grid(size_t(w) * h);
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = feature[i] ? 0.0 : kFar;
    std::vector<double> line(static_cast<size_t>(h)), out(static_cast<size_t>(h));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            line[size_t(y)] = grid[size_t(y) * w + x];
        Transform1d(line, out);
        for (int y = 0; y < h; ++y)
            grid[size_t(y) * w + x] = out[size_t(y)];
    }
    line.resize(size_t(w));
    out.resize(size_t(w));
    for (int y = 0; y < h; ++y) {
        std::copy_n(grid.begin() + ptrdiff_t(y) * w, w, line.begin());
        Transform1d(line, out);
        std::copy(out.begin(), out.end(), grid.begin() + ptrdiff_t(y) * w);
    }
    std::vector<float> distance(grid.size());
    for (size_t i = 0; i < grid.size(); ++i)
        distance[i] = float(std::sqrt(grid[i]));
    return distance;
}

// The glyph's outline as a distance field at 1/kDetail of the drawn size: 128 on the outline,
// kSpread output pixels of falloff either side. `ascent` is the drawn face's, in drawn pixels.
bool FieldOf(const std::vector<uint8_t>& alpha, int w, int h, int ascent, Bitmap& b) {
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alpha[size_t(y) * w + x] >= 128)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y),
                y1 = std::max(y1, y);
    if (x1 < 0) return false;
    const int pad = kSpread * kDetail;
    const auto floorTo = [](int v) { return (v >= 0 ? v : v - (kDetail - 1)) / kDetail * kDetail; };
    const int sx = floorTo(x0 - pad), sy = floorTo(y0 - pad);
    b.width = (x1 + pad - sx) / kDetail + 1;
    b.height = (y1 + pad - sy) / kDetail + 1;
    const int hw = b.width * kDetail, hh = b.height * kDetail;
    std::vector<bool> inside(size_t(hw) * hh), outside(size_t(hw) * hh);
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < hw; ++x) {
            const int ax = sx + x, ay = sy + y;
            const bool in =
                ax >= 0 && ay >= 0 && ax < w && ay < h && alpha[size_t(ay) * w + ax] >= 128;
            inside[size_t(y) * hw + x] = in;
            outside[size_t(y) * hw + x] = !in;
        }
    const std::vector<float> toInside = DistanceTo(inside, hw, hh);
    const std::vector<float> toOutside = DistanceTo(outside, hw, hh);
    b.field.assign(size_t(b.width) * b.height, 0);
    for (int j = 0; j < b.height; ++j)
        for (int i = 0; i < b.width; ++i) {
            // The middle of the output pixel: the mean of the four drawn pixels around it.
            float sum = 0;
            for (int dy = kDetail / 2 - 1; dy <= kDetail / 2; ++dy)
                for (int dx = kDetail / 2 - 1; dx <= kDetail / 2; ++dx) {
                    const size_t at = size_t(j * kDetail + dy) * hw + size_t(i * kDetail + dx);
                    sum += toOutside[at] > 0 ? toOutside[at] - 0.5f : 0.5f - toInside[at];
                }
            const float inward = sum / 4.0f / float(kDetail) / float(kSpread);  // > 0 inside
            b.field[size_t(j) * b.width + i] =
                uint8_t(std::clamp(std::lround(128.0f + inward * 127.0f), 0L, 255L));
        }
    b.glyph.left = int16_t(sx / kDetail);
    b.glyph.top = int16_t(std::lround(float(ascent - sy) / float(kDetail)));
    return true;
}

bool AddFace(const std::string& path, frontend::GlyphFace& face, std::vector<Bitmap>& out) {
    TTF_Font* font = TTF_OpenFont(path.c_str(), kPixelSize);
    TTF_Font* large = TTF_OpenFont(path.c_str(), kPixelSize * kDetail);
    if (!font || !large) return false;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    face.pixelSize = kPixelSize;
    face.ascent = TTF_FontAscent(font);
    face.lineSkip = TTF_FontLineSkip(font);
    const int largeAscent = TTF_FontAscent(large);
    for (uint32_t code : Characters()) {
        if (!TTF_GlyphIsProvided32(font, code)) continue;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, code, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        Bitmap bitmap;
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(large, code, white);
        SDL_Surface* surface =
            rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rendered) SDL_FreeSurface(rendered);
        if (surface) {
            // The surface's top row is the face's ascent line; x 0 is the pen.
            const int w = surface->w, h = surface->h;
            std::vector<uint8_t> alpha(size_t(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    alpha[size_t(y) * w + x] = static_cast<const uint8_t*>(
                        surface->pixels)[size_t(y) * surface->pitch + size_t(x) * 4 + 3];
            SDL_FreeSurface(surface);
            if (!FieldOf(alpha, w, h, largeAscent, bitmap)) bitmap = Bitmap{};
        }
        bitmap.glyph.code = code;
        bitmap.glyph.advance = int16_t(advance);
        out.push_back(std::move(bitmap));
    }
    TTF_CloseFont(large);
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
