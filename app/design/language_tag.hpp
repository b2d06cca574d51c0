#pragma once
// The language of a section's text (the OpenType locl feature): the OpenType language system tag
// that the proof file stores, the English name shown to the user and the locale identifier the
// proof engine receives. The list of known languages is fixed; the languages chosen last are kept
// in the user default "recentLanguageTags".
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/core/error.hpp"

namespace kn {

class Encoder;
class Decoder;

struct LanguageTag {
    std::string otTag;
    std::string otName;
    std::string appleLocaleID;
    std::optional<std::string> alternateName;

    // The known languages, sorted by name (by code point).
    static const std::vector<LanguageTag>& allTags();
    // The entry of exactly that tag ("ENG"; not "eng" or "ENG "), or none.
    static std::optional<LanguageTag> tag(const std::string& otTag);
    // The recent tags, most recent first, at most 5; unknown or repeated entries are skipped.
    static std::vector<LanguageTag> recentTags();
    // Puts this tag first in the recent tags; writes only when the list changes.
    void addToRecentTags() const;

    // The proof file stores the OpenType tag, the proof engine's JSON the locale identifier. An
    // unknown tag prints "Unrecognized or unsupported locl tag: TAG" and fails.
    void encode(Encoder& encoder) const;
    static LanguageTag decode(const Decoder& decoder);

    friend bool operator==(const LanguageTag& a, const LanguageTag& b) { return a.otTag == b.otTag; }
};

class LanguageTagError : public Error {
public:
    enum class Code { unrecognizedTag };
    explicit LanguageTagError(const std::string& name);
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

}  // namespace kn

template <>
struct std::hash<kn::LanguageTag> {
    size_t operator()(const kn::LanguageTag& tag) const noexcept { return std::hash<std::string>{}(tag.otTag); }
};
