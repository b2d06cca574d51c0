/*
 * Flattens the default flag and the tags turned on into one array of texts and takes them apart
 * again; the hash covers both, as equality does.
 */
#include "app/design/open_type_feature_configuration.hpp"

#include <string>

#include "app/coding/coding.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

const OpenTypeFeatureConfiguration& OpenTypeFeatureConfiguration::defaultConfiguration() {
    static const OpenTypeFeatureConfiguration configuration;
    return configuration;
}

void OpenTypeFeatureConfiguration::encode(Encoder& encoder) const {
    std::vector<std::string> texts;
    if (defaults) texts.emplace_back("default");
    for (auto tag : explicitlyTurnedOn) texts.emplace_back(open_type_feature_tag::rawValue(tag));
    encoder.encodeValue(texts);
}

OpenTypeFeatureConfiguration OpenTypeFeatureConfiguration::decode(const Decoder& decoder) {
    OpenTypeFeatureConfiguration configuration;
    // The struct starts with the defaults kept, so the flag must be cleared first: ["liga"] means
    // liga without the defaults, and an empty array means neither.
    configuration.defaults = false;
    for (const auto& text : decoder.decode<std::vector<std::string>>()) {
        if (text == "default" || text == "defaults") configuration.defaults = true;
        // Repeated tags are kept, and in the order read.
        if (auto tag = open_type_feature_tag::fromRawValue(text)) configuration.explicitlyTurnedOn.push_back(*tag);
    }
    return configuration;
}

size_t OpenTypeFeatureConfiguration::hash() const {
    size_t seed = 0;
    hashing::combine(seed, static_cast<long long>(explicitlyTurnedOn.size()));
    // The order counts, as it does in equality: liga, calt and calt, liga are different
    // configurations.
    for (auto tag : explicitlyTurnedOn) hashing::combine(seed, std::string(open_type_feature_tag::rawValue(tag)));
    hashing::combine(seed, defaults);
    return seed;
}

}  // namespace kn
