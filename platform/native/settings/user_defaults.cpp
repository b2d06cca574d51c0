/*
 * Keeps typed settings in a sorted map and rewrites the whole JSON file at every change. In the
 * file a value is an object with one member whose key names the kind, so a blob and a text, or
 * true and 1, come back as what they were. Typed reads copy the value out under the store's mutex
 * and convert the copy. A change holds that mutex while it updates the map and saves, restores the
 * old value if saving fails, and tells the observers after unlocking, so that they can call the
 * store themselves. The observer lists and the standard store have mutexes of their own.
 */
#include "platform/native/settings/user_defaults.hpp"

#include <locale.h>

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <utility>

#include "platform/native/core/json_text.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/files/paths.hpp"

namespace kn {

namespace {

// A character's index is its six-bit value. Encoding looks it up and decoding finds it again by
// position, so the order must not change.
constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and writes them as four characters. A last group with fewer bytes
// is filled with '=': the single byte 0x0A gives the indices 2 and 32, hence "Cg==".
std::string base64Encode(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Rounded up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t chunk = static_cast<uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) chunk |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) chunk |= bytes[i + 2];
        out += base64Alphabet[(chunk >> 18) & 63];
        out += base64Alphabet[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? base64Alphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? base64Alphabet[chunk & 63] : '=';
    }
    return out;
}

// Gives none for a length that is no multiple of four, a foreign character, anything after
// padding, or more than two '='. An empty text gives an empty vector, so an empty blob survives
// the round trip.
std::optional<std::vector<uint8_t>> base64Decode(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    uint32_t chunk = 0;
    int bits = 0;
    size_t padding = 0;
    for (char c : text) {
        int value;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding) return std::nullopt;
        // strchr also finds the terminating zero, so a zero character needs its own test or it
        // would pass as value 64.
        const char* position = std::strchr(base64Alphabet, c);
        if (!position || c == '\0') return std::nullopt;
        value = static_cast<int>(position - base64Alphabet);
        // Old bits are never cleared; they move up and the mask below cuts them off. For "Cg=="
        // the chunk becomes 2 * 64 + 32 = 160 with 12 bits; 4 stay behind and 160 >> 4 gives the
        // byte 10.
        chunk = (chunk << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((chunk >> bits) & 0xFF));
        }
    }
    if (padding > 2) return std::nullopt;
    return out;
}

// The kind names written here have to match those decodeValue() looks for, or saved values would
// not load again.
nlohmann::json encodeValue(const DefaultsValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            // The double braces make an object with one member, such as {"bool": true}, not an
            // array.
            if constexpr (std::is_same_v<T, bool>) return {{"bool", v}};
            if constexpr (std::is_same_v<T, int64_t>) return {{"integer", v}};
            if constexpr (std::is_same_v<T, double>) {
                // JSON has no infinities or NaN: those are kept as text.
                if (!std::isfinite(v)) return {{"double", std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf")}};
                return {{"double", v}};
            }
            if constexpr (std::is_same_v<T, std::string>) return {{"string", v}};
            // A JSON string must be UTF-8, which arbitrary bytes are not, hence base64.
            if constexpr (std::is_same_v<T, Blob>) return {{"data", base64Encode(v.bytes)}};
            if constexpr (std::is_same_v<T, nlohmann::json>) return {{"json", v}};
        },
        value);
}

// The reverse of encodeValue(). An unknown kind, a value of the wrong type or a second member
// gives none, and load() leaves that entry out and goes on with the rest.
std::optional<DefaultsValue> decodeValue(const nlohmann::json& stored) {
    if (!stored.is_object() || stored.size() != 1) return std::nullopt;
    auto entry = stored.begin();
    const std::string& kind = entry.key();
    const nlohmann::json& value = entry.value();
    if (kind == "bool" && value.is_boolean()) return DefaultsValue(value.get<bool>());
    if (kind == "integer" && value.is_number_integer()) {
        // The parser holds non-negative numbers as unsigned. 9223372036854775808 would turn
        // negative when read as int64_t, so it is refused.
        if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return DefaultsValue(value.get<int64_t>());
    }
    if (kind == "double") {
        // Any number is accepted, so a 2 without a fraction loads as 2.0.
        if (value.is_number()) return DefaultsValue(value.get<double>());
        if (value == "nan") return DefaultsValue(std::numeric_limits<double>::quiet_NaN());
        if (value == "inf") return DefaultsValue(std::numeric_limits<double>::infinity());
        if (value == "-inf") return DefaultsValue(-std::numeric_limits<double>::infinity());
        return std::nullopt;
    }
    if (kind == "string" && value.is_string()) return DefaultsValue(value.get<std::string>());
    if (kind == "data" && value.is_string()) {
        auto bytes = base64Decode(value.get<std::string>());
        if (!bytes) return std::nullopt;
        return DefaultsValue(Blob{std::move(*bytes)});
    }
    // Scalars are refused under this kind because set() stores them as their own kinds.
    if (kind == "json" && (value.is_array() || value.is_object())) return DefaultsValue(value);
    return std::nullopt;
}

