/*
 * Finds the feed's address, reads its text from a file or the web, and picks the one item worth
 * announcing. The steps are separate calls: address() gives the address, a Reader returns the body
 * or a problem, parse() turns the body into items, and chooseUpdate() selects among them. Reading
 * reports a failure in the Response, while parse() throws. System bounds are judged during parsing
 * and stored as flags, which chooseUpdate() then obeys.
 */
#include "app/preferences/update_feed.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "app/coding/coding.hpp"
#include "app/coding/json_coder.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/foundation/user_defaults_extensions.hpp"
#include "app/preferences/curl_library.hpp"
#include "platform/native/settings/user_defaults.hpp"

#ifndef KN_UPDATE_FEED_URL
#define KN_UPDATE_FEED_URL ""
#endif

namespace kn::update_feed {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

bool isWebAddress(std::string_view address) { return startsWithIgnoringCase(address, "http://") || startsWithIgnoringCase(address, "https://"); }

// The text cut to at most `maximumBytes` bytes at a character's start, with "…" when cut.
std::string capped(std::string text, size_t maximumBytes) {
    if (text.size() <= maximumBytes) return text;
    const std::string ellipsis = "\u2026";
    // Needs a limit of at least the ellipsis's three bytes. With a limit of 48 the cut starts at
    // byte 45; if bytes 44 to 46 are one character, the loop steps back to 44 and the result has
    // 47 bytes.
    size_t end = maximumBytes - ellipsis.size();
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text + ellipsis;
}

// A system bound holds when both versions read as version numbers and compare as asked.
bool systemBoundHolds(const std::optional<std::string>& bound, const std::optional<std::string>& system, bool isMinimum) {
    if (!bound) return true;
    const auto limit = VersionNumber::fromString(*bound);
    const auto running = system ? VersionNumber::fromString(*system) : std::nullopt;
    // An unreadable bound or an unknown system counts as not met, so chooseUpdate() passes the
    // item over instead of offering an update that may not run.
    if (!limit || !running) return false;
    return isMinimum ? *running >= *limit : *running <= *limit;
}

// The two builds compare as integers when both read as integers, else as text.
bool isHigherBuild(const std::string& build, const std::string& other) {
    // As integers 10 is higher than 9, while as text "10" sorts before "9"; a single build that is
    // no integer switches the pair to text order.
    const auto number = parseBuildNumber(build);
    const auto otherNumber = parseBuildNumber(other);
    if (number && otherNumber) return *number > *otherNumber;
    return build > other;
}

std::optional<std::string> cappedIfPresent(const Decoder& decoder, const char* key, size_t maximumBytes) {
    auto text = decoder.decodeIfPresent<std::string>(key);
    if (text) *text = capped(*text, maximumBytes);
    return text;
}

// The build and the version are required, and decode throws without them; since parse() has one
// try block around the whole list, one bad item rejects the feed.
UpdateItem decodeItem(const Decoder& decoder, const std::optional<std::string>& system) {
    UpdateItem item;
    item.buildVersion = capped(decoder.decode<std::string>("buildVersion"), maximumVersionBytes);
    item.version = capped(decoder.decode<std::string>("version"), maximumVersionBytes);
    item.title = cappedIfPresent(decoder, "title", maximumTitleBytes);
    // An unreadable date is no error: the item just goes without one.
    if (const auto date = decoder.decodeIfPresent<std::string>("date")) item.date = parseISO8601Date(*date);
    item.minimumSystemVersion = cappedIfPresent(decoder, "minimumSystemVersion", maximumVersionBytes);
    item.maximumSystemVersion = cappedIfPresent(decoder, "maximumSystemVersion", maximumVersionBytes);
    item.minimumOperatingSystemVersionIsOK = systemBoundHolds(item.minimumSystemVersion, system, true);
    item.maximumOperatingSystemVersionIsOK = systemBoundHolds(item.maximumSystemVersion, system, false);
    item.channel = cappedIfPresent(decoder, "channel", maximumVersionBytes);
    item.isCriticalUpdate = decoder.decodeIfPresent<bool>("critical").value_or(false);
    // Links leave the application only for the browser, and only as web addresses; a cut address
    // would lead elsewhere, so a longer one is dropped.
    for (auto [key, link] : {std::pair{"notesURL", &item.notesURL}, std::pair{"downloadURL", &item.downloadURL}}) {
        // A link of another scheme or over the limit leaves the field unset, and the item is kept.
        if (auto address = decoder.decodeIfPresent<std::string>(key);
            address && isWebAddress(*address) && address->size() <= maximumAddressBytes)
            *link = address;
    }
    return item;
}

// Digits at the position, exactly `count` of them.
std::optional<int> dateDigits(std::string_view text, size_t& position, size_t count) {
    // The position moves only when all the digits are there, so a failed call leaves it where it
    // was.
    if (position + count > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[position + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    position += count;
    return value;
}

bool skipCharacter(std::string_view text, size_t& position, char c) {
    if (position >= text.size() || text[position] != c) return false;
    ++position;
    return true;
}

Response feedFailure(std::string problem) { return {std::nullopt, std::move(problem)}; }

Response readFeedFile(const std::string& address) {
    // StandardReader::read sends whatever begins with "file:" here, so "file:/feed.json" gets this
    // far and is refused.
    if (!startsWithIgnoringCase(address, "file://")) return feedFailure("The feed address is not a file URL.");
    const auto path = url::fromUserPath(address);
    if (path.empty() || !path.is_absolute()) return feedFailure("The feed address names no local file.");
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return feedFailure("The feed is not a file: " + path.string());
    const auto size = std::filesystem::file_size(path, error);
    if (error) return feedFailure("The feed could not be read: " + error.message());
    if (size > maximumSize) return feedFailure("The feed is larger than 1 MiB.");
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return feedFailure("The feed could not be opened: " + path.string());
    // The size was checked above, but the file can grow before it is read. Room for one byte more
    // than the limit shows that: a full buffer means too large, and gcount() trims a shorter one
    // to what was read.
    std::string body(maximumSize + 1, '\0');
    stream.read(body.data(), std::streamsize(body.size()));
    body.resize(size_t(stream.gcount()));
    if (body.size() > maximumSize) return feedFailure("The feed is larger than 1 MiB.");
    return {std::move(body), {}};
}

struct FeedDownload {
    std::string body;
    bool tooLarge = false;
};

size_t collectFeedBytes(char* data, size_t size, size_t count, void* context) {
    auto* download = static_cast<FeedDownload*>(context);
    const size_t length = size * count;
    // The total is checked before the append, so the body never passes the limit. With 1048000
    // bytes held, a piece of 576 still fits (1048576 in all), and one of 577 does not.
    if (download->body.size() + length > maximumSize) {
        download->tooLarge = true;
        return 0;  // ends the transfer
    }
    download->body.append(data, length);
    return length;
}

Response readWeb(const std::string& address) {
    const curl::Library* lib = curl::library();
    if (!lib) return feedFailure("The feed could not be requested.");
    CURL* curl = lib->easyInit();
    if (!curl) return feedFailure("The feed could not be requested.");
    FeedDownload download;
    const long seconds = long(readTimeout.count());
    lib->easySetopt(curl, CURLOPT_URL, address.c_str());
    lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib->easySetopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program that reads
    // the feed on a pool thread.
    lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT, seconds);
    // Bounds the whole transfer, connecting and redirects included, so the two limits do not add
    // up to twenty seconds.
    lib->easySetopt(curl, CURLOPT_TIMEOUT, seconds);
    // Stops a body whose announced length is too large before it is received; one without a known
    // length is caught by collectFeedBytes.
    lib->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maximumSize));
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, collectFeedBytes);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, &download);
    const CURLcode result = lib->easyPerform(curl);
    long status = 0;
    lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    lib->easyCleanup(curl);
    // Size comes first, because a transfer stopped by collectFeedBytes also has a result other
    // than CURLE_OK and would get a vaguer message.
    if (download.tooLarge || result == CURLE_FILESIZE_EXCEEDED) return feedFailure("The feed is larger than 1 MiB.");
    if (result != CURLE_OK) return feedFailure(std::string("The feed could not be read: ") + lib->easyStrerror(result));
    if (status < 200 || status > 299) return feedFailure("The feed server answered with status " + std::to_string(status) + ".");
    return {std::move(download.body), {}};
}

}  // namespace

