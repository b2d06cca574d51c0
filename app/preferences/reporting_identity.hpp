#pragma once
// Who a report comes from, without personal data: the identifier of this installation and an
// identifier of the application's user, both random upper-case UUID texts made when first asked
// for and kept in the user defaults; and the user's short login name, which is only sent while
// something sets it (nothing does: reports carry no login name the user did not give).
#include <optional>
#include <string>

namespace kn::reporting {

inline constexpr const char* installationIDKey = "installationID";
inline constexpr const char* internalUserIDKey = "internalUserID";

// The stored identifier, made and stored when it is missing or no UUID text.
std::string installationID();
std::string internalUserID();

// The process-wide optional login name that signals carry as "userDirectoryName" while it is set.
std::optional<std::string> userDirectoryName();
void setUserDirectoryName(std::optional<std::string> name);

}  // namespace kn::reporting