// The integer at the start of a text, as the platform reads it: leading blanks, an optional sign,
// digits; 0 when there are none; clamped to the 64-bit range.
int64_t leadingInteger(const std::string& text) {
    // The bytes are passed to isspace and isdigit as unsigned char: a negative char, as in UTF-8
    // text, is outside the range they are defined for.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // Either sign is stepped over, but only '-' sets the flag.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint64_t magnitude = 0;
    bool overflow = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        auto digit = static_cast<uint64_t>(text[i] - '0');
        // Tested before multiplying, since the unsigned product would wrap unnoticed. Once set,
        // overflow stays set, and the remaining digits no longer matter.
        if (magnitude > (UINT64_MAX - digit) / 10) {
            overflow = true;
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    constexpr uint64_t limit = static_cast<uint64_t>(INT64_MAX);
    if (!negative) return (overflow || magnitude > limit) ? INT64_MAX : static_cast<int64_t>(magnitude);
    // The magnitude of INT64_MIN is one above the limit, so "-9223372036854775808" comes out right
    // here, and the negation below cannot overflow.
    if (overflow || magnitude > limit) return INT64_MIN;
    return -static_cast<int64_t>(magnitude);
}

// Collects the characters that may belong to a decimal number, then lets strtod_l decide how many
// of them do: " -7 apples" passes on "-7", and "1.2.3" is passed on whole but read as 1.2.
double leadingDouble(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // Only decimal notation counts (no hexadecimal, infinities or NaN).
    size_t end = i;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    // A sign inside the number counts only after an e, as in "1e-5". text[end - 1] stays within
    // the text, because a sign in first place has already been stepped over.
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                 text[end] == 'e' || text[end] == 'E' ||
                                 ((text[end] == '+' || text[end] == '-') && (text[end - 1] == 'e' || text[end - 1] == 'E')))) {
        ++end;
    }
    std::string number = text.substr(i, end - i);
    if (number.empty()) return 0;
    // Read with "." as the decimal point whatever the process's locale says (the application's
    // toolkit sets it from the environment).
    static const locale_t posix = ::newlocale(LC_ALL_MASK, "C", nullptr);
    char* parsed = nullptr;
    double value = ::strtod_l(number.c_str(), &parsed, posix);
    // When nothing could be read, parsed still points to the start: "east" passes on just "e" and
    // gives 0.
    return parsed == number.c_str() ? 0 : value;
}

// The static is created on first use, whatever the order of static initialisation. Callers get a
// reference they can assign through and must hold standardMutex() while using it.
std::shared_ptr<UserDefaults>& installedStandard() {
    static std::shared_ptr<UserDefaults> store;
    return store;
}

std::mutex& standardMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

// Doubles are cut towards zero, so 2.9 gives 2 and -0.5 gives 0. Blobs and JSON give 0.
int64_t defaultsIntegerValue(const DefaultsValue& value) {
    if (auto* v = std::get_if<bool>(&value)) return *v ? 1 : 0;
    if (auto* v = std::get_if<int64_t>(&value)) return *v;
    if (auto* v = std::get_if<double>(&value)) {
        if (std::isnan(*v)) return 0;
        // The constant is 2^63, the first double above the int64_t range. Casting a double outside
        // that range is undefined, so both ends are clamped first; NaN fails both comparisons and
        // needs its own line above.
        if (*v >= 9.2233720368547758e18) return INT64_MAX;
        if (*v <= -9.2233720368547758e18) return INT64_MIN;
        return static_cast<int64_t>(*v);
    }
    if (auto* v = std::get_if<std::string>(&value)) return leadingInteger(*v);
    return 0;
}

double defaultsDoubleValue(const DefaultsValue& value) {
    if (auto* v = std::get_if<bool>(&value)) return *v ? 1 : 0;
    // Integers beyond 2^53 may be rounded to the nearest double.
    if (auto* v = std::get_if<int64_t>(&value)) return static_cast<double>(*v);
    if (auto* v = std::get_if<double>(&value)) return *v;
    if (auto* v = std::get_if<std::string>(&value)) return leadingDouble(*v);
    return 0;
}