std::string builtAddress() { return KN_UPDATE_FEED_URL; }

std::optional<std::string> address(const UserDefaults& defaults) {
    if (auto stored = user_defaults::optionalString(defaults, feedURLKey); stored && !stored->empty()) return stored;
    if (std::string built = builtAddress(); !built.empty()) return built;
    return std::nullopt;
}

std::vector<UpdateItem> parse(std::string_view text, const std::optional<std::string>& systemVersion) {
    try {
        const ParsedJSON document(text);
        const Decoder root(document.json());
        std::vector<UpdateItem> items;
        for (const Decoder& element : root.nested("items").elements()) items.push_back(decodeItem(element, systemVersion));
        return items;
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("The update feed could not be read: ") + error.what());
    }
}

// A single cursor moves through the text, and a date is returned only once it has reached the end,
// so trailing characters are refused. "2026-12-17T10:30:00.5+01:00" is day 20804, or 1797465600 s;
// the time adds 37800.5 s and the offset takes off 3600 s, which gives 1797499800.5.
std::optional<Date> parseISO8601Date(std::string_view text) {
    using namespace std::chrono;
    size_t at = 0;
    const auto y = dateDigits(text, at, 4);
    if (!y || !skipCharacter(text, at, '-')) return std::nullopt;
    const auto m = dateDigits(text, at, 2);
    if (!m || !skipCharacter(text, at, '-')) return std::nullopt;
    const auto d = dateDigits(text, at, 2);
    if (!d) return std::nullopt;
    const year_month_day calendarDay{year(*y), month(unsigned(*m)), day(unsigned(*d))};
    if (!calendarDay.ok()) return std::nullopt;
    double total = double(sys_days(calendarDay).time_since_epoch().count()) * 86400;
    if (at == text.size()) return Date::fromUnixTime(total);
    if (!skipCharacter(text, at, 'T') && !skipCharacter(text, at, ' ')) return std::nullopt;
    const auto hh = dateDigits(text, at, 2);
    if (!hh || !skipCharacter(text, at, ':')) return std::nullopt;
    const auto mm = dateDigits(text, at, 2);
    if (!mm) return std::nullopt;
    int ss = 0;
    double fraction = 0;
    if (skipCharacter(text, at, ':')) {
        const auto s = dateDigits(text, at, 2);
        if (!s) return std::nullopt;
        ss = *s;
        if (skipCharacter(text, at, '.')) {
            double scale = 0.1;
            const size_t start = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                // Each digit weighs a tenth of the one before: ".25" gives 2 * 0.1 + 5 * 0.01.
                fraction += (text[at++] - '0') * scale;
                scale /= 10;
            }
            if (at == start) return std::nullopt;
        }
    }
    // Sixty is let through for a leap second and counts as the first second of the next minute.
    if (*hh > 23 || *mm > 59 || ss > 60) return std::nullopt;
    total += *hh * 3600 + *mm * 60 + ss + fraction;
    // A time without a zone is taken as UTC.
    if (at == text.size()) return Date::fromUnixTime(total);
    if (skipCharacter(text, at, 'Z')) {
        if (at != text.size()) return std::nullopt;
        return Date::fromUnixTime(total);
    }
    const char sign = text[at++];
    if (sign != '+' && sign != '-') return std::nullopt;
    const auto oh = dateDigits(text, at, 2);
    if (!oh) return std::nullopt;
    // The result is ignored because the colon is optional: "+0100" and "+01:00" mean the same.
    skipCharacter(text, at, ':');
    const auto om = dateDigits(text, at, 2);
    if (!om || at != text.size() || *oh > 23 || *om > 59) return std::nullopt;
    const double offset = *oh * 3600 + *om * 60;
    return Date::fromUnixTime(sign == '+' ? total - offset : total + offset);
}

