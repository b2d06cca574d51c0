#pragma once
// What the application hands to the desktop: addresses opened with their scheme's handler (the
// browser, the mail application), files shown in the file manager and files opened with an
// application. Every handoff is noted in order; a driver that plays the application without a
// desktop (knui) makes them noted only, so that nothing is really opened, shown or launched.
#include <filesystem>
#include <string>
#include <vector>

namespace kn::desktop {

struct Handoff {
    enum class Kind { openURL, reveal, openWith };
    Kind kind = Kind::openURL;
    // The address (openURL) or the application's desktop file ID (openWith).
    std::string target;
    std::vector<std::filesystem::path> files;
    friend bool operator==(const Handoff&, const Handoff&) = default;
};

// Notes a handoff. True when the caller should really carry it out (not only noted).
bool noteHandoff(Handoff handoff);
// The handoffs noted so far, in order.
std::vector<Handoff> handoffs();
void clearHandoffs();
// Handoffs are only noted, never carried out.
void setHandoffsNotedOnly(bool notedOnly);
bool handoffsNotedOnly();

// Opens the address with the desktop's handler for its scheme (GIO). False, with the reason, when
// there is none or it could not be started; true when only noted.
bool openURL(const std::string& address, std::string* problem = nullptr);

}  // namespace kn::desktop
