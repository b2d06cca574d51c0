#pragma once
// The OpenType features a section's fonts are set with: the features turned on, and whether the
// features a text engine applies by itself (calt, liga, rlig) keep their default.
#include <cstddef>
#include <functional>
#include <vector>

#include "app/typography/open_type_feature_tag.hpp"

namespace kn {

class Encoder;
class Decoder;

struct OpenTypeFeatureConfiguration {
    std::vector<OpenTypeFeatureTag> explicitlyTurnedOn;
    bool defaults = true;

    // No features turned on, the defaults kept: the default of the openType attribute.
    static const OpenTypeFeatureConfiguration& defaultConfiguration();

    // An array of texts: "default" first when the defaults are kept, then each tag. Reading takes
    // "default" or "defaults" as the flag and skips texts that name no tag.
    void encode(Encoder& encoder) const;
    static OpenTypeFeatureConfiguration decode(const Decoder& decoder);

    size_t hash() const;
    friend bool operator==(const OpenTypeFeatureConfiguration&, const OpenTypeFeatureConfiguration&) = default;
};

}  // namespace kn

template <>
struct std::hash<kn::OpenTypeFeatureConfiguration> {
    size_t operator()(const kn::OpenTypeFeatureConfiguration& value) const noexcept { return value.hash(); }
};
