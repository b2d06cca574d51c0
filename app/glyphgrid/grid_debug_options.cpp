#include "app/glyphgrid/grid_debug_options.hpp"

#include <variant>

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn::GridLayout {

std::string DebugOptions::rawValue() const {
    try {
        return sharedJSONEncoder().encode(*this);
    } catch (const EncodingError&) {
        console::printLine("Could not encode DebugOptions into a raw value");
        return "{}";
    }
}

std::optional<DebugOptions> DebugOptions::fromRawValue(std::string_view text) {
    try {
        return sharedJSONDecoder().decode<DebugOptions>(text);
    } catch (const DecodingError&) {
        console::printLine("Could not create DebugOptions from raw string: " + std::string(text));
        return std::nullopt;
    }
}

std::optional<DebugOptions> DebugOptions::userDefault() {
    const auto value = UserDefaults::standard().object(userDefaultsKey);
    if (!value) return std::nullopt;
    const auto* text = std::get_if<std::string>(&*value);
    if (!text) return std::nullopt;
    try {
        return sharedJSONDecoder().decode<DebugOptions>(*text);
    } catch (const DecodingError& error) {
        console::printLine(std::string("Error decoding grid layout debug options from defaults:\n ") + error.what());
        return std::nullopt;
    }
}

void DebugOptions::encode(Encoder& encoder) const {
    encoder.encodeValue(Json::object());
    if (showReservedSpace) encoder.encode("showReservedSpace", true);
    if (showFixedColumnsAndRows) encoder.encode("showFixedColumnsAndRows", true);
}

DebugOptions DebugOptions::decode(const Decoder& decoder) {
    return {decoder.decodeIfPresent<bool>("showReservedSpace").value_or(false),
            decoder.decodeIfPresent<bool>("showFixedColumnsAndRows").value_or(false)};
}

}  // namespace kn::GridLayout
