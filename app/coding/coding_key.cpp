/*
 * Turns texts and array positions into coding keys and builds the paths that place a value in a
 * document. A path is a linked list that runs from the last step back to the root, and appending
 * makes a new node that shares the existing ones. Both keys() and text() therefore walk it
 * backwards and then reverse the order.
 */
#include "app/coding/coding_key.hpp"

#include <charconv>

namespace kn {

std::optional<int64_t> parseDecimalInteger(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    // The sign is taken off by hand because std::from_chars refuses a leading "+"; a second sign,
    // as in "+-5", then fails the digit check.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // Parse with the sign attached so that INT64_MIN reads.
    std::string signedDigits = negative ? "-" + std::string(digits) : std::string(digits);
    int64_t value = 0;
    auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) return std::nullopt;
    return value;
}

// "007" keeps its text and gets intValue 7, so it does not equal fromInt(7), whose text is "7".
AnyCodingKey AnyCodingKey::fromString(std::string stringValue) {
    auto intValue = parseDecimalInteger(stringValue);
    return AnyCodingKey{std::move(stringValue), intValue};
}

AnyCodingKey AnyCodingKey::fromInt(int64_t intValue) { return AnyCodingKey{std::to_string(intValue), intValue}; }

AnyCodingKey AnyCodingKey::fromIndex(size_t index) {
    return AnyCodingKey{"Index " + std::to_string(index), static_cast<int64_t>(index)};
}

CodingPath CodingPath::appending(std::string key) const {
    return CodingPath(std::make_shared<const Node>(Node{last_, std::move(key), std::nullopt}));
}

CodingPath CodingPath::appending(size_t index) const {
    return CodingPath(std::make_shared<const Node>(Node{last_, {}, index}));
}

std::vector<AnyCodingKey> CodingPath::keys() const {
    std::vector<AnyCodingKey> result;
    for (const Node* node = last_.get(); node; node = node->parent.get()) {
        result.push_back(node->index ? AnyCodingKey::fromIndex(*node->index) : AnyCodingKey::fromString(node->key));
    }
    return {result.rbegin(), result.rend()};
}

std::string CodingPath::text() const {
    std::vector<const Node*> nodes;
    for (const Node* node = last_.get(); node; node = node->parent.get()) nodes.push_back(node);
    std::string text;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if ((*it)->index) {
            text += "[" + std::to_string(*(*it)->index) + "]";
        } else {
            // The dot goes only between steps, and an index takes none: sections, 2, design gives
            // "sections[2].design".
            if (!text.empty()) text += ".";
            text += (*it)->key;
        }
    }
    return text;
}

}  // namespace kn
