// view-census: what a player sees in the first minutes of a match. Plays the shipped scene
// headless from several seeds with a player who steers in wide curves, and counts in every
// frame the food items and the other snakes whose drawn discs touch the view of a 16:9
// landscape and a 9:16 portrait window (the camera's size spans the shorter side, as in the
// window). Prints, per seed and in total: the mean food and snakes in view, the longest
// stretch with neither, and the share of frames with the player's head outside the view.
// The steering is blind, so the player crashes now and then: each crash is continued from the
// death menu in the same arena, and only frames in play are counted.
//
//   view-census [--seeds 1,2,3] [--seconds 120] [--mode 1..4] [--turn-rate R] [--sprint]
//               [--default-tuning]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/runner/GameSession.h"
#include "arena/Food.h"
#include "control/Controls.h"
#include "economy/PreferenceKeys.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/render/SpriteRenderer.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

struct Settings {
    std::vector<uint64_t> seeds{1, 2, 3, 4, 5, 6};
    double seconds = 120;
    int mode = 1;  // Normal
    bool sprint = false;
    bool defaultTuning = false;
    float turnRate = 0.3f;   // radians per second: a curve of 25 / 0.3 = 83 units at Normal
    double turnSwitch = 10;  // seconds between changes of the turning direction
};

// The half extents of the view for one window shape: the size spans the shorter side.
struct Shape {
    const char* name;
    float halfWidthPerSize;
    float halfHeightPerSize;
};
constexpr Shape kShapes[] = {{"landscape 16:9", 16.0f / 9.0f, 1.0f},
                             {"portrait 9:16", 1.0f, 16.0f / 9.0f}};

struct Tally {
    double frames = 0;
    double food = 0;
    double snakes = 0;
    double emptyFrames = 0;
    double headOut = 0;
    double longestEmpty = 0;  // seconds
    int stretchesOver5 = 0;
    double run = 0;  // the current empty stretch, seconds

    void Add(int foodSeen, int snakesSeen, bool headOutside) {
        frames += 1;
        food += foodSeen;
        snakes += snakesSeen;
        headOut += headOutside;
        if (foodSeen == 0 && snakesSeen == 0) {
            emptyFrames += 1;
            run += kDt;
            if (run > 5 && run - kDt <= 5) ++stretchesOver5;
            longestEmpty = std::max(longestEmpty, run);
        } else {
            run = 0;
        }
    }
    void Merge(const Tally& o) {
        frames += o.frames;
        food += o.food;
        snakes += o.snakes;
        emptyFrames += o.emptyFrames;
        headOut += o.headOut;
        longestEmpty = std::max(longestEmpty, o.longestEmpty);
        stretchesOver5 += o.stretchesOver5;
    }
    void Print(const char* label) const {
        const double n = std::max(frames, 1.0);
        std::printf(
            "  %-16s food %6.2f  snakes %5.2f  empty %5.1f%%  longest empty %5.1f s"
            "  (>5 s: %d)  head out %5.1f%%\n",
            label, food / n, snakes / n, 100 * emptyFrames / n, longestEmpty, stretchesOver5,
            100 * headOut / n);
    }
};

bool Touches(const platform::Vector3& c, float radius, const platform::Vector3& eye, float halfW,
             float halfH) {
    return std::fabs(c.x - eye.x) <= halfW + radius && std::fabs(c.z - eye.z) <= halfH + radius;
}

struct SeedResult {
    Tally shapes[2];
    double playedSeconds = 0;
    int deaths = 0;
    double meanSize = 0;
};

// One frame of the run, with the advertising services' clock moved along as a headless run does.
double runClock = 0;
void Step(app::GameSession& session) {
    session.Engine().RunFrame(float(kDt));
    runClock += kDt;
    session.SettleAds(runClock);
}

// Presses through the continue of the death menu: the offer, a watched video, the control
// that resumes the match. A run has one video; after it the reward is handed over as the
// broker does after a video, so every death carries on in the same arena (a new arena at
// every death would count a fresh food field). False when the menu does not lead back into play.
bool Continue(app::GameSession& session) {
    platform::Engine& engine = session.Engine();
    auto press = [&](const char* name) {
        return app::PressControl(engine.GetScene(), name).empty();
    };
    if (!press("RewardDontDieButton")) return false;
    Step(session);
    if (!session.Ads().EndShown(platform::ads::AdEnd::Finish)) {
        engine.Preferences().SetInt(game::keys::kGiveContinueReward, 1);
        engine.Preferences().SetInt(game::keys::kRewardContinue, 0);
    }
    for (int i = 0; i < 30; ++i)
        Step(session);
    if (!press("ContinueButton")) return false;
    Step(session);
    return engine.TimeScale() == 1;
}

