/*
 * Stores a proof's version together with the files it was last exported to, and describes both for
 * debugging. Export paths are written with the home folder shortened and expanded again on
 * reading, so they follow the user's home folder. The new-file flag is never written; newProof
 * sets it, and decoding leaves it untouched.
 */
#include "app/values/proof_version.hpp"

#include "app/coding/coding.hpp"

namespace kn {

std::string ProofVersion::debugDescription() const {
    // The version may still be unset, in which case a question mark stands in for it.
    return "Proof Version " + (version ? version->description() : std::string("?"));
}

ProofInfo ProofInfo::newProof() {
    ProofInfo info;
    info.newFile = true;
    return info;
}

void ProofInfo::encode(Encoder& encoder) const {
    encoder.encode("version", version);
    // With no list the key is left out altogether, which decoding accepts.
    if (lastExportedFiles) {
        std::vector<std::string> paths;
        for (const auto& file : *lastExportedFiles) paths.push_back(url::tildeAbbreviatedPath(file));
        encoder.encode("lastExportedFiles", paths);
    }
}

ProofInfo ProofInfo::decode(const Decoder& decoder) {
    ProofInfo info;
    info.version = decoder.decode<VersionNumber>("version");
    auto paths = decoder.decodeIfPresent<std::vector<std::string>>("lastExportedFiles");
    // An empty stored list is treated like an absent one.
    if (paths && !paths->empty()) {
        std::vector<url::Url> files;
        for (const auto& path : *paths) {
            // A file URL of another machine gives no location: it cannot be opened here.
            if (auto file = url::fromUserPath(path, false); !file.empty()) files.push_back(std::move(file));
        }
        // The list is set even if every path was dropped above, so it can be present and empty.
        info.lastExportedFiles = std::move(files);
        info.versionWhenOpened = info.version;
    }
    return info;
}

std::string ProofInfo::debugDescription() const {
    std::string text = "Version: " + version.description();
    text += "\nVersion When Opened: " + (versionWhenOpened ? versionWhenOpened->description() : std::string("nil"));
    // Three states are told apart: unset prints "nil", otherwise the flag prints as true or false.
    text += "\nNew File: " + (newFile ? std::string(*newFile ? "true" : "false") : std::string("nil"));
    text += "\nlastExportedFiles: ";
    if (lastExportedFiles) {
        text += "\n\t";
        for (size_t i = 0; i < lastExportedFiles->size(); ++i) {
            if (i > 0) text += "\n\t";
            text += url::tildeAbbreviatedPath((*lastExportedFiles)[i]);
        }
    } else {
        text += "None";
    }
    return text;
}

}  // namespace kn
