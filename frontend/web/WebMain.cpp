#include "frontend/web/WebMain.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "frontend/core/DrawList.h"
#include "frontend/core/FramePacing.h"
#include "frontend/core/GlyphAtlas.h"
#include "frontend/core/HouseAdScreen.h"
#include "frontend/core/InputFeed.h"
#include "frontend/core/PointerRouter.h"
#include "frontend/web/GlBatch.h"
#include "frontend/web/WebAudio.h"
#include "frontend/web/WebInput.h"
#include "frontend/web/WebPainter.h"
#include "frontend/web/WebPictureAtlas.h"
#include "frontend/web/WebServices.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/json/JsonWriter.h"
#include "platform/prefs/StoragePreferences.h"
#include "platform/ui/Widgets.h"

namespace frontend {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kGlyphFile = "/glyphs.bin";
constexpr const char* kPreferencesItem = "snake-arena.preferences";
// Phones report up to 3 or 4 pixels a point; past 2 the picture gains little and every frame
// costs the square of it.
constexpr double kMaxPixelsPerPoint = 2.0;
// A frame may come this much early and still count for a lower target frame rate.
constexpr double kFrameSlackSeconds = 0.002;

// clang-format off
EM_JS(void, JsPageFailed, (const char* message), {
    const page = window.snakeArenaPage;
    if (page) page.failed(UTF8ToString(message)); else console.error(UTF8ToString(message));
});
EM_JS(void, JsPageReady, (), {
    const page = window.snakeArenaPage;
    if (page) page.ready();
});
EM_JS(void, JsPageQuit, (), {
    const page = window.snakeArenaPage;
    if (page) page.quit();
});
EM_JS(int, JsSeed, (), {
    const seed = new URLSearchParams(window.location.search).get("seed");
    const ok = seed !== null && seed.length > 0 && seed.length <= 9 && String(Number(seed)) === seed;
    return ok ? Number(seed) : -1;
});
EM_JS(int, JsUnpaced, (), {
    return new URLSearchParams(window.location.search).get("unpaced") === "1" ? 1 : 0;
});
EM_JS(double, JsRandomSeed, (), {
    const words = new Uint32Array(2);
    crypto.getRandomValues(words);
    return words[0] * 2097152 + (words[1] & 0x1FFFFF);
});
// clang-format on

std::optional<GlyphAtlas> LoadGlyphs(std::string& error) {
    std::ifstream in(kGlyphFile, std::ios::binary);
    if (!in) {
        error = std::string("snake-arena: the page's glyphs (") + kGlyphFile + ") are missing";
        return std::nullopt;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::optional<GlyphAtlas> atlas = ReadGlyphAtlas(bytes.str(), error);
    if (!atlas) error = "snake-arena: the page's glyphs are unreadable: " + error;
    return atlas;
}

// Everything a running page holds; made once, lives as long as the page.
struct WebGame {
    WebLog log;
    WebApplication application;
    WebUrlOpener urlOpener{log};
    WebAudio audio;
    BrowserStorage storage;
    std::unique_ptr<platform::StoragePreferences> preferences;
    // Both rewarded-video services, simulated as in the window: on the real clock, each
    // video playing its length. Their notifications are delivered between frames.
    platform::ads::SimulatedAds ads{AdsConfig()};
    const platform::ads::AdServices adServices = ads.Services();
    HouseAdScreen houseAd{ads};
    std::unique_ptr<platform::Engine> engine;

    GlBatch batch;
    GlyphAtlas glyphs;
    GlTexture glyphTexture;
    std::unique_ptr<WebPictureAtlas> pictures;
    std::unique_ptr<WebPainter> painter;

    PointerRouter pointers;
    DrawList shown;
    float pixelsPerPoint = 1;
    std::unique_ptr<WebInput> input;
    InputFeed feed;
    SnapshotWriter snapshot;
    DisplayReader readDisplays;
    std::string lastDrawn;
    std::string lastSnapshot;
    std::string lastControls;

    double lastFrame = -1;  // seconds; below 0 the next frame is an ordinary step
    uint64_t frames = 0;
    double runTime = 0;
    bool hidden = false;
    bool readyTold = false;
    bool stopped = false;
    bool unpaced = false;
    bool contextLost = false;
    bool picturesMade = false;  // every size of every picture

    static platform::ads::SimulatedAdsConfig AdsConfig() {
        platform::ads::SimulatedAdsConfig config;
        config.videoSeconds = kHouseAdSeconds;
        config.clock = platform::ads::ServiceThread::Clock::Real;
        return config;
    }

    // The shader, the pictures and the glyphs in the current WebGL2 context: at start, and
    // again when the browser gives back a context it took away (a phone does that to pages in
    // the background), as everything in the old one is gone.
    bool BuildGraphics(std::string& error) {
        painter.reset();
        pictures.reset();
        batch = GlBatch{};
        if (!batch.Init(error)) return false;
        glyphTexture =
            batch.UploadDistanceField(glyphs.distance.data(), glyphs.width, glyphs.height);
        pictures = std::make_unique<WebPictureAtlas>(batch);
        picturesMade = false;
        painter = std::make_unique<WebPainter>(batch, *pictures, glyphs, glyphTexture);
        return true;
    }

    void Resize() {
        double cssWidth = 0, cssHeight = 0;
        emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
        const double k =
            std::min(kMaxPixelsPerPoint, std::max(1.0, emscripten_get_device_pixel_ratio()));
        const int width = std::max(1, int(std::lround(cssWidth * k)));
        const int height = std::max(1, int(std::lround(cssHeight * k)));
        int current = 0, currentHeight = 0;
        emscripten_get_canvas_element_size(kCanvas, &current, &currentHeight);
        if (current != width || currentHeight != height)
            emscripten_set_canvas_element_size(kCanvas, width, height);
        pixelsPerPoint = cssWidth > 0 ? float(double(width) / cssWidth) : 1.0f;
    }

    // One animation frame; false ends the loop.
    bool Frame(double nowMs) {
        if (stopped) return false;
        if (hidden) return true;
        const double now = nowMs / 1000.0;
        const int fps = application.TargetFrameRate();
        if (!unpaced && lastFrame >= 0 && fps > 0 &&
            now - lastFrame < 1.0 / fps - kFrameSlackSeconds)
            return true;  // a screen faster than the game's frame rate: wait for the next
        Resize();
        houseAd.Update();
        pointers.Refresh();
        // The game hears nothing of the player while a video covers it.
        feed.Apply(houseAd.Showing() ? LiveControls{} : input->Live(), engine->GetInput());
        input->SyncTextInput();
        const float delta = lastFrame < 0 ? float(1.0 / WebApplication::kDefaultFrameRate)
                                          : FrameDelta(now - lastFrame);
        lastFrame = now;
        int width = 0, height = 0;
        emscripten_get_canvas_element_size(kCanvas, &width, &height);
        engine->RunFrame(delta, [&] {
            shown = BuildDrawList(engine->GetScene(), float(width), float(height));
            if (readDisplays)
                AddDisplays(shown, readDisplays(engine->GetScene()), input->Toggles());
            if (!contextLost && !houseAd.Draw(*painter, pointers, float(width), float(height), now))
                painter->Draw(shown, pointers, now);
        });
        // What the services have to say comes after the frame, never inside the call to
        // them that caused it (a show, a load), as from a service's own thread.
        ads.RunDue();
        ++frames;
        runTime += delta;
        if (!contextLost && !picturesMade) picturesMade = pictures->MakeMore();
        if (!readyTold) {
            readyTold = true;
            JsPageReady();
        }
        if (application.QuitRequested()) {
            stopped = true;
            JsPageQuit();
            return false;
        }
        return true;
    }

    void SetHidden(bool nowHidden) {
        if (nowHidden == hidden) return;
        hidden = nowHidden;
        // Fingers and keys held when the page went away are let go; coming back, the game
        // goes on from where it stood, without a jump.
        input->Cancel();
        lastFrame = -1;
    }
};

WebGame* game = nullptr;

EM_BOOL OnAnimationFrame(double now, void*) {
    return game && game->Frame(now) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void*) {
    if (game) {
        game->contextLost = true;
        game->log.Warning(
            "page: the browser took the WebGL2 context away; the game goes on unseen");
    }
    return EM_TRUE;  // asks the browser to give it back
}

EM_BOOL OnContextRestored(int, const void*, void*) {
    if (!game) return EM_FALSE;
    std::string error;
    if (!game->BuildGraphics(error)) {
        game->stopped = true;
        JsPageFailed(error.c_str());
        return EM_TRUE;
    }
    game->contextLost = false;
    game->log.Info("page: the WebGL2 context is back");
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (game) game->SetHidden(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

WebOptions PageOptions() {
    WebOptions options;
    const int seed = JsSeed();
    options.seedGiven = seed >= 0;
    options.seed = options.seedGiven ? uint64_t(seed) : uint64_t(JsRandomSeed());
    options.unpaced = JsUnpaced() != 0;
    return options;
}

int StartWebGame(const WebOptions& options, const SceneRegistration& registerScenes, int firstScene,
                 SnapshotWriter snapshot, DisplayReader readDisplays) {
    auto page = std::make_unique<WebGame>();
    std::string error;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.antialias = EM_FALSE;  // the pictures' edges are smooth already
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0 ||
        emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        JsPageFailed("This browser cannot show the game: it has no WebGL2.");
        return 1;
    }
    std::optional<GlyphAtlas> glyphs = LoadGlyphs(error);
    if (!glyphs) {
        JsPageFailed(error.c_str());
        return 1;
    }
    page->glyphs = std::move(*glyphs);
    const double graphicsStart = emscripten_get_now();
    if (!page->BuildGraphics(error)) {
        JsPageFailed(error.c_str());
        return 1;
    }
    const double graphicsMs = emscripten_get_now() - graphicsStart;

    // The screen stays awake while the game runs, as the window keeps it, until the game says
    // otherwise.
    page->application.SetSleepTimeout(page->application.SleepTimeout());
    page->preferences = std::make_unique<platform::StoragePreferences>(
        page->storage, kPreferencesItem, page->log, UtcStamp());
    page->engine = std::make_unique<platform::Engine>(
        platform::EngineServices{page->log, page->application, page->urlOpener, page->audio,
                                 *page->preferences, &page->adServices},
        options.seed);
    page->log.Info(std::string("page: WebGL2, seed ") + std::to_string(options.seed) +
                   (options.seedGiven ? " (given)" : "") + ", first pictures made in " +
                   std::to_string(int(graphicsMs)) + " ms");
    registerScenes(*page->engine);
    page->engine->LoadScene(firstScene);
    page->snapshot = std::move(snapshot);
    page->readDisplays = std::move(readDisplays);
    page->unpaced = options.unpaced;
    const GlyphAtlas& pageGlyphs = page->glyphs;
    page->input = std::make_unique<WebInput>(
        page->pointers, page->shown, page->pixelsPerPoint, page->houseAd,
        [&pageGlyphs](uint32_t code) { return code == ' ' || pageGlyphs.Face(false).Has(code); });
    game = page.release();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, OnContextRestored);
    emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
    return 0;
}

}  // namespace frontend

// The page's hooks (page.js calls them).
extern "C" {

/// The running game's snapshot as JSON text, valid until the next call; "null" before the
/// game has started.
EMSCRIPTEN_KEEPALIVE const char* snake_arena_snapshot() {
    using frontend::game;
    if (!game || !game->snapshot) return "null";
    game->lastSnapshot =
        game->snapshot(*game->engine, game->frames, game->runTime, game->log.Kept().TakeNew());
    return game->lastSnapshot.c_str();
}

/// Where the controls drawn last are, for tests and tools, as JSON text valid until the next
/// call: [{"kind": "button"|"field"|"stick"|"hold", "name": operation or button, "x", "y",
/// "width", "height"}] in the page's CSS pixels, topmost last.
EMSCRIPTEN_KEEPALIVE const char* snake_arena_controls() {
    using frontend::game;
    if (!game) return "[]";
    platform::JsonWriter json;
    json.BeginArray();
    const float k = game->pixelsPerPoint > 0 ? game->pixelsPerPoint : 1.0f;
    const auto rect = [&](const frontend::ScreenRect& r) {
        json.Key("x");
        json.Value(r.x / k);
        json.Key("y");
        json.Value(r.y / k);
        json.Key("width");
        json.Value(r.width / k);
        json.Key("height");
        json.Value(r.height / k);
    };
    // A video on show covers the game: its close control is the one control there is.
    if (game->houseAd.Showing()) {
        if (const std::optional<frontend::ScreenRect> close = game->houseAd.CloseControl()) {
            json.BeginObject();
            json.Key("kind");
            json.Value("button");
            json.Key("name");
            json.Value("HouseAd.Close");
            rect(*close);
            json.EndObject();
        }
        json.EndArray();
        game->lastControls = json.Str();
        return game->lastControls.c_str();
    }
    for (const frontend::HitTarget& target : game->shown.targets) {
        std::string kind, name;
        switch (target.kind) {
            case frontend::TargetKind::Button: {
                kind = "button";
                const auto* button = dynamic_cast<const platform::Button*>(target.control.Get());
                if (button && button->onClick.IsSet()) name = button->onClick.QualifiedName();
                break;
            }
            case frontend::TargetKind::Field:
                kind = "field";
                break;
            case frontend::TargetKind::Stick:
                kind = "stick";
                break;
            case frontend::TargetKind::Hold:
                kind = "hold", name = target.holdButton;
                break;
            case frontend::TargetKind::Blocker:
                continue;
        }
        json.BeginObject();
        json.Key("kind");
        json.Value(kind);
        json.Key("name");
        json.Value(name);
        rect(target.rect);
        json.EndObject();
    }
    json.EndArray();
    game->lastControls = json.Str();
    return game->lastControls.c_str();
}

/// What the list drawn last shows, for tests and tools, as JSON text valid until the next
/// call: {"texts": [{"text", "layer", "x", "y", "width", "height"}], "displays": the number of
/// widgets of the displays over the match (leaderboard, minimap)}, in the page's CSS pixels.
EMSCRIPTEN_KEEPALIVE const char* snake_arena_drawn() {
    using frontend::game;
    if (!game) return "null";
    const float k = game->pixelsPerPoint > 0 ? game->pixelsPerPoint : 1.0f;
    platform::JsonWriter json;
    json.BeginObject();
    json.Key("texts");
    json.BeginArray();
    int displays = 0;
    for (const frontend::WidgetDraw& w : game->shown.widgets) {
        if (w.layer == frontend::kDisplaysLayer) ++displays;
        if (w.kind != frontend::WidgetKind::Text || w.text.empty()) continue;
        json.BeginObject();
        json.Key("text");
        json.Value(w.text);
        json.Key("layer");
        json.Value(int64_t(w.layer));
        json.Key("x");
        json.Value(w.rect.x / k);
        json.Key("y");
        json.Value(w.rect.y / k);
        json.Key("width");
        json.Value(w.rect.width / k);
        json.Key("height");
        json.Value(w.rect.height / k);
        json.EndObject();
    }
    json.EndArray();
    json.Key("displays");
    json.Value(int64_t(displays));
    json.EndObject();
    game->lastDrawn = json.Str();
    return game->lastDrawn.c_str();
}

/// Text typed into the page's hidden text box.
EMSCRIPTEN_KEEPALIVE void snake_arena_type(const char* text) {
    if (frontend::game && text) frontend::game->input->Type(text);
}

/// A character deleted in the page's hidden text box.
EMSCRIPTEN_KEEPALIVE void snake_arena_backspace() {
    if (frontend::game) frontend::game->input->Backspace();
}
}
