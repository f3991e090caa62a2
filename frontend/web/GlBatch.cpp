/*
 * Gathers textured, coloured triangles and draws them through WebGL2 in few calls. Init runs once
 * with a current context; each frame then starts with Begin, and the shape methods all end in
 * Triangles, which appends to one vertex list. The list is drawn when the texture changes, when
 * the clip changes or when Flush is called, so a frame needs a last Flush for its final batch.
 * Colours come in with straight alpha and are premultiplied on the way, which the blend function
 * set in Init expects.
 */
#include "frontend/web/GlBatch.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {

// Takes positions in pixels from the top left and flips y for GL: in an 800x400 viewport the point
// (200, 100) becomes (-0.5, 0.5). The colour is premultiplied here, so callers pass it straight.
constexpr const char* kVertexShader = R"(#version 300 es
uniform vec2 u_size;
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    gl_Position = vec4(a_position.x / u_size.x * 2.0 - 1.0, 1.0 - a_position.y / u_size.y * 2.0,
                       0.0, 1.0);
}
)";

// Mode 0: a premultiplied picture times the colour. Mode 1: a glyph atlas's distance field,
// its edge kept about one pixel soft at any scale.
constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
uniform int u_mode;
in vec2 v_uv;
in vec4 v_color;
out vec4 outColor;
void main() {
    vec4 texel = texture(u_texture, v_uv);
    if (u_mode == 1) {
        float d = texel.r;
        float w = max(fwidth(d) * 0.7, 0.004);
        outColor = v_color * smoothstep(0.5 - w, 0.5 + w, d);
    } else {
        outColor = v_color * texel;
    }
}
)";

// Returns 0 on failure, which GL never uses as a shader's name, with the compiler's log in the
// error.
unsigned Compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("WebGL2: a shader did not compile: ") + log;
        return 0;
    }
    return shader;
}

}  // namespace

bool GlBatch::Init(std::string& error) {
    const unsigned vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    // The second shader is skipped when the first failed, so the error keeps the first message.
    const unsigned fs = vs ? Compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "WebGL2: the shader program did not link";
        return false;
    }
    sizeUniform_ = glGetUniformLocation(program_, "u_size");
    modeUniform_ = glGetUniformLocation(program_, "u_mode");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    // The buffer has to stay bound: Flush uploads to GL_ARRAY_BUFFER without binding it, and
    // Begin's vertex array does not restore that binding.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    // A vertex is eight floats: position at byte 0, texture coordinates at 8, colour at 16. These
    // offsets, GlVertex and the shader's locations must change together.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(GlVertex),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glUseProgram(program_);
    // A uniform can be set only on the program in use, hence glUseProgram first. The sampler reads
    // texture unit 0, the one active by default.
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
    glEnable(GL_BLEND);
    // The source is added as it is because its colour already carries its alpha: half-opaque red
    // (0.5, 0, 0, 0.5) over white gives (1, 0.5, 0.5).
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Without a depth test, later triangles cover earlier ones, so the order of the calls is the
    // painting order.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    return true;
}

// The image must be at least 2x2, since its last four texels are overwritten with white for Fill.
GlTexture GlBatch::UploadRgba(const PixelImage& image) {
    GlTexture t;
    t.width = image.width;
    t.height = image.height;
    // Premultiplied before upload so that linear filtering does not bleed the colour of fully
    // transparent texels into a picture's edges.
    std::vector<uint8_t> premultiplied(image.rgba.size());
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        // Adding 127 rounds to nearest: 201 at alpha 128 gives 101, where plain division would
        // give 100.
        for (int c = 0; c < 3; ++c)
            premultiplied[i + c] = uint8_t((image.rgba[i + c] * a + 127) / 255);
        premultiplied[i + 3] = uint8_t(a);
    }
    // The bottom-right 2×2 texels are white: the atlas keeps them free.
    for (int y = image.height - 2; y < image.height; ++y)
        for (int x = image.width - 2; x < image.width; ++x)
            std::fill_n(premultiplied.begin() + (ptrdiff_t(y) * image.width + x) * 4, 4, 255);
    // This is the point where the four white texels meet, so filtering mixes nothing but white. In
    // a 256-wide image it is 255/256, the border between texels 254 and 255.
    t.whiteU = (float(image.width) - 1) / float(image.width);
    t.whiteV = (float(image.height) - 1) / float(image.height);
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, premultiplied.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    current_ = nullptr;
    return t;
}

