// The JSON shapes that the templates of auto_value.hpp and multiple_values.hpp read, made here so that
// their headers need no more of the JSON library than its name.
#include <cctype>
#include <string>

#include "app/coding/json.hpp"
#include "app/design/auto_value.hpp"
#include "app/design/multiple_values.hpp"

namespace kn {

bool auto_value_detail::isAutoText(const Decoder& decoder) {
    const Json& json = decoder.json();
    if (!json.is_string() || coding_detail::overflowingNumber(json)) return false;
    std::string text = json.get<std::string>();
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text == "auto";
}

bool multiple_values_detail::isObject(const Decoder& decoder) { return decoder.json().is_object(); }

bool multiple_values_detail::isArray(const Decoder& decoder) { return decoder.json().is_array(); }

}  // namespace kn