bool defaultsBoolValue(const DefaultsValue& value) {
    if (auto* v = std::get_if<bool>(&value)) return *v;
    if (auto* v = std::get_if<int64_t>(&value)) return *v != 0;
    if (auto* v = std::get_if<double>(&value)) return *v != 0;
    if (auto* v = std::get_if<std::string>(&value)) {
        // "YES", "true", "1" and the like: blanks, a sign and leading zeros are passed over, then
        // Y, T or a digit 1 to 9 means true.
        size_t i = 0;
        while (i < v->size() && std::isspace(static_cast<unsigned char>((*v)[i]))) ++i;
        if (i < v->size() && ((*v)[i] == '+' || (*v)[i] == '-')) ++i;
        while (i < v->size() && (*v)[i] == '0') ++i;
        // Nothing left after the zeros, as in "000", means false. "-007" gets as far as the 7 and
        // is true.
        if (i >= v->size()) return false;
        char c = (*v)[i];
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}

std::optional<std::string> defaultsStringValue(const DefaultsValue& value) {
    if (auto* v = std::get_if<std::string>(&value)) return *v;
    if (auto* v = std::get_if<bool>(&value)) return std::string(*v ? "1" : "0");
    if (auto* v = std::get_if<int64_t>(&value)) return std::to_string(*v);
    if (auto* v = std::get_if<double>(&value)) {
        if (std::isnan(*v)) return std::string("nan");
        if (std::isinf(*v)) return std::string(*v > 0 ? "inf" : "-inf");
        char buffer[64];
        // to_chars ignores the locale and writes the shortest text that reads back as the same
        // double, 2.9 as "2.9", which fits the buffer easily. It adds no terminating zero, so the
        // end comes from result.ptr.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, *v);
        return std::string(buffer, result.ptr);
    }
    return std::nullopt;
}

// One observer. A change announced on another thread may have picked the observer just before its
// token went: the call lock and the flag make sure it is never called once the token is gone.
struct UserDefaults::ObserverEntry {
    explicit ObserverEntry(Observer observer) : observer(std::move(observer)) {}

    // The lock is held while the observer runs, so a cancel() on another thread waits for it to
    // finish and no later call gets through.
    void call(const std::string& key, const std::optional<DefaultsValue>& value) {
        std::lock_guard lock(callMutex);
        if (active) observer(key, value);
    }
    void cancel() {
        // Recursive: an observer may end its own observation.
        std::lock_guard lock(callMutex);
        active = false;
    }

    Observer observer;
    std::recursive_mutex callMutex;
    // Read and changed under callMutex.
    bool active = true;
};

// An object of its own, so that tokens can point to it weakly without depending on the store's
// lifetime. The mutex covers both lists; a multimap lets several observers watch one key.
struct UserDefaults::Observers {
    std::mutex mutex;
    std::multimap<std::string, std::shared_ptr<ObserverEntry>> byKey;
    std::vector<std::shared_ptr<ObserverEntry>> ofAllKeys;
};

UserDefaults::UserDefaults(std::optional<std::filesystem::path> file)
    : file_(std::move(file)), observers_(std::make_shared<Observers>()) {
    // No other thread can know the store yet, so load() takes no lock.
    load();
}

void UserDefaults::load() {
    if (!file_ || !paths::fileExists(*file_)) return;
    try {
        // Nesting is limited as for every document read from outside: the values are read recursively.
        constexpr int maxNesting = 256;
        // The callback returns true to keep what is parsed, and throws to end the parse at once.
        // Depth counts the containers already open: the outermost reports 0, so 256 levels pass
        // and the next one throws.
        auto document = json_text::parse(files::readFile(*file_), [](int depth, nlohmann::json::parse_event_t event,
                                                                     const nlohmann::json&) {
            const bool opening = event == nlohmann::json::parse_event_t::object_start ||
                                 event == nlohmann::json::parse_event_t::array_start;
            if (opening && depth >= maxNesting) throw std::runtime_error("nested too deeply");
            return true;
        });
        if (!document.is_object()) throw std::runtime_error("not an object");
        for (const auto& [key, stored] : document.items()) {
            if (auto value = decodeValue(stored)) values_.emplace(key, std::move(*value));
        }
    } catch (const std::exception&) {
        std::error_code error;
        auto aside = *file_;
        // += extends the file name itself, giving settings.json.unreadable; /= would name an entry
        // inside it.
        aside += ".unreadable";
        std::filesystem::rename(*file_, aside, error);
        std::cerr << "The settings file " << file_->string() << " could not be read; it was moved to "
                  << aside.string() << ".\n";
        // Drops whatever was taken over before the exception, so the store really starts empty.
        values_.clear();
    }
}

// The caller must hold mutex_, since the whole map is walked. A store without a file reports
// success, which lets set() and remove() treat both sorts of store alike.
bool UserDefaults::saveLocked() const {
    if (!file_) return true;
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values_) document[key] = encodeValue(value);
    std::error_code error;
    // The error is not looked at: a folder that could not be made shows up as a failed write just
    // below.
    if (file_->has_parent_path()) std::filesystem::create_directories(file_->parent_path(), error);
    try {
        files::writeFileAtomically(*file_, json_text::dump(document, 2) + "\n");
    } catch (const std::exception&) {
        std::cerr << "The settings file " << file_->string() << " could not be written.\n";
        return false;
    }
    return true;
}

