#pragma once
// How much of a text a layout shows, counted in units of a granularity: only the first `count`
// units (absolute), or chunks of `count` units laid out one after another (atATime). Header only:
// the section options use the mode without linking the layout engine.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "app/coding/raw_value.hpp"
#include "app/layout/layout_options.hpp"

namespace kn {

struct ContentLimit {
    // absolute: lay out the first lines, then stop; atATime: that many lines at a time until the
    // content is finished.
    enum class Mode { absolute, atATime };

    std::optional<int64_t> count;  // none: no limit
    ContentGranularity granularity = ContentGranularity::line;
    Mode mode = Mode::atATime;
    bool chunksStartNewPages = false;

    void encode(Encoder& encoder) const;
    static ContentLimit decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    friend bool operator==(const ContentLimit&, const ContentLimit&) = default;
};

template <>
struct RawValues<ContentLimit::Mode> {
    static constexpr std::string_view typeName = "ContentLimit.Mode";
    static constexpr std::array table{std::pair{ContentLimit::Mode::absolute, std::string_view("absolute")},
                                      std::pair{ContentLimit::Mode::atATime, std::string_view("atATime")}};
};

inline void ContentLimit::encode(Encoder& encoder) const {
    encoder.encodeIfPresent("count", count);
    encoder.encode("granularity", granularity);
    encoder.encode("mode", mode);
    encoder.encode("chunksStartNewPages", chunksStartNewPages);
}

inline ContentLimit ContentLimit::decode(const Decoder& decoder) {
    ContentLimit limit;
    limit.count = decoder.decodeIfPresent<int64_t>("count");
    limit.granularity = decoder.decode<ContentGranularity>("granularity");
    limit.mode = decoder.decode<Mode>("mode");
    limit.chunksStartNewPages = decoder.decode<bool>("chunksStartNewPages");
    return limit;
}

inline void ContentLimit::hash(Hasher& hasher) const {
    hasher.feed(count.has_value());
    if (count) hasher.feed(*count);
    feedCase(hasher, granularity);
    feedCase(hasher, mode);
    hasher.feed(chunksStartNewPages);
}

}  // namespace kn
