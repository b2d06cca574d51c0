#pragma once
// Coding keys and coding paths: where in a stored value a coder stands.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

// A general coding key made from a text or an integer.
struct AnyCodingKey {
    std::string stringValue;
    std::optional<int64_t> intValue;

    // intValue is the text read as a base-10 integer (one optional sign, then digits only, within
    // the signed 64-bit range), or none.
    static AnyCodingKey fromString(std::string stringValue);
    static AnyCodingKey fromInt(int64_t intValue);
    // The key of an array element, as the coders name it in coding paths ("Index 2", 2).
    static AnyCodingKey fromIndex(size_t index);

    bool operator==(const AnyCodingKey&) const = default;
};

// Reads a whole text as a base-10 signed 64-bit integer: an optional "+" or "-", then one or more
// ASCII digits and nothing else. None on anything else or on overflow.
std::optional<int64_t> parseDecimalInteger(std::string_view text);

// An immutable coding path shared by a coder and the nested coders made from it.
class CodingPath {
public:
    CodingPath() = default;
    CodingPath appending(std::string key) const;
    CodingPath appending(size_t index) const;

    bool empty() const { return !last_; }
    std::vector<AnyCodingKey> keys() const;
    // "sections[2].design.fontSizes"; the empty text for the root.
    std::string text() const;

private:
    struct Node {
        std::shared_ptr<const Node> parent;
        std::string key;
        std::optional<size_t> index;
    };
    explicit CodingPath(std::shared_ptr<const Node> last) : last_(std::move(last)) {}
    std::shared_ptr<const Node> last_;
};

}  // namespace kn
