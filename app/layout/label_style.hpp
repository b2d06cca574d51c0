#pragma once
// The font and colour of every label of a layout request, and the role of a laid-out text box.
#include <array>
#include <optional>
#include <string_view>

#include "app/layout/font_style_descriptor.hpp"
#include "platform/native/graphics/color.hpp"

namespace kn {

struct LabelStyle {
    FontStyleDescriptor fontDescriptor;
    std::optional<Color> color;  // none: the labels take the colour of the content's styles

    // Stored as "fontDescriptor" alone; the colour reads back as none.
    void encode(Encoder& encoder) const;
    static LabelStyle decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    friend bool operator==(const LabelStyle&, const LabelStyle&) = default;
};

// Whether a text box holds laid-out content or a label.
enum class TextBoxRole { content, label };

template <>
struct RawValues<TextBoxRole> {
    static constexpr std::string_view typeName = "TextBoxRole";
    static constexpr std::array table{std::pair{TextBoxRole::content, std::string_view("content")},
                                      std::pair{TextBoxRole::label, std::string_view("label")}};
};

}  // namespace kn
