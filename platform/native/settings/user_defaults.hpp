#pragma once
// The user defaults store: typed values under text keys, kept in one JSON file
// ($XDG_CONFIG_HOME/Kerniva/settings.json), that tell an absent value from a stored 0, false or "".
// Reads convert between kinds as the application expects: an integer from the text "12", a Boolean
// from "YES", "true" or "1", a text from a number. Blobs are kept apart from texts. Thread-safe;
// every change is written to the file at once (atomically) and announced to the key's observers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace kn {

// Raw bytes, kept apart from text.
struct Blob {
    std::vector<uint8_t> bytes;
    friend bool operator==(const Blob&, const Blob&) = default;
};

// A stored value. Arrays and objects are plain JSON values.
using DefaultsValue = std::variant<bool, int64_t, double, std::string, Blob, nlohmann::json>;

class UserDefaults {
public:
    // A store kept in the file (created on the first change); without a file, a store in memory.
    // A file that cannot be read as settings is moved aside to "<name>.unreadable" and the store
    // starts empty, so that the first change does not overwrite it.
    explicit UserDefaults(std::optional<std::filesystem::path> file = std::nullopt);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The application's store, made on first use from $XDG_CONFIG_HOME/Kerniva/settings.json
    // (unless a store was installed with setStandard).
    static UserDefaults& standard();
    // Replaces the standard store (tests install a temporary one); nullptr goes back to the file.
    static void setStandard(std::shared_ptr<UserDefaults> store);
    static std::filesystem::path standardFile();

    // The stored value; none when nothing is stored under the key.
    std::optional<DefaultsValue> object(const std::string& key) const;
    bool hasValue(const std::string& key) const { return object(key).has_value(); }

    // Typed reads with the conversions of the platform's defaults: 0, 0.0 or false when nothing is
    // stored or the value cannot be converted.
    int64_t integer(const std::string& key) const;
    double doubleValue(const std::string& key) const;
    bool boolValue(const std::string& key) const;
    // A stored text, or a stored number as text; none otherwise.
    std::optional<std::string> string(const std::string& key) const;
    // A stored blob; none otherwise.
    std::optional<Blob> data(const std::string& key) const;
    // A stored array or object; none otherwise.
    std::optional<nlohmann::json> json(const std::string& key) const;

    // A store with a file changes only when the file is written: when it cannot be, the previous
    // value stays (and nobody is told) and the call returns false.
    bool set(const std::string& key, DefaultsValue value);
    bool setBool(const std::string& key, bool value) { return set(key, value); }
    bool setInteger(const std::string& key, int64_t value) { return set(key, value); }
    bool setDouble(const std::string& key, double value) { return set(key, value); }
    bool setString(const std::string& key, std::string value) { return set(key, std::move(value)); }
    bool setData(const std::string& key, Blob value) { return set(key, std::move(value)); }
    bool remove(const std::string& key);

    // Every stored key, sorted.
    std::vector<std::string> keys() const;

    // Calls the observer (on the thread that made the change, after the change) whenever the
    // key's value is set or removed; the new value, or none after removal. The observation lasts
    // as long as the returned token: once the token is gone the observer is not called again, nor
    // still running on another thread.
    using Observer = std::function<void(const std::string& key, const std::optional<DefaultsValue>& value)>;
    class Observation {
    public:
        Observation() = default;
        ~Observation();
        Observation(Observation&& other) noexcept;
        Observation& operator=(Observation&& other) noexcept;
        Observation(const Observation&) = delete;
        Observation& operator=(const Observation&) = delete;

    private:
        friend class UserDefaults;
        std::function<void()> cancel_;
    };
    [[nodiscard]] Observation observe(const std::string& key, Observer observer);
    // The same for every key: the observer hears every set and removal.
    [[nodiscard]] Observation observeAll(Observer observer);

private:
    struct ObserverEntry;
    struct Observers;
    void load();
    // Whether the file (if any) was written.
    bool saveLocked() const;
    void notify(const std::string& key, const std::optional<DefaultsValue>& value);

    std::optional<std::filesystem::path> file_;
    mutable std::mutex mutex_;
    std::map<std::string, DefaultsValue> values_;
    // Shared with the observation tokens, which may outlive the store.
    std::shared_ptr<Observers> observers_;
};

// The conversions of the typed reads, for one value.
int64_t defaultsIntegerValue(const DefaultsValue& value);
double defaultsDoubleValue(const DefaultsValue& value);
bool defaultsBoolValue(const DefaultsValue& value);
std::optional<std::string> defaultsStringValue(const DefaultsValue& value);

// Installs a store (in the given file, or in memory) as the standard store for the lifetime of a
// scope, then restores the previous one.
class ScopedStandardUserDefaults {
public:
    explicit ScopedStandardUserDefaults(std::optional<std::filesystem::path> file = std::nullopt);
    ~ScopedStandardUserDefaults();
    ScopedStandardUserDefaults(const ScopedStandardUserDefaults&) = delete;
    ScopedStandardUserDefaults& operator=(const ScopedStandardUserDefaults&) = delete;
    UserDefaults& store() { return *store_; }

private:
    std::shared_ptr<UserDefaults> store_;
    std::shared_ptr<UserDefaults> previous_;
};

}  // namespace kn
