#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prefs/PreferencesPath.h"

namespace platform {

class ILog;

/// The player's persisted settings and progress: text keys to 32-bit integers. A key never
/// written reads 0, and keys match byte for byte (letter case included). Every write is durable
/// when it returns; there is no save call and nothing is ever deleted. Another process's writes
/// to the same store are seen a few milliseconds later at most.
/// Safe to call from several threads (advertising services call back from their own thread).
class IPreferences {
  public:
    virtual ~IPreferences() = default;
    virtual int32_t GetInt(std::string_view key) = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    /// Adds `delta` to the key's value as one step (no other writer can come between the read
    /// and the write) and returns the new value. The sum saturates at the int32 limits instead
    /// of wrapping: a balance never turns negative by growing.
    virtual int32_t AddInt(std::string_view key, int64_t delta) = 0;
    /// Every key written so far with its value, sorted by key bytes (for reports and tests).
    virtual std::vector<std::pair<std::string, int32_t>> Written() = 0;
    /// False for a store that will not survive the process (the in-memory fallback).
    virtual bool Persistent() const = 0;
    /// Writes that did not reach the file since the store opened (each was logged and is kept
    /// for the rest of the run). A store that cannot fail reports 0.
    virtual int64_t FailedWrites() const { return 0; }
};

/// `value` + `delta`, clamped to the int32 range.
int32_t SaturatingAdd(int32_t value, int64_t delta);

/// Who chose where the store lives, which decides what may happen to a file found there.
enum class StorePlace {
    /// The game's own data folder: a file there that is not a usable store is the game's own
    /// leftover, and is renamed aside.
    GameFolder,
    /// A path the player named (--prefs): a file that is not a store of this game is the
    /// player's and is refused, never moved; only a damaged store of ours is renamed aside.
    Named,
};

struct OpenedPreferences {
    std::unique_ptr<IPreferences> store;  // null when the path was refused
    /// One line naming the path and why it cannot hold the store; empty unless refused.
    std::string refusal;
    /// The refused path is a folder, a device, a pipe or a socket rather than a file.
    bool notAFile = false;
};

/// Opens (or creates) the store at `path`, creating missing folders. Only a regular file (or
/// nothing) at `path` can become the store; anything else is refused and left alone.
/// - A file that is not a usable store (damaged, cut short, another program's database, or any
///   other bytes) is renamed aside (`<path>.broken-<UTC time>`) with a warning naming both paths,
///   and a fresh store is created at `path`. For StorePlace::Named that is done only to a file
///   that carries this game's marks (or is too short to carry any); other files are refused.
/// - When nothing can be written there, an error line says so and the result is an in-memory
///   store (Persistent() false), seeded with whatever could still be read from the file.
/// Values that somebody edited into the file read clamped to the int32 range when they are
/// integers and 0 when they are not (one warning per open).
/// `log` must outlive the returned store: failed writes are reported to it later.
OpenedPreferences OpenPreferencesAt(const std::string& path, StorePlace place, ILog& log);

/// The game folder's store; never fails: a path that is refused gives an error line and an
/// in-memory store.
std::unique_ptr<IPreferences> OpenPreferences(const std::string& path, ILog& log);

/// The player's store: at `path` when one is chosen, else where `findDefault` puts it
/// (DefaultPreferencesPath). With no home folder there is no such place: the game runs on a
/// store in memory and, as for a place it cannot write, says so once in the log.
std::unique_ptr<IPreferences> OpenPlayerPreferences(
    const std::string& path, ILog& log, std::string (*findDefault)() = DefaultPreferencesPath);

}  // namespace platform
