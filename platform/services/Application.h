#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// What the game may ask of the application around it.
class IApplication {
  public:
    virtual ~IApplication() = default;
    /// Ends the application after the current frame.
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
    /// Frames per second the front end paces itself to; 0 or less means "as fast as possible".
    virtual void SetTargetFrameRate(int fps) = 0;
    virtual int TargetFrameRate() const = 0;
    /// Seconds of inactivity before the screen may sleep; `kNeverSleep` keeps it awake.
    virtual void SetSleepTimeout(int seconds) = 0;
    virtual int SleepTimeout() const = 0;
    /// The running application's package identifier (used in store addresses).
    virtual std::string Identifier() const = 0;

    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
};

/// Opens an address with the operating system (a browser, a store page).
class IUrlOpener {
  public:
    virtual ~IUrlOpener() = default;
    /// Only http and https addresses are handed on; anything else is refused and reported.
    virtual bool Open(std::string_view url) = 0;
};

/// Short sounds the game asks for at moments a player should hear.
enum class SoundCue { Eat, Sprint, Death };

/// The game's audio: the master volume of all of it, 0 (silent) to 1, and its sound cues.
class IAudio {
  public:
    virtual ~IAudio() = default;
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;
    /// Plays a cue at the master volume; an audio service without sound ignores it.
    virtual void PlayCue(SoundCue /*cue*/) {}
};

/// True for an address that may be handed to the operating system: http or https, no control
/// characters or spaces, a host part.
bool IsOpenableUrl(std::string_view url);

// Test doubles (the headless runner uses them too): they remember what was asked.

class RecordingApplication : public IApplication {
  public:
    explicit RecordingApplication(std::string identifier = "com.snakearena.game")
        : identifier_(std::move(identifier)) {}
    void Quit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }
    void SetTargetFrameRate(int fps) override { targetFrameRate_ = fps; }
    int TargetFrameRate() const override { return targetFrameRate_; }
    void SetSleepTimeout(int seconds) override { sleepTimeout_ = seconds; }
    int SleepTimeout() const override { return sleepTimeout_; }
    std::string Identifier() const override { return identifier_; }

  private:
    std::string identifier_;
    bool quit_ = false;
    int targetFrameRate_ = -1;
    int sleepTimeout_ = kSystemSetting;
};

class RecordingUrlOpener : public IUrlOpener {
  public:
    bool Open(std::string_view url) override;
    const std::vector<std::string>& Opened() const { return opened_; }

  private:
    std::vector<std::string> opened_;
};

class RecordingAudio : public IAudio {
  public:
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return volume_; }
    void PlayCue(SoundCue cue) override { cues_.push_back(cue); }
    const std::vector<SoundCue>& Cues() const { return cues_; }

  private:
    float volume_ = 1.0f;
    std::vector<SoundCue> cues_;
};

}  // namespace platform
