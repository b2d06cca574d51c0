#pragma once
// How many lines (rows or columns) a section lays out, and whether it stops after them or goes on
// that many at a time until the content is finished.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/layout/content_limit.hpp"

namespace kn {

class Encoder;
class Decoder;

struct LineLimitOptions {
    // 0, the default, is no limit.
    int64_t quantity = 0;
    ContentLimit::Mode mode = ContentLimit::Mode::absolute;
    // Whether each portion starts a new page; absent when no choice was made.
    std::optional<bool> chunksStartNewPages;

    // absolute: the bare quantity. atATime: {"quantity", "mode": "atATime", "chunksStartNewPages"?}.
    // An object without "mode" reads as atATime; a "chunksStartNewPages" that is no Boolean is
    // read as absent.
    void encode(Encoder& encoder) const;
    static LineLimitOptions decode(const Decoder& decoder);

    size_t hash() const;
    friend bool operator==(const LineLimitOptions&, const LineLimitOptions&) = default;
};

}  // namespace kn

template <>
struct std::hash<kn::LineLimitOptions> {
    size_t operator()(const kn::LineLimitOptions& value) const noexcept { return value.hash(); }
};
