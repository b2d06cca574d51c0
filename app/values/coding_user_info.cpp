/*
 * Looks up each setting under its key with one fixed type and, except for the folder, replaces a
 * missing value with a default.
 */
#include "app/values/coding_user_info.hpp"

namespace kn::coding_user_info {

bool encodeForProofGen(const UserInfo& userInfo) {
    return userInfoValue<bool>(userInfo, encodeForProofGenKey).value_or(false);
}

bool fallbackToUserDefault(const UserInfo& userInfo) {
    // The default is true here, unlike the other flags, so only a stored false turns the fallback
    // off.
    return userInfoValue<bool>(userInfo, fallbackToUserDefaultKey).value_or(true);
}

std::shared_ptr<ProofVersion> proofFileFormatVersion(const UserInfo& userInfo) {
    return userInfoValue<std::shared_ptr<ProofVersion>>(userInfo, proofFileFormatVersionKey).value_or(nullptr);
}

bool preferEncodingAsArray(const UserInfo& userInfo) {
    return userInfoValue<bool>(userInfo, preferEncodingAsArrayKey).value_or(false);
}

std::optional<std::filesystem::path> documentFolder(const UserInfo& userInfo) {
    return userInfoValue<std::filesystem::path>(userInfo, documentFolderKey);
}

}  // namespace kn::coding_user_info