// The lock spans the check and the creation, so two threads cannot both make a store. It is
// released on return, so the reference holds only while that store stays installed or has another
// owner.
UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(standardMutex());
    auto& store = installedStandard();
    if (!store) store = std::make_shared<UserDefaults>(standardFile());
    return *store;
}

void UserDefaults::setStandard(std::shared_ptr<UserDefaults> store) {
    std::lock_guard lock(standardMutex());
    installedStandard() = std::move(store);
}

std::filesystem::path UserDefaults::standardFile() { return paths::configHome() / "Kerniva" / "settings.json"; }

// Returns a copy made under the lock. The typed reads all go through here and convert their copy
// without holding the mutex.
std::optional<DefaultsValue> UserDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

int64_t UserDefaults::integer(const std::string& key) const {
    auto value = object(key);
    return value ? defaultsIntegerValue(*value) : 0;
}

double UserDefaults::doubleValue(const std::string& key) const {
    auto value = object(key);
    return value ? defaultsDoubleValue(*value) : 0;
}

bool UserDefaults::boolValue(const std::string& key) const {
    auto value = object(key);
    return value && defaultsBoolValue(*value);
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
    auto value = object(key);
    return value ? defaultsStringValue(*value) : std::nullopt;
}

// No conversion takes place: a text that happens to be base64 is not decoded.
std::optional<Blob> UserDefaults::data(const std::string& key) const {
    auto value = object(key);
    if (!value || !std::holds_alternative<Blob>(*value)) return std::nullopt;
    return std::get<Blob>(*value);
}

std::optional<nlohmann::json> UserDefaults::json(const std::string& key) const {
    auto value = object(key);
    if (!value || !std::holds_alternative<nlohmann::json>(*value)) return std::nullopt;
    return std::get<nlohmann::json>(*value);
}

// Plain JSON scalars are first turned into their own kinds. Then the map is changed, saved and, if
// saving fails, put back as it was. Setting a value equal to the old one is saved and announced
// too.
bool UserDefaults::set(const std::string& key, DefaultsValue value) {
    if (auto* json = std::get_if<nlohmann::json>(&value); json && !json->is_array() && !json->is_object()) {
        // Plain JSON scalars are stored as their own kinds.
        if (json->is_boolean()) {
            // json points into value, but get() has made its copy before the assignment destroys
            // the JSON it came from.
            value = json->get<bool>();
        } else if (json->is_number_integer() && !(json->is_number_unsigned() && json->get<uint64_t>() > INT64_MAX)) {
            value = json->get<int64_t>();
        } else if (json->is_number()) {
            // Integers above INT64_MAX end up here too and are kept as the nearest double.
            value = json->get<double>();
        } else if (json->is_string()) {
            value = json->get<std::string>();
        } else {
            // JSON null stands for no value, so the key is removed and observers hear none.
            return remove(key);
        }
    }
    {
        // Held across the update and the save, so the file follows the order of the changes and no
        // reader sees a value that is then taken back.
        std::lock_guard lock(mutex_);
        // Passed as a copy, because value is needed again for the observers. For an existing key
        // try_emplace changes nothing and returns the old entry, which is then exchanged.
        auto [entry, inserted] = values_.try_emplace(key, value);
        std::optional<DefaultsValue> previous;
        if (!inserted) previous = std::exchange(entry->second, value);
        if (!saveLocked()) {
            if (previous) {
                entry->second = std::move(*previous);
            } else {
                values_.erase(entry);
            }
            return false;
        }
    }
    // Called after unlocking: mutex_ is not recursive, so an observer that read the store would
    // block itself. Changes made on different threads may therefore be announced in another order
    // than they were made.
    notify(key, value);
    return true;
}

