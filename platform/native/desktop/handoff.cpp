/*
 * Records the requests made to the desktop and decides whether they are really carried out.
 * Callers note a handoff first and act only if noteHandoff returns true; openURL here follows the
 * same pattern. The list is guarded by a mutex, while the noted-only switch is a separate atomic.
 */
#include "platform/native/desktop/handoff.hpp"

#include <atomic>
#include <mutex>

#include "platform/native/filesystem/gio_library.hpp"

namespace kn::desktop {

namespace {

std::mutex handoffMutex;
// Built on first use, so it exists even for a call made during static initialisation. Callers must
// hold handoffMutex while they use the reference.
std::vector<Handoff>& notedHandoffs() {
    static std::vector<Handoff> list;
    return list;
}
std::atomic<bool> onlyNoted{false};

}  // namespace

bool noteHandoff(Handoff handoff) {
    {
        std::lock_guard lock(handoffMutex);
        notedHandoffs().push_back(std::move(handoff));
    }
    return !onlyNoted.load();
}

// Returns a copy made under the lock, so later handoffs do not disturb the caller's list.
std::vector<Handoff> handoffs() {
    std::lock_guard lock(handoffMutex);
    return notedHandoffs();
}

void clearHandoffs() {
    std::lock_guard lock(handoffMutex);
    notedHandoffs().clear();
}

void setHandoffsNotedOnly(bool notedOnly) { onlyNoted.store(notedOnly); }

bool handoffsNotedOnly() { return onlyNoted.load(); }

bool openURL(const std::string& address, std::string* problem) {
    // Noted before the library is checked, so an address that then fails to open is still in the
    // list.
    if (!noteHandoff({.kind = Handoff::Kind::openURL, .target = address, .files = {}})) return true;
    const gio::Library* gio = gio::library();
    if (gio == nullptr) {
        if (problem) *problem = gio::unavailableText;
        return false;
    }
    GError* error = nullptr;
    const bool launched = gio->appInfoLaunchDefaultForUri(address.c_str(), nullptr, &error);
    if (error) {
        if (problem) *problem = error->message;
        g_error_free(error);
    }
    return launched;
}

}  // namespace kn::desktop
