/*
 * Stores two overflow flags and reads them back. Encoding uses the older keys, which decoding
 * reaches through its fallback.
 */
#include "app/foundation/content_overflow_options.hpp"

#include "app/coding/coding.hpp"

namespace kn {

void ContentOverflowOptions::encode(Encoder& encoder) const {
    encoder.encode("overflowColumns", overflowToAdditionalPages);
    encoder.encode("avoidSplitRows", avoidSplittingAcrossPages);
}

ContentOverflowOptions ContentOverflowOptions::decode(const Decoder& decoder) {
    auto read = [&](const char* newer, const char* older) {
        // Presence decides, not the value: a false under the newer key wins over a true under the
        // older one.
        if (auto value = decoder.decodeIfPresent<bool>(newer)) return *value;
        return decoder.decodeIfPresent<bool>(older).value_or(false);
    };
    ContentOverflowOptions options;
    options.overflowToAdditionalPages = read("overflowToAdditionalPages", "overflowColumns");
    options.avoidSplittingAcrossPages = read("avoidSplittingAcrossPages", "avoidSplitRows");
    return options;
}

}  // namespace kn