// Takes one byte per texel, which the shader reads as red. No white point is set here, so Fill
// needs a texture from UploadRgba.
GlTexture GlBatch::UploadDistanceField(const uint8_t* field, int width, int height) {
    GlTexture t;
    t.width = width;
    t.height = height;
    t.distanceField = true;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // GL expects rows padded to four bytes by default, which would skew a field whose width is not
    // a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, field);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    current_ = nullptr;
    return t;
}

void GlBatch::Begin(int width, int height, const platform::Color& background) {
    width_ = width;
    height_ = height;
    drawCalls_ = 0;
    glViewport(0, 0, width, height);
    // Clearing obeys the scissor, so a clip left from the last frame would leave the rest of the
    // window uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glUniform2f(sizeUniform_, float(width), float(height));
    current_ = nullptr;
}

// Vertices are in threes, one triangle each. A different texture first draws what is pending,
// which keeps the painting order; the same texture just makes the batch longer.
void GlBatch::Triangles(const GlTexture& texture, const GlVertex* vertices, size_t count) {
    if (current_ && current_->id != texture.id) Flush();
    // The texture's description is copied, so the caller's object need not outlive the call.
    currentCopy_ = texture;
    current_ = &currentCopy_;
    vertices_.insert(vertices_.end(), vertices, vertices + count);
}

// The corners run top left, top right, bottom right, bottom left and may be rotated. The two
// triangles share the diagonal from top left to bottom right.
void GlBatch::Quad(const GlTexture& texture, const float c[8], float u0, float v0, float u1,
                   float v1, const platform::Color& color) {
    const GlVertex tl{c[0], c[1], u0, v0, color.r, color.g, color.b, color.a};
    const GlVertex tr{c[2], c[3], u1, v0, color.r, color.g, color.b, color.a};
    const GlVertex br{c[4], c[5], u1, v1, color.r, color.g, color.b, color.a};
    const GlVertex bl{c[6], c[7], u0, v1, color.r, color.g, color.b, color.a};
    const GlVertex six[] = {tl, tr, br, tl, br, bl};
    Triangles(texture, six, 6);
}

void GlBatch::Rect(const GlTexture& texture, float x, float y, float w, float h, float u0, float v0,
                   float u1, float v1, const platform::Color& color) {
    const float corners[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    Quad(texture, corners, u0, v0, u1, v1, color);
}

// All four corners sample the white point, so the colour comes through unchanged and the box can
// share a batch with pictures from the same texture.
void GlBatch::Fill(const GlTexture& texture, float x, float y, float w, float h,
                   const platform::Color& color) {
    Rect(texture, x, y, w, h, texture.whiteU, texture.whiteV, texture.whiteU, texture.whiteV,
         color);
}

void GlBatch::Clip(float x, float y, float w, float h) {
    // The scissor acts when triangles are drawn, not when they are added, so pending ones must go
    // out under the old clip.
    Flush();
    glEnable(GL_SCISSOR_TEST);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const int x1 = int(std::ceil(x + w)), y1 = int(std::ceil(y + h));
    // GL measures the scissor from the bottom: with height 600, y 100.5 and h 50 cover rows 100 to
    // 151, so the box starts at 449 and is 51 tall. A negative size would be a GL error, hence the
    // zero.
    glScissor(x0, height_ - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void GlBatch::NoClip() {
    Flush();
    glDisable(GL_SCISSOR_TEST);
}

void GlBatch::Flush() {
    // Without a texture there is nothing to draw with, so stray vertices are dropped.
    if (vertices_.empty() || !current_) {
        vertices_.clear();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, current_->id);
    glUniform1i(modeUniform_, current_->distanceField ? 1 : 0);
    // Each batch gets fresh storage, so the driver need not wait for an earlier draw still reading
    // the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(GlVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace frontend
