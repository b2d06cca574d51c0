/*
 * Condenses a sequence of values into 64 bits. Each feed overload ends in the one for uint64_t,
 * which counts the word and mixes it into the state, and finalize mixes state and count once more
 * without changing the hasher.
 */
#include "app/layout/hasher.hpp"

#include <bit>
#include <cstring>
#include <random>

#include "platform/native/graphics/color.hpp"

namespace kn {
namespace {

uint64_t mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

}  // namespace

uint64_t Hasher::processSeed() {
    static const uint64_t seed = [] {
        // One draw from the device gives 32 bits, so two draws fill the upper and lower halves.
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }();
    return seed;
}

Hasher::Hasher() : state_(processSeed()) {}

void Hasher::feed(uint64_t value) {
    // The running count goes into each word, so equal words fed one after another act differently
    // and the order of feeding matters.
    state_ = mix(state_ ^ (value + 0x9e3779b97f4a7c15ULL * ++count_));
}

void Hasher::feed(double value) {
    // Equality treats both zeros as the same number although their bits differ; without this line
    // equal values could hash apart.
    if (value == 0) value = 0;  // -0 as +0
    feed(std::bit_cast<uint64_t>(value));
}

void Hasher::feedByte(uint8_t value) { feed(static_cast<uint64_t>(value)); }

void Hasher::feed(std::string_view text) {
    // The length marks where a text ends, so "ab" then "c" feeds differently from "a" then "bc".
    feed(static_cast<uint64_t>(text.size()));
    size_t i = 0;
    // Long texts (a section's whole text) go through four lanes of their own, whose mixing steps
    // do not wait on each other; the lanes' results are fed in order.
    constexpr size_t laneBlock = 32;
    // A text of 150 bytes runs four blocks of 32 through the lanes (128 bytes), then two words of
    // 8 (up to 144), and the last 6 bytes go into the tail word.
    if (text.size() >= 4 * laneBlock) {
        uint64_t lanes[4] = {state_ ^ 1, state_ ^ 2, state_ ^ 3, state_ ^ 4};
        uint64_t index = 0;
        for (; i + laneBlock <= text.size(); i += laneBlock) {
            uint64_t words[4];
            std::memcpy(words, text.data() + i, laneBlock);
            ++index;
            for (int lane = 0; lane < 4; ++lane)
                lanes[lane] = mix(lanes[lane] ^ (words[lane] + 0x9e3779b97f4a7c15ULL * index));
        }
        for (uint64_t lane : lanes) feed(lane);
    }
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        feed(word);
    }
    if (i < text.size()) {
        // The unused bytes of the tail word are 0; the length fed first tells this padding from
        // real zero bytes.
        uint64_t word = 0;
        std::memcpy(&word, text.data() + i, text.size() - i);
        feed(word);
    }
}

void Hasher::feed(const Uuid& uuid) {
    uint64_t high;
    uint64_t low;
    std::memcpy(&high, uuid.bytes().data(), 8);
    std::memcpy(&low, uuid.bytes().data() + 8, 8);
    feed(high);
    feed(low);
}

void Hasher::feed(const Color& color) {
    for (double component : color.components()) feed(component);
    feedByte(1);  // the space has a name
    feed(color.space() == ColorSpace::sRGB ? std::string_view("kCGColorSpaceSRGB")
                                           : std::string_view("kCGColorSpaceGenericGrayGamma2_2"));
}

int64_t Hasher::finalize() const { return static_cast<int64_t>(mix(state_ ^ count_)); }

}  // namespace kn
