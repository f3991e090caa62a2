#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/core/Raster.h"
#include "platform/math/Color.h"

namespace frontend {

/// A WebGL2 texture the batch draws from. `white` is a texel that is opaque white, so boxes
/// and shapes can be drawn from the same texture as the pictures around them.
struct GlTexture {
    unsigned id = 0;
    int width = 0;
    int height = 0;
    float whiteU = 0, whiteV = 0;
    bool distanceField = false;  // an alpha-only glyph atlas, read as a signed distance
};

struct GlVertex {
    float x, y, u, v;
    float r, g, b, a;  // straight alpha; the shader premultiplies
};

/// Draws coloured, textured triangles in window pixels with as few draw calls as it can: a
/// run of triangles from one texture is one call. Pictures are premultiplied on upload, so
/// their soft edges blend without dark fringes.
class GlBatch {
  public:
    /// Builds the shader and buffers in the current WebGL2 context; false with `error` set.
    bool Init(std::string& error);

    /// An RGBA picture (straight alpha), premultiplied here; `white` is a texel of it that is
    /// opaque white, or none (-1): a white texel is then added at the far corner.
    GlTexture UploadRgba(const PixelImage& image);
    GlTexture UploadDistanceField(const uint8_t* field, int width, int height);

    /// Starts a frame of `width` × `height` pixels cleared to `background`.
    void Begin(int width, int height, const platform::Color& background);
    void Triangles(const GlTexture& texture, const GlVertex* vertices, size_t count);
    /// A quad given by its four corners in order (top-left, top-right, bottom-right,
    /// bottom-left) and the part of the texture it shows.
    void Quad(const GlTexture& texture, const float corners[8], float u0, float v0, float u1,
              float v1, const platform::Color& color);
    void Rect(const GlTexture& texture, float x, float y, float w, float h, float u0, float v0,
              float u1, float v1, const platform::Color& color);
    /// A plain box of colour.
    void Fill(const GlTexture& texture, float x, float y, float w, float h,
              const platform::Color& color);
    /// Draws only inside the rectangle until NoClip.
    void Clip(float x, float y, float w, float h);
    void NoClip();
    void Flush();

    int DrawCalls() const { return drawCalls_; }

  private:
    unsigned program_ = 0;
    unsigned buffer_ = 0;
    unsigned vao_ = 0;
    int sizeUniform_ = -1;
    int modeUniform_ = -1;
    int width_ = 0;
    int height_ = 0;
    const GlTexture* current_ = nullptr;
    GlTexture currentCopy_;
    std::vector<GlVertex> vertices_;
    int drawCalls_ = 0;
};

}  // namespace frontend
