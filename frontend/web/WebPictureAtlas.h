#pragma once

#include <array>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/core/Raster.h"
#include "frontend/web/GlBatch.h"

namespace frontend {

/// The game's pictures in WebGL2 textures, made in the page from the procedural art: every
/// picture at three sizes, each size packed into pages so that a frame's sprites come from a
/// few textures only. The two smaller sizes are made at once; the largest, which most of the
/// work goes into and only big pictures need, a few pictures a frame afterwards (MakeMore),
/// so the menu shows sooner.
class WebPictureAtlas {
  public:
    struct Part {
        const GlTexture* texture = nullptr;  // null: the picture has no such part
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    struct Entry {
        Part tinted;
        Part overlay;
    };

    explicit WebPictureAtlas(GlBatch& batch);

    /// Makes a few more of the pictures still missing; true once every size is there.
    bool MakeMore();

    /// The picture for `name` drawn about `pixels` across: the smallest size made that is not
    /// smaller (or the largest made so far). Names without art of their own share the plain
    /// disc.
    const Entry& Get(std::string_view name, float pixels) const;
    /// A texture with a white texel, for plain boxes.
    const GlTexture& Plain() const { return pages_.front(); }

  private:
    static constexpr std::array<int, 3> kSizes = {48, 96, 192};
    using Levels = std::array<Entry, kSizes.size()>;

    struct Level {
        int pageSide = 0;
        int cellSide = 0;
        std::vector<PixelImage> images;
        int cells = 0;                             // used so far
        size_t made = 0;                           // names made so far
        std::vector<std::pair<Part*, int>> parts;  // their pages are set at the upload
        bool ready = false;
    };

    void Make(size_t level, size_t name);
    void Place(Level& level, const PixelImage& picture, Part& part);
    void Upload(Level& level);

    GlBatch& batch_;
    std::vector<std::string> names_;
    std::array<Level, kSizes.size()> levels_;
    std::deque<GlTexture> pages_;  // grows at the back only: parts point into it
    std::map<std::string, Levels, std::less<>> entries_;
    const Levels* disc_ = nullptr;
};

}  // namespace frontend
