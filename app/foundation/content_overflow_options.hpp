#pragma once
// What a section does with content that does not fit on its page. Written with the keys the
// proof engine reads ("overflowColumns", "avoidSplitRows"); read from the newer keys first.
#include <functional>

namespace kn {

class Encoder;
class Decoder;

struct ContentOverflowOptions {
    bool overflowToAdditionalPages = false;
    bool avoidSplittingAcrossPages = false;

    static const ContentOverflowOptions standard;

    void encode(Encoder& encoder) const;
    // Each field from its newer key when present (and not null), else its older key, else false.
    // A key that is read must hold a Boolean or null.
    static ContentOverflowOptions decode(const Decoder& decoder);

    bool operator==(const ContentOverflowOptions&) const = default;
};

inline const ContentOverflowOptions ContentOverflowOptions::standard{};

}  // namespace kn

template <>
struct std::hash<kn::ContentOverflowOptions> {
    size_t operator()(const kn::ContentOverflowOptions& o) const noexcept {
        return (static_cast<size_t>(o.overflowToAdditionalPages) << 1) | static_cast<size_t>(o.avoidSplittingAcrossPages);
    }
};
