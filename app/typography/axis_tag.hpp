#pragma once
// Variation axis tags (the registered axes and any custom axis) and the rules for four-character
// tags typed by users or read from documents.
#include <optional>
#include <string>
#include <string_view>

namespace kn {

class AxisTag {
public:
    enum class Kind { wght, wdth, opsz, ital, slnt, customAxis };

    static AxisTag wght() { return AxisTag(Kind::wght); }
    static AxisTag wdth() { return AxisTag(Kind::wdth); }
    static AxisTag opsz() { return AxisTag(Kind::opsz); }
    static AxisTag ital() { return AxisTag(Kind::ital); }
    static AxisTag slnt() { return AxisTag(Kind::slnt); }
    // A custom axis; the text is carried unchanged and without validation.
    static AxisTag customAxis(std::string tag) { return AxisTag(Kind::customAxis, std::move(tag)); }

    Kind kind() const { return kind_; }
    // The tag text: "wght", "wdth", "opsz", "ital", "slnt" or the custom text.
    std::string rawValue() const;

private:
    explicit AxisTag(Kind kind, std::string custom = {}) : kind_(kind), custom_(std::move(custom)) {}
    Kind kind_;
    std::string custom_;
};

namespace character_set {
// Whether a code point may stand in a four-character tag: a Unicode decimal digit (any script)
// or an ASCII letter.
bool isTagCharacter(char32_t codePoint);
}  // namespace character_set

// The tag characters of the text (every other code point dropped) when they are exactly four;
// none otherwise.
std::optional<std::string> validatedTag(std::string_view text);
// Whether the text is exactly four tag characters and nothing else.
bool isValidTag(std::string_view text);

}  // namespace kn
