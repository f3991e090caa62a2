#include "frontend/web/WebPictureAtlas.h"

#include <algorithm>

#include "frontend/core/Pictures.h"

namespace frontend {
namespace {

constexpr int kCellsPerSide = 10;  // a page holds 100 pictures of one size

}  // namespace

WebPictureAtlas::WebPictureAtlas(GlBatch& batch) {
    const std::vector<std::string> names = PictureNames();
    pages_.reserve(64);
    for (size_t level = 0; level < kSizes.size(); ++level) {
        const int size = kSizes[level];
        const int cellSide = size + 2;
        // One pixel between pictures, and the page's last texels left free for white.
        int pageSide = 1;
        while (pageSide < cellSide * kCellsPerSide + 2)
            pageSide *= 2;
        std::vector<Picture> pictures;
        pictures.reserve(names.size());
        for (const std::string& name : names)
            pictures.push_back(MakePicture(name, size));
        int cells = 0;
        for (const Picture& p : pictures)
            cells += 1 + (p.overlay.Empty() ? 0 : 1);
        const int perPage = kCellsPerSide * kCellsPerSide;
        const int pageCount = (cells + perPage - 1) / perPage;
        std::vector<PixelImage> images(static_cast<size_t>(pageCount));
        for (PixelImage& image : images) {
            image.width = image.height = pageSide;
            image.rgba.assign(size_t(pageSide) * pageSide * 4, 0);
        }
        const size_t firstPage = pages_.size();
        int next = 0;
        std::vector<std::pair<Part*, int>> parts;  // their pages are set after the upload
        auto place = [&](const PixelImage& picture, Part& part) {
            const int page = next / perPage, cell = next % perPage;
            ++next;
            const int x0 = (cell % kCellsPerSide) * cellSide + 1;
            const int y0 = (cell / kCellsPerSide) * cellSide + 1;
            PixelImage& image = images[size_t(page)];
            for (int y = 0; y < picture.height; ++y)
                std::copy_n(picture.rgba.begin() + ptrdiff_t(y) * picture.width * 4,
                            picture.width * 4,
                            image.rgba.begin() + (ptrdiff_t(y0 + y) * pageSide + x0) * 4);
            const float side = float(pageSide);
            // Half a texel in, so linear filtering never reaches the neighbour.
            part.u0 = (float(x0) + 0.5f) / side;
            part.v0 = (float(y0) + 0.5f) / side;
            part.u1 = (float(x0 + picture.width) - 0.5f) / side;
            part.v1 = (float(y0 + picture.height) - 0.5f) / side;
            parts.push_back({&part, page});
        };
        for (size_t i = 0; i < names.size(); ++i) {
            Entry& entry = entries_[names[i]][level];
            place(pictures[i].tinted, entry.tinted);
            if (!pictures[i].overlay.Empty()) place(pictures[i].overlay, entry.overlay);
        }
        for (const PixelImage& image : images)
            pages_.push_back(batch.UploadRgba(image));
        for (auto& [part, page] : parts)
            part->texture = &pages_[firstPage + size_t(page)];
    }
    disc_ = entries_[std::string(kPlainDisc)];
}

const WebPictureAtlas::Entry& WebPictureAtlas::Get(std::string_view name, float pixels) const {
    const auto it = entries_.find(name);
    const Levels& levels = it != entries_.end() ? it->second : disc_;
    for (size_t i = 0; i < kSizes.size(); ++i)
        if (float(kSizes[i]) >= pixels) return levels[i];
    return levels.back();
}

}  // namespace frontend
