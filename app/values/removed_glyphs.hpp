#pragma once
// What the proof engine removed from a proof's content: glyphs and characters the fonts lack, and
// glyphs and characters that are empty although they should have outlines. Each list is an
// ordered set: insertion order kept, no element twice.
#include <cstdint>
#include <string>
#include <vector>

namespace kn {

class Encoder;
class Decoder;

struct RemovedGlyphs {
    std::vector<std::string> missingGlyphs;
    std::vector<int64_t> missingCharacters;
    std::vector<std::string> invalidlyEmptyGlyphs;
    std::vector<int64_t> invalidlyEmptyCharacters;

    // Appends an element unless the set holds it.
    static void insert(std::vector<std::string>& set, const std::string& element);
    static void insert(std::vector<int64_t>& set, int64_t element);

    bool isEmpty() const;

    // All four keys, each an array; decoding requires them and refuses an element given twice.
    void encode(Encoder& encoder) const;
    static RemovedGlyphs decode(const Decoder& decoder);
    // "no glyphs removed", or the count lines with the lists below them.
    std::string debugDescription() const;

    friend bool operator==(const RemovedGlyphs&, const RemovedGlyphs&) = default;
};

}  // namespace kn
