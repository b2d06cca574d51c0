/*
 * Reads, writes and prints the four lists of removed glyphs and characters. The lists are plain
 * vectors, so the rule against repeats is kept where elements come in: insert searches before it
 * appends, and decode refuses a file that repeats an element within a list. encode writes the
 * vectors as they stand, without checking them again.
 */
#include "app/values/removed_glyphs.hpp"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "app/coding/coding.hpp"
#include "app/foundation/string_extensions.hpp"

namespace kn {

namespace {

template <class T>
std::vector<T> decodeOrderedSet(const Decoder& decoder, const std::string& key) {
    // The hash set serves just to detect repeats; the vector is returned in file order. For ["a",
    // "b", "a"] the third insertion fails and the error names offset 2, counted from 0.
    auto elements = decoder.decode<std::vector<T>>(key);
    std::unordered_set<T> seen;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (!seen.insert(elements[i]).second) {
            throw decoder.nested(key).dataCorruptedError("Decoded elements aren't unique (first duplicate at offset " +
                                                         std::to_string(i) + ")");
        }
    }
    return elements;
}

template <class T>
void insertUnique(std::vector<T>& set, const T& element) {
    // A linear search keeps insertion order without a second index, at a cost that grows with the
    // list. A repeated element changes nothing, so its first position stands.
    if (std::find(set.begin(), set.end(), element) == set.end()) set.push_back(element);
}

std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

std::string joinedCodePoints(const std::vector<int64_t>& codePoints) {
    std::string text;
    for (int64_t codePoint : codePoints) {
        // A 64-bit value needs at most sixteen hex digits and the terminator, so 24 bytes suffice.
        // The cast matches the argument to %llX; 9 gives "09" and 8364 gives "20AC".
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "%02llX", static_cast<unsigned long long>(codePoint));
        text += (text.empty() ? "" : " ") + std::string(buffer);
    }
    return text;
}

}  // namespace

void RemovedGlyphs::insert(std::vector<std::string>& set, const std::string& element) { insertUnique(set, element); }
void RemovedGlyphs::insert(std::vector<int64_t>& set, int64_t element) { insertUnique(set, element); }

bool RemovedGlyphs::isEmpty() const {
    return missingGlyphs.empty() && missingCharacters.empty() && invalidlyEmptyGlyphs.empty() &&
           invalidlyEmptyCharacters.empty();
}

void RemovedGlyphs::encode(Encoder& encoder) const {
    encoder.encode("missingGlyphs", missingGlyphs);
    encoder.encode("missingCharacters", missingCharacters);
    encoder.encode("invalidlyEmptyGlyphs", invalidlyEmptyGlyphs);
    encoder.encode("invalidlyEmptyCharacters", invalidlyEmptyCharacters);
}

RemovedGlyphs RemovedGlyphs::decode(const Decoder& decoder) {
    // Filled locally, so a throw on a later key leaves the caller without a half-read value.
    RemovedGlyphs removed;
    removed.missingGlyphs = decodeOrderedSet<std::string>(decoder, "missingGlyphs");
    removed.missingCharacters = decodeOrderedSet<int64_t>(decoder, "missingCharacters");
    removed.invalidlyEmptyGlyphs = decodeOrderedSet<std::string>(decoder, "invalidlyEmptyGlyphs");
    removed.invalidlyEmptyCharacters = decodeOrderedSet<int64_t>(decoder, "invalidlyEmptyCharacters");
    return removed;
}

std::string RemovedGlyphs::debugDescription() const {
    if (isEmpty()) return "no glyphs removed";
    std::vector<std::string> lines;
    auto add = [&](const std::string& label, size_t count, const std::string& list) {
        // The list follows its count just when it has entries, so an empty one leaves no blank
        // line.
        lines.push_back(label + std::to_string(count));
        if (count > 0) lines.push_back(string::indented(list, 2));
    };
    add("missing glyphs:\t\t ", missingGlyphs.size(), joinedNames(missingGlyphs));
    add("missing characters:\t ", missingCharacters.size(), joinedCodePoints(missingCharacters));
    add("empty glyphs:\t\t ", invalidlyEmptyGlyphs.size(), joinedNames(invalidlyEmptyGlyphs));
    add("empty characters:\t ", invalidlyEmptyCharacters.size(), joinedCodePoints(invalidlyEmptyCharacters));
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace kn
