#pragma once
// The proof file's format version: the version box that nested decoders read while a proof is
// read, and the proof's information block ("info").
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/url_extensions.hpp"
#include "app/foundation/version_number.hpp"

namespace kn {

class Encoder;
class Decoder;

// The version every proof is written in; files of major version 6 or more are refused.
inline constexpr VersionNumber currentProofFileVersion{5, 3, 1};

// One mutable box per reading of a proof: the proof decoder sets the file's version right after
// its "info" block, and every nested decoder that runs afterwards reads it.
class ProofVersion {
public:
    std::optional<VersionNumber> version;

    // "Proof Version 5.3.1", or "Proof Version ?" when unset.
    std::string debugDescription() const;
};

struct ProofInfo {
    VersionNumber version = currentProofFileVersion;
    // The version the file had when it was read with exported files listed; never stored.
    std::optional<VersionNumber> versionWhenOpened;
    std::optional<std::vector<url::Url>> lastExportedFiles;
    // True only for a proof created from nothing; never stored.
    std::optional<bool> newFile;

    // The information of a proof created from nothing.
    static ProofInfo newProof();

    void encode(Encoder& encoder) const;
    static ProofInfo decode(const Decoder& decoder);
    // Four lines: version, version when opened, new file, the exported files.
    std::string debugDescription() const;

    friend bool operator==(const ProofInfo&, const ProofInfo&) = default;
};

}  // namespace kn
