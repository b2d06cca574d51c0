#pragma once
// The hasher of layout records: 64 bits, seeded once per process at random, so hash values serve
// in-memory validation only and are never stored. Values are fed in order; a zero of either sign
// is fed as +0. Maps are fed order-independently: each entry is hashed by a fresh hasher of its
// own and the entry results are combined with exclusive-or before they are fed.
#include <cstdint>
#include <string_view>

#include "platform/native/core/uuid.hpp"

namespace kn {

class Color;

class Hasher {
public:
    Hasher();

    void feed(uint64_t value);
    void feed(int64_t value) { feed(static_cast<uint64_t>(value)); }
    void feed(int value) { feed(static_cast<uint64_t>(static_cast<int64_t>(value))); }
    void feed(unsigned value) { feed(static_cast<uint64_t>(value)); }
    void feed(double value);
    void feed(bool value) { feedByte(value ? 1 : 0); }
    void feedByte(uint8_t value);
    // The length, then the bytes.
    void feed(std::string_view text);
    void feed(const char* text) { feed(std::string_view(text)); }
    void feed(const Uuid& uuid);
    // The components in order, then the marker 1 and the name of the colour's space.
    void feed(const Color& color);

    int64_t finalize() const;

    // The process's seed, made once on first use.
    static uint64_t processSeed();

private:
    uint64_t state_;
    uint64_t count_ = 0;
};

// Feeds a map order-independently: `feedEntry(hasher, key, value)` feeds one entry.
template <class Map, class FeedEntry>
void feedUnordered(Hasher& hasher, const Map& map, FeedEntry feedEntry) {
    uint64_t combined = 0;
    for (const auto& [key, value] : map) {
        Hasher entry;
        feedEntry(entry, key, value);
        combined ^= static_cast<uint64_t>(entry.finalize());
    }
    hasher.feed(combined);
}

}  // namespace kn