SeedResult RunSeed(uint64_t seed, const Settings& settings) {
    auto store = std::make_unique<platform::MemoryPreferences>();
    platform::MemoryPreferences& prefs = *store;
    app::GameSession session(seed, 1, std::move(store), {}, settings.defaultTuning);
    platform::Engine& engine = session.Engine();
    runClock = 0;
    Step(session);  // the first-launch defaults are written before the first frame
    prefs.SetInt(game::keys::kMode, settings.mode);
    const std::string pressed = app::PressControl(engine.GetScene(), "OnPlayButton");
    if (!pressed.empty()) {
        std::fprintf(stderr, "view-census: %s\n", pressed.c_str());
        std::exit(1);
    }
    SeedResult result;
    double sizeSum = 0;
    const auto frames = long(std::lround(settings.seconds / kDt));
    float heading = 0.5f * float(seed);  // each seed sets off another way
    for (long frame = 0; frame < frames; ++frame) {
        const double t = double(frame) * kDt;
        const float direction = long(t / settings.turnSwitch) % 2 == 0 ? 1.0f : -1.0f;
        heading += direction * settings.turnRate * float(kDt);
        platform::Input& input = engine.GetInput();
        input.SetAxis(platform::Input::kHorizontal, std::cos(heading));
        input.SetAxis(platform::Input::kVertical, std::sin(heading));
        input.SetButton(platform::Input::kJump, settings.sprint);
        Step(session);

        game::Snake* player = game::Snake::LivePlayer();
        const game::SnakeHead* head = player ? player->SnakeHead.Get() : nullptr;
        if (!head) break;
        if (engine.TimeScale() == 0) {
            // The death menu: the player watches a video and carries on with the same snake
            // in the same arena, so the count goes on where it stopped.
            ++result.deaths;
            if (!Continue(session)) break;
            continue;
        }
        if (engine.TimeScale() < 1) continue;
        platform::Scene& scene = engine.GetScene();
        const platform::Camera* camera = nullptr;
        for (const platform::Camera* c : scene.FindAll<platform::Camera>())
            camera = c;
        if (!camera) break;
        const platform::Vector3 eye = camera->transform().Position();
        const float size = camera->orthographicSize;
        sizeSum += size;
        result.playedSeconds += kDt;

        // Every drawn picture, by the hierarchy it belongs to.
        struct Disc {
            platform::Vector3 at;
            float radius;
            const platform::Transform* root;
            bool food;
        };
        std::vector<Disc> discs;
        for (const platform::SpriteRenderer* r : scene.FindAll<platform::SpriteRenderer>()) {
            if (!r->drawn || !(r->color.a > 0)) continue;
            const platform::Transform& tr = r->transform();
            // A food item is its picture's parent (food lies under the food manager); a snake
            // is the root of its hierarchy.
            const platform::Transform* parent = tr.Parent();
            const bool food = parent && parent->gameObject().GetComponent<game::Food>();
            const platform::Transform& root =
                food ? *parent : const_cast<platform::Transform&>(tr).Root();
            const auto* snake = root.gameObject().GetComponent<game::Snake>();
            if (!food && (!snake || snake == player)) continue;
            const platform::Vector3 s = tr.LossyScale();
            const float radius =
                0.5f * std::hypot(r->size.x * std::fabs(s.x), r->size.y * std::fabs(s.z));
            discs.push_back({tr.Position(), radius, &root, food});
        }
        const platform::Vector3 h = head->transform().Position();
        for (int k = 0; k < 2; ++k) {
            const float halfW = size * kShapes[k].halfWidthPerSize;
            const float halfH = size * kShapes[k].halfHeightPerSize;
            std::set<const platform::Transform*> foodSeen, snakesSeen;
            for (const Disc& d : discs)
                if (Touches(d.at, d.radius, eye, halfW, halfH))
                    (d.food ? foodSeen : snakesSeen).insert(d.root);
            const bool headOut = !Touches(h, 0, eye, halfW, halfH);
            result.shapes[k].Add(int(foodSeen.size()), int(snakesSeen.size()), headOut);
        }
    }
    result.meanSize = result.playedSeconds > 0 ? sizeSum * kDt / result.playedSeconds : 0;
    return result;
}

std::vector<uint64_t> ParseSeeds(const char* text) {
    std::vector<uint64_t> seeds;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        seeds.push_back(std::strtoull(p, &end, 10));
        if (end == p) break;
        p = *end == ',' ? end + 1 : end;
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!std::strcmp(a, "--seeds") && next)
            settings.seeds = ParseSeeds(argv[++i]);
        else if (!std::strcmp(a, "--seconds") && next)
            settings.seconds = std::atof(argv[++i]);
        else if (!std::strcmp(a, "--mode") && next)
            settings.mode = std::atoi(argv[++i]);
        else if (!std::strcmp(a, "--turn-rate") && next)
            settings.turnRate = float(std::atof(argv[++i]));
        else if (!std::strcmp(a, "--sprint"))
            settings.sprint = true;
        else if (!std::strcmp(a, "--default-tuning"))
            settings.defaultTuning = true;
        else {
            std::fprintf(stderr,
                         "usage: view-census [--seeds 1,2,3] [--seconds 120] [--mode 1..4] "
                         "[--turn-rate RAD_PER_S] [--sprint] [--default-tuning]\n");
            return 2;
        }
    }
    std::printf("mode %d%s, %.0f s, turning %.2f rad/s, %s tuning\n", settings.mode,
                settings.sprint ? " sprinting" : "", settings.seconds, settings.turnRate,
                settings.defaultTuning ? "the components' default" : "the shipped");
    Tally total[2];
    for (uint64_t seed : settings.seeds) {
        const SeedResult r = RunSeed(seed, settings);
        std::printf("seed %llu: %.1f s in play, %d deaths (continued), mean view size %.1f\n",
                    (unsigned long long)seed, r.playedSeconds, r.deaths, r.meanSize);
        for (int k = 0; k < 2; ++k) {
            r.shapes[k].Print(kShapes[k].name);
            total[k].Merge(r.shapes[k]);
        }
    }
    std::printf("all seeds:\n");
    for (int k = 0; k < 2; ++k)
        total[k].Print(kShapes[k].name);
    return 0;
}