bool isNewerThanRunning(const UpdateItem& item, const ApplicationInformation& running) {
    if (!running.buildVersion) return true;
    return isHigherBuild(item.buildVersion, *running.buildVersion);
}

// One pass keeps the highest build so far. With build 241 running and the items 240, 242 and 250,
// where 250 needs a newer system, 240 is not newer and 250 fails its bound, so 242 is returned.
std::optional<UpdateItem> chooseUpdate(const std::vector<UpdateItem>& items, const ApplicationInformation& running) {
    const UpdateItem* best = nullptr;
    for (const UpdateItem& item : items) {
        if (!item.minimumOperatingSystemVersionIsOK || !item.maximumOperatingSystemVersionIsOK) continue;
        if (AppUpdateInfo(item).isRunningVersion(running) || !isNewerThanRunning(item, running)) continue;
        // The comparison is strict, so of two items with the same build the earlier in the feed
        // wins.
        if (!best || isHigherBuild(item.buildVersion, best->buildVersion)) best = &item;
    }
    if (!best) return std::nullopt;
    return *best;
}

// The first VERSION_ID line decides, and a file that cannot be opened gives none, as the loop
// never runs.
std::optional<std::string> systemVersion(const std::filesystem::path& osRelease) {
    std::ifstream stream(osRelease);
    std::string line;
    while (std::getline(stream, line)) {
        if (line.rfind("VERSION_ID=", 0) != 0) continue;
        std::string value = line.substr(11);
        while (!value.empty() && std::isspace((unsigned char)value.back())) value.pop_back();
        // Runs after the trailing white space is gone, since the closing quote must be the last
        // character: "24.04" in quotes becomes 24.04 without them.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        if (value.empty()) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

Response StandardReader::read(const std::string& address) {
    // Turns what the helpers throw, such as a failed allocation, into an answer, as the Reader
    // contract asks.
    try {
        if (startsWithIgnoringCase(address, "file:")) return readFeedFile(address);
        if (isWebAddress(address)) return readWeb(address);
        return feedFailure("The feed address is neither a file nor a web address.");
    } catch (const std::exception& error) {
        return feedFailure(std::string("The feed could not be read: ") + error.what());
    }
}

std::shared_ptr<Reader> standardReader() {
    static const auto reader = std::make_shared<StandardReader>();
    return reader;
}

}  // namespace kn::update_feed
