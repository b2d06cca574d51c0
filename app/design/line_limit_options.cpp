/*
 * Codes a line limit in two shapes, a bare number for absolute and an object otherwise, and hashes
 * the same three fields that equality compares.
 */
#include "app/design/line_limit_options.hpp"

#include <string>

#include "app/coding/coding.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

void LineLimitOptions::encode(Encoder& encoder) const {
    // The bare number has no room for chunksStartNewPages, so a choice made in absolute mode is
    // not written: 12 with true reads back as 12 without a choice.
    if (mode == ContentLimit::Mode::absolute) {
        encoder.encodeValue(quantity);
        return;
    }
    encoder.encode("quantity", quantity);
    encoder.encode("mode", mode);
    encoder.encodeIfPresent("chunksStartNewPages", chunksStartNewPages);
}

LineLimitOptions LineLimitOptions::decode(const Decoder& decoder) {
    const Json& value = decoder.json();
    if (value.is_number_integer() || value.is_number_unsigned()) {
        return LineLimitOptions{decoder.decode<int64_t>(), ContentLimit::Mode::absolute, {}};
    }
    LineLimitOptions options;
    options.quantity = decoder.decode<int64_t>("quantity");
    // Differs from the struct's own default, absolute, which is written without an object.
    options.mode = decoder.decodeIfPresent<ContentLimit::Mode>("mode").value_or(ContentLimit::Mode::atATime);
    try {
        options.chunksStartNewPages = decoder.decodeIfPresent<bool>("chunksStartNewPages");
    } catch (const DecodingError&) {
        // Only this field is forgiving; a bad quantity or mode still fails the reading.
        options.chunksStartNewPages.reset();
    }
    return options;
}

size_t LineLimitOptions::hash() const {
    size_t seed = 0;
    hashing::combine(seed, static_cast<long long>(quantity));
    hashing::combine(seed, std::string(rawValue(mode)));
    // Hashing the presence first keeps absent apart from false.
    hashing::combine(seed, chunksStartNewPages.has_value());
    if (chunksStartNewPages) hashing::combine(seed, *chunksStartNewPages);
    return seed;
}

}  // namespace kn
