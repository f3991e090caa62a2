/*
 * Draws the named pictures on the CPU, packs them into page images and turns those into textures
 * that lookups hand out. Make rasterises one name at one size, Place copies its parts into free
 * cells, and Upload creates the textures and fills in the pointers that Place could not yet know.
 * Sizes become ready in ascending order, which Get relies on when it stops at the first one that
 * is not.
 */
#include "frontend/web/WebPictureAtlas.h"

#include <algorithm>

#include "frontend/core/Pictures.h"

namespace frontend {
namespace {

constexpr int kCellsPerSide = 10;  // a page holds 100 pictures of one size
constexpr size_t kPicturesPerCall = 2;

}  // namespace

WebPictureAtlas::WebPictureAtlas(GlBatch& batch) : batch_(batch), names_(PictureNames()) {
    for (size_t i = 0; i < kSizes.size(); ++i) {
        Level& level = levels_[i];
        level.cellSide = kSizes[i] + 2;
        // One pixel between pictures, and the page's last texels left free for white.
        level.pageSide = 1;
        // Cells of 50, 98 and 194 pixels need 502, 982 and 1942, giving pages of 512, 1024 and
        // 2048.
        while (level.pageSide < level.cellSide * kCellsPerSide + 2)
            level.pageSide *= 2;
    }
    // All entries exist before any Part is placed; map nodes stay put, so pointers to them remain
    // valid.
    for (const std::string& name : names_)
        entries_[name];
    disc_ = &entries_.find(kPlainDisc)->second;
    for (size_t i = 0; i + 1 < kSizes.size(); ++i) {
        for (size_t n = 0; n < names_.size(); ++n)
            Make(i, n);
        Upload(levels_[i]);
    }
}

bool WebPictureAtlas::MakeMore() {
    for (size_t i = 0; i < kSizes.size(); ++i) {
        Level& level = levels_[i];
        if (level.ready) continue;
        for (size_t k = 0; k < kPicturesPerCall && level.made < names_.size(); ++k)
            Make(i, level.made);
        if (level.made == names_.size()) Upload(level);
        // Even the call that uploads the last size returns false; true comes with the next one.
        return false;
    }
    return true;
}

void WebPictureAtlas::Make(size_t level, size_t name) {
    const Picture picture = MakePicture(names_[name], kSizes[level]);
    Entry& entry = entries_.find(names_[name])->second[level];
    Place(levels_[level], picture.tinted, entry.tinted);
    if (!picture.overlay.Empty()) Place(levels_[level], picture.overlay, entry.overlay);
    // A count as well as a position, so names must be made in order.
    levels_[level].made = name + 1;
}

void WebPictureAtlas::Place(Level& level, const PixelImage& picture, Part& part) {
    const int perPage = kCellsPerSide * kCellsPerSide;
    // A name with an overlay takes two cells. Cell number 123 lands on page 1, row 2, column 3.
    const int page = level.cells / perPage, cell = level.cells % perPage;
    ++level.cells;
    if (size_t(page) >= level.images.size()) {
        PixelImage& image = level.images.emplace_back();
        image.width = image.height = level.pageSide;
        image.rgba.assign(size_t(level.pageSide) * level.pageSide * 4, 0);
    }
    const int x0 = (cell % kCellsPerSide) * level.cellSide + 1;
    const int y0 = (cell / kCellsPerSide) * level.cellSide + 1;
    PixelImage& image = level.images[size_t(page)];
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.rgba.begin() + ptrdiff_t(y) * picture.width * 4, picture.width * 4,
                    image.rgba.begin() + (ptrdiff_t(y0 + y) * level.pageSide + x0) * 4);
    const float side = float(level.pageSide);
    // Half a texel in, so linear filtering never reaches the neighbour.
    part.u0 = (float(x0) + 0.5f) / side;
    part.v0 = (float(y0) + 0.5f) / side;
    part.u1 = (float(x0 + picture.width) - 0.5f) / side;
    part.v1 = (float(y0 + picture.height) - 0.5f) / side;
    level.parts.push_back({&part, page});
}

void WebPictureAtlas::Upload(Level& level) {
    const size_t firstPage = pages_.size();
    for (const PixelImage& image : level.images)
        pages_.push_back(batch_.UploadRgba(image));
    // Page numbers count within the level, so they are offset by the pages uploaded earlier.
    for (auto& [part, page] : level.parts)
        part->texture = &pages_[firstPage + size_t(page)];
    level.images.clear();
    level.images.shrink_to_fit();
    level.parts.clear();
    level.ready = true;
}

const WebPictureAtlas::Entry& WebPictureAtlas::Get(std::string_view name, float pixels) const {
    const auto it = entries_.find(name);
    const Levels& levels = it != entries_.end() ? it->second : *disc_;
    size_t best = 0;
    // For 60 pixels this passes 48 and stops at 96; for 150 it stays at 96 until 192 is ready.
    for (size_t i = 0; i < kSizes.size() && levels_[i].ready; ++i) {
        best = i;
        if (float(kSizes[i]) >= pixels) break;
    }
    return levels[best];
}

}  // namespace frontend
