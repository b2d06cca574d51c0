/*
 * Supplies the values that tell reports apart, two random identifiers kept in the user defaults
 * and a directory name held only in memory, with one mutex guarding them all.
 */
#include "app/preferences/reporting_identity.hpp"

#include <mutex>

#include "platform/native/core/uuid.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn::reporting {

namespace {

std::mutex identityMutex;
std::optional<std::string> loginName;

std::string storedIdentifier(const char* key) {
    // Held over the look-up and the store, so that two threads asking first do not make different
    // identifiers.
    std::lock_guard lock(identityMutex);
    auto& defaults = UserDefaults::standard();
    if (auto stored = defaults.string(key)) {
        // A stored text that is no UUID is passed over and replaced by a new one.
        if (auto uuid = Uuid::fromString(*stored)) return uuid->uuidString();
    }
    std::string made = Uuid::random().uuidString();
    defaults.setString(key, made);
    return made;
}

}  // namespace

std::string installationID() { return storedIdentifier(installationIDKey); }

std::string internalUserID() { return storedIdentifier(internalUserIDKey); }

std::optional<std::string> userDirectoryName() {
    std::lock_guard lock(identityMutex);
    return loginName;
}

void setUserDirectoryName(std::optional<std::string> name) {
    std::lock_guard lock(identityMutex);
    loginName = std::move(name);
}

}  // namespace kn::reporting
