#pragma once
// The update feed: where it is, how it is read and which of its items is the update.
//
// The address is the user default "updateFeedURL" (text), else the build's KN_UPDATE_FEED_URL
// (empty unless a deployment sets it); without one nothing is ever read. file:// and http(s)://
// addresses are read, at most 1 MiB, HTTP within 10 seconds. The feed is JSON:
//
//   {"items": [{"buildVersion": "242", "version": "2.5", "title"?, "date"? (ISO 8601),
//               "minimumSystemVersion"?, "maximumSystemVersion"?, "channel"?, "critical"?: bool,
//               "notesURL"?, "downloadURL"?}]}
//
// Nothing that the feed names is ever downloaded or run: an update is only announced, with a link.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/preferences/app_update_info.hpp"

namespace kn {

class UserDefaults;

namespace update_feed {

inline constexpr const char* feedURLKey = "updateFeedURL";
inline constexpr size_t maximumSize = size_t(1) << 20;
// What an item's texts may hold once read, in bytes of UTF-8, so that no window is handed a huge
// text: titles 4 KiB, versions, system versions and channels 48 bytes (cut with "…"); links of
// more than 2 KiB are dropped.
inline constexpr size_t maximumTitleBytes = 4096;
inline constexpr size_t maximumVersionBytes = 48;
inline constexpr size_t maximumAddressBytes = 2048;
inline constexpr auto readTimeout = std::chrono::seconds(10);

// The user default when it holds a non-empty text, else the build's address; none when both are empty.
std::optional<std::string> address(const UserDefaults& defaults);
// The build's address (KN_UPDATE_FEED_URL); empty when none was set.
std::string builtAddress();

// The feed's items, in feed order. Throws std::runtime_error with the reason for text that is not
// such a feed (not JSON, a missing or mistyped member).
std::vector<UpdateItem> parse(std::string_view text, const std::optional<std::string>& systemVersion);

// "2026-12-17", "2026-12-17T10:30:00Z", "2026-12-17T10:30:00.5+01:00"; none for anything else.
std::optional<Date> parseISO8601Date(std::string_view text);

// Whether the item is newer than the running version: its build against the running build as
// integers when both read as integers, else as text; always when the running build is unknown.
bool isNewerThanRunning(const UpdateItem& item, const ApplicationInformation& running);

// The update among the items: the one with the highest build (as integers when both read as
// integers, else in text order) whose system bounds hold, that is not the running version and
// that is newer than it; none otherwise.
std::optional<UpdateItem> chooseUpdate(const std::vector<UpdateItem>& items, const ApplicationInformation& running);

// VERSION_ID of an os-release file; none when it has none.
std::optional<std::string> systemVersion(const std::filesystem::path& osRelease = "/etc/os-release");

// The body of a feed, or why it could not be read.
struct Response {
    std::optional<std::string> body;
    std::string problem;
};

// Reads a feed address. Called off the main queue; must not throw.
class Reader {
public:
    virtual ~Reader() = default;
    virtual Response read(const std::string& address) = 0;
};

// file:// through the file system (a regular file of at most 1 MiB), http:// and https:// with
// libcurl (redirects only to http and https, 10 s, at most 1 MiB); other addresses are refused.
class StandardReader final : public Reader {
public:
    Response read(const std::string& address) override;
};

std::shared_ptr<Reader> standardReader();

}  // namespace update_feed
}  // namespace kn
