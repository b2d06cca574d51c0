#pragma once
// A value paired with the text it was typeset as and the size that text takes, with the one-line
// form that debug output shows for it.
#include <concepts>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "app/foundation/numeric_extensions.hpp"
#include "app/typography/geometry_helpers.hpp"

namespace kn {

namespace typeset_value_size {

template <class T>
concept HasDescription = requires(const T& value) {
    { value.description() } -> std::convertible_to<std::string>;
};

template <class T>
concept Streamable = requires(std::ostream& stream, const T& value) { stream << value; };

// The plain text of a value: a text as it is, a Boolean as "true" or "false", a number in its
// shortest form ("3", "2.5", "2.0"), else the value's own description or stream form.
template <class T>
std::string describe(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return floating_point::shortestText(static_cast<double>(value));
    } else if constexpr (HasDescription<T>) {
        return value.description();
    } else {
        static_assert(Streamable<T>, "the value needs description() or operator<<");
        std::ostringstream stream;
        stream << value;
        return stream.str();
    }
}

}  // namespace typeset_value_size

template <class T>
struct TypesetValueSize {
    T value;
    std::string string;
    Size size;

    // The text, two tabs, the size ("10 × 20", each side rounded to 2 places in the current
    // locale), two tabs and the value's text; nothing is escaped and no line break ends it.
    std::string debugDescription() const {
        return string + "\t\t" + size::formattedDescription(size) + "\t\t" + typeset_value_size::describe(value);
    }
};

}  // namespace kn
