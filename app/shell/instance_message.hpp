#pragma once
// The messages between two starts of the application: a second start sends the files it was
// given as one line of JSON, {"open": [ABSOLUTE PATH...]}, and the running one answers
// {"ok": true}, with {"refused": [{"path": PATH, "reason": TEXT}...]} beside "ok" when it opens
// some of the paths not, so that the later start can say so on its own output. What arrives on the socket is outside input: it is read strictly and the paths it
// names are checked before anything is opened.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kn::shell::instance_message {

// The longest message read; a longer one is dropped.
inline constexpr size_t maximumSize = size_t(1) << 20;

// {"open": [...]} and a line feed.
std::string openRequest(const std::vector<std::filesystem::path>& files);
// A path of a request that the running copy does not open, and why ("there is no file there").
struct Refusal {
    std::filesystem::path path;
    std::string reason;
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

// {"ok": true} or {"ok": false} (with the refused paths, when there are any), and a line feed.
std::string reply(bool ok, const std::vector<Refusal>& refused = {});
struct Reply {
    bool ok = false;
    std::vector<Refusal> refused;
};
// A reply line read; none for anything else.
std::optional<Reply> parseReply(std::string_view line);
// Whether a reply line says ok.
bool isOkReply(std::string_view line);

// The files of a request line (its line feed optional). None for anything but an object with the
// one key "open" holding texts (or a message over maximumSize); a console line says why. Paths
// that are not absolute, not normal, or not an existing folder or regular file whose first bytes
// can be read without waiting are dropped, each with a console line, counted in `dropped` and
// listed with the reason in `refused`. It looks at the file system: the running copy calls it off
// the main thread.
std::optional<std::vector<std::filesystem::path>> parseOpenRequest(std::string_view line, size_t* dropped = nullptr,
                                                                   std::vector<Refusal>* refused = nullptr);

}  // namespace kn::shell::instance_message