bool UserDefaults::remove(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        // extract keeps the entry alive outside the map, so a failed save can put the same node
        // back.
        auto node = values_.extract(key);
        // Removing an absent key succeeds without writing the file or telling anyone.
        if (node.empty()) return true;
        if (!saveLocked()) {
            values_.insert(std::move(node));
            return false;
        }
    }
    notify(key, std::nullopt);
    return true;
}

std::vector<std::string> UserDefaults::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    for (const auto& [key, value] : values_) result.push_back(key);
    return result;
}

UserDefaults::Observation UserDefaults::observe(const std::string& key, Observer observer) {
    auto entry = std::make_shared<ObserverEntry>(std::move(observer));
    {
        std::lock_guard lock(observers_->mutex);
        observers_->byKey.emplace(key, entry);
    }
    Observation observation;
    // The weak pointer lets the token be dropped after the store has gone; the strong entry can be
    // cancelled either way.
    observation.cancel_ = [weakObservers = std::weak_ptr(observers_), key, entry] {
        if (auto observers = weakObservers.lock()) {
            std::lock_guard lock(observers->mutex);
            auto [first, last] = observers->byKey.equal_range(key);
            for (auto it = first; it != last; ++it) {
                // Several observers may share the key, so the pointer picks out this one. The loop
                // must end after the erase, which invalidates the iterator.
                if (it->second == entry) {
                    observers->byKey.erase(it);
                    break;
                }
            }
        }
        // Leaving the list stops new picks; this also stops a notify() that already holds the
        // entry. The list mutex is released by now, because cancel() may wait for a running
        // observer that needs the list itself.
        entry->cancel();
    };
    return observation;
}

UserDefaults::Observation UserDefaults::observeAll(Observer observer) {
    auto entry = std::make_shared<ObserverEntry>(std::move(observer));
    {
        std::lock_guard lock(observers_->mutex);
        observers_->ofAllKeys.push_back(entry);
    }
    Observation observation;
    observation.cancel_ = [weakObservers = std::weak_ptr(observers_), entry] {
        if (auto observers = weakObservers.lock()) {
            std::lock_guard lock(observers->mutex);
            // Compares pointers, so just this entry goes.
            std::erase(observers->ofAllKeys, entry);
        }
        entry->cancel();
    };
    return observation;
}

// Copies the entries under the list mutex and calls them without it, so an observer may add or end
// observations while it runs. The copies keep the entries alive even if their tokens go meanwhile.
// Observers of the key come before those of all keys.
void UserDefaults::notify(const std::string& key, const std::optional<DefaultsValue>& value) {
    std::vector<std::shared_ptr<ObserverEntry>> targets;
    {
        std::lock_guard lock(observers_->mutex);
        auto [first, last] = observers_->byKey.equal_range(key);
        for (auto it = first; it != last; ++it) targets.push_back(it->second);
        targets.insert(targets.end(), observers_->ofAllKeys.begin(), observers_->ofAllKeys.end());
    }
    for (const auto& target : targets) target->call(key, value);
}

UserDefaults::Observation::~Observation() {
    if (cancel_) cancel_();
}

UserDefaults::Observation::Observation(Observation&& other) noexcept : cancel_(std::move(other.cancel_)) {
    // A moved-from std::function may still hold something; without this reset both tokens could
    // cancel the observation.
    other.cancel_ = nullptr;
}

UserDefaults::Observation& UserDefaults::Observation::operator=(Observation&& other) noexcept {
    // Moving a token onto itself must not cancel it. Otherwise the observation held so far ends
    // before the new one is taken over.
    if (this != &other) {
        if (cancel_) cancel_();
        cancel_ = std::move(other.cancel_);
        other.cancel_ = nullptr;
    }
    return *this;
}

// The store, with its file, is loaded before the mutex is taken. previous_ is null if no standard
// store existed yet.
ScopedStandardUserDefaults::ScopedStandardUserDefaults(std::optional<std::filesystem::path> file)
    : store_(std::make_shared<UserDefaults>(std::move(file))) {
    std::lock_guard lock(standardMutex());
    previous_ = std::exchange(installedStandard(), store_);
}

// Putting back a null pointer makes the next standard() open the default file. Nested scopes have
// to end in reverse order, as local variables do, or an older store would be reinstalled.
ScopedStandardUserDefaults::~ScopedStandardUserDefaults() {
    std::lock_guard lock(standardMutex());
    installedStandard() = std::move(previous_);
}

}  // namespace kn
