/*
 * Captures a font's descriptive facts as optional fields, taken from a live FontInfo, from two
 * names or from a decoder, and writes them back under the same keys. Absence is kept apart from
 * zero or empty values throughout, in the encoded form as well as in the hash. A new field needs a
 * place in encode, decode and hash, while the defaulted comparison picks it up by itself.
 */
#include "app/fonts/fallback_font_info.hpp"

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/typography/font_info.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

FallbackFontInfo::FallbackFontInfo(const FontInfo& info)
    : familyName(info.familyName),
      styleName(info.styleName),
      designerName(info.designerName),
      upm(info.upm),
      weight(info.weightValue()),
      width(info.widthValue()),
      slantAngle(info.slantValue()),
      isVariable(info.isVariable()) {
    // An empty map stays absent because comparison tells the two apart: a font without axes would
    // otherwise differ from a value that has no axisValues key.
    if (!info.axisValues.empty()) axisValues = info.axisValues;
}

FallbackFontInfo FallbackFontInfo::names(std::optional<std::string> familyName, std::optional<std::string> styleName) {
    FallbackFontInfo info;
    info.familyName = std::move(familyName);
    info.styleName = std::move(styleName);
    return info;
}

void FallbackFontInfo::encode(Encoder& encoder) const {
    // Starting from an empty object means that a value with no fields set still encodes as an
    // object.
    encoder.encodeValue(Json::object());
    encoder.encodeIfPresent("familyName", familyName);
    encoder.encodeIfPresent("styleName", styleName);
    encoder.encodeIfPresent("version", version);
    encoder.encodeIfPresent("designerName", designerName);
    encoder.encodeIfPresent("upm", upm);
    encoder.encodeIfPresent("weight", weight);
    encoder.encodeIfPresent("width", width);
    encoder.encodeIfPresent("slantAngle", slantAngle);
    encoder.encodeIfPresent("axisValues", axisValues);
    encoder.encodeIfPresent("isVariable", isVariable);
}

FallbackFontInfo FallbackFontInfo::decode(const Decoder& decoder) {
    FallbackFontInfo info;
    info.familyName = decoder.decodeIfPresent<std::string>("familyName");
    info.styleName = decoder.decodeIfPresent<std::string>("styleName");
    info.version = decoder.decodeIfPresent<std::string>("version");
    info.designerName = decoder.decodeIfPresent<std::string>("designerName");
    info.upm = decoder.decodeIfPresent<int64_t>("upm");
    info.weight = decoder.decodeIfPresent<double>("weight");
    info.width = decoder.decodeIfPresent<double>("width");
    info.slantAngle = decoder.decodeIfPresent<double>("slantAngle");
    info.axisValues = decoder.decodeIfPresent<std::map<std::string, double>>("axisValues");
    info.isVariable = decoder.decodeIfPresent<bool>("isVariable");
    return info;
}

size_t FallbackFontInfo::hash() const {
    size_t seed = 0;
    // The presence flag goes in before the value, so fields cannot trade places unnoticed: weight
    // 400 without width feeds 1, 400, 0, while width 400 without weight feeds 0, 1, 400.
    auto text = [&](const std::optional<std::string>& v) {
        hashing::combine(seed, v.has_value());
        if (v) hashing::combine(seed, *v);
    };
    auto number = [&](const std::optional<double>& v) {
        hashing::combine(seed, v.has_value());
        if (v) hashing::combine(seed, *v);
    };
    text(familyName);
    text(styleName);
    text(version);
    text(designerName);
    hashing::combine(seed, upm.has_value());
    if (upm) hashing::combine(seed, static_cast<long long>(*upm));
    number(weight);
    number(width);
    number(slantAngle);
    hashing::combine(seed, axisValues.has_value());
    if (axisValues) {
        // The map iterates in key order, so equal maps feed the seed in the same sequence however
        // they were filled.
        for (const auto& [tag, value] : *axisValues) {
            hashing::combine(seed, tag);
            hashing::combine(seed, value);
        }
    }
    hashing::combine(seed, isVariable.has_value());
    if (isVariable) hashing::combine(seed, *isVariable);
    return seed;
}

}  // namespace kn
