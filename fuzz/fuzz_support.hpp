#pragma once
// Shared by the fuzz targets: a reader of the input's leading bytes for options, the rest as data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kn::fuzz {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // The next byte (0 once the input is used up).
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // A value from `count` choices.
    size_t choice(size_t count) { return count == 0 ? 0 : byte() % count; }
    // A number from the next two bytes, scaled to [low, high].
    double number(double low, double high) {
        const unsigned raw = static_cast<unsigned>(byte()) << 8 | byte();
        return low + (high - low) * raw / 65535.0;
    }
    // Whatever the input still holds.
    std::string rest() {
        std::string text(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
        at_ = size_;
        return text;
    }
    std::vector<uint8_t> restBytes() {
        std::vector<uint8_t> bytes(data_ + at_, data_ + size_);
        at_ = size_;
        return bytes;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Sends everything the libraries print on standard output to standard error, once per process.
void quietStandardOutput();

// The bytes of a file (empty when it cannot be read).
std::vector<uint8_t> fileBytes(const char* path);
// A font of fonts-dejavu-core, for the warm-up runs.
inline constexpr const char* dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace kn::fuzz
