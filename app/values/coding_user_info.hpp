#pragma once
// The keys that steer nested coders through a coder's user information, each with its one
// reader. Coders set them as `encoder.userInfo[std::string(coding_user_info::encodeForProofGenKey)]
// = true;`; every nested encode or decode reads them only through the readers below.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/coding/decoder.hpp"
#include "app/values/proof_version.hpp"

namespace kn::coding_user_info {

// Set (true) by the encoder of the proof handed to the proof engine; values write their engine form.
inline const std::string encodeForProofGenKey = "encodeForProofGen";
// Set (false) while the user's saved default settings are read; settings then fill nothing from them.
inline const std::string fallbackToUserDefaultKey = "fallbackToUserDefault";
// A std::shared_ptr<ProofVersion>: the proof decoder fills it, nested decoders migrate by it.
inline const std::string proofFileFormatVersionKey = "proofFileFormatVersion";
// Whether lists of values keep their array form even when they hold one value.
inline const std::string preferEncodingAsArrayKey = "preferEncodingAsArray";
// A std::filesystem::path: the folder of the proof document being read, against which the relative
// paths of its linked files are taken.
inline const std::string documentFolderKey = "documentFolder";

// Absent or not a Boolean: false.
bool encodeForProofGen(const UserInfo& userInfo);
// Absent or not a Boolean: true.
bool fallbackToUserDefault(const UserInfo& userInfo);
// The shared version box; none when absent or of another type.
std::shared_ptr<ProofVersion> proofFileFormatVersion(const UserInfo& userInfo);
// Absent or not a Boolean: false.
bool preferEncodingAsArray(const UserInfo& userInfo);
// None when absent or not a path.
std::optional<std::filesystem::path> documentFolder(const UserInfo& userInfo);

}  // namespace kn::coding_user_info
