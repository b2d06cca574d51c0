#pragma once
// The enumerations with which text and grid items say how they run and line up: writing
// direction, text alignment, horizontal alignment and direction, layout orientation and the
// vertical references of drawn text. WritingDirection and KNTextAlignment are stored in proof
// documents as their raw texts.
#include <array>
#include <string_view>
#include <utility>

#include "app/coding/raw_value.hpp"

namespace kn {

namespace text {
enum class TextAlignment;  // the text layer's paragraph alignment (platform/native/text)
}

enum class LayoutOrientation { horizontal, vertical };
enum class HorizontalDirection { leftToRight, rightToLeft };
enum class KNHorizontalAlignment { left, center, right };
enum class TextDrawingOriginVertical { top, baseline, bottom };
// In user space with y growing upward: downward goes towards smaller y.
enum class VerticalDrawingDirection { upward, downward };

enum class WritingDirection { horizontalLTR, horizontalRTL, verticalRTL, verticalLTR };

enum class KNTextAlignment { scriptBased, left, center, right, justified };

// Alignments of interface elements, which follow the interface's own direction.
enum class InterfaceAlignment { leading, center, trailing };

template <>
struct RawValues<LayoutOrientation> {
    static constexpr std::string_view typeName = "LayoutOrientation";
    static constexpr std::array table{std::pair{LayoutOrientation::horizontal, std::string_view("horizontal")},
                                      std::pair{LayoutOrientation::vertical, std::string_view("vertical")}};
};

template <>
struct RawValues<KNHorizontalAlignment> {
    static constexpr std::string_view typeName = "KNHorizontalAlignment";
    static constexpr std::array table{std::pair{KNHorizontalAlignment::left, std::string_view("left")},
                                      std::pair{KNHorizontalAlignment::center, std::string_view("center")},
                                      std::pair{KNHorizontalAlignment::right, std::string_view("right")}};
};

template <>
struct RawValues<WritingDirection> {
    static constexpr std::string_view typeName = "WritingDirection";
    static constexpr std::array table{std::pair{WritingDirection::horizontalLTR, std::string_view("horizontalLTR")},
                                      std::pair{WritingDirection::horizontalRTL, std::string_view("horizontalRTL")},
                                      std::pair{WritingDirection::verticalRTL, std::string_view("verticalRTL")},
                                      std::pair{WritingDirection::verticalLTR, std::string_view("verticalLTR")}};
};

template <>
struct RawValues<KNTextAlignment> {
    static constexpr std::string_view typeName = "KNTextAlignment";
    static constexpr std::array table{std::pair{KNTextAlignment::scriptBased, std::string_view("scriptBased")},
                                      std::pair{KNTextAlignment::left, std::string_view("left")},
                                      std::pair{KNTextAlignment::center, std::string_view("center")},
                                      std::pair{KNTextAlignment::right, std::string_view("right")},
                                      std::pair{KNTextAlignment::justified, std::string_view("justified")}};
};

namespace layout_orientation {
inline bool isHorizontal(LayoutOrientation o) { return o == LayoutOrientation::horizontal; }
inline bool isVertical(LayoutOrientation o) { return o == LayoutOrientation::vertical; }
}  // namespace layout_orientation

namespace horizontal_direction {
inline HorizontalDirection opposite(HorizontalDirection d) {
    return d == HorizontalDirection::leftToRight ? HorizontalDirection::rightToLeft : HorizontalDirection::leftToRight;
}
}  // namespace horizontal_direction

namespace writing_direction {
// "Horizontal: Left to Right, Top to Bottom", ...
std::string_view displayName(WritingDirection d);
// "Horizontal: LTR", ...
std::string_view shortName(WritingDirection d);
// "Latin, Cyrillic, Devanagari, Ethiopic, …", ...
std::string_view writingSystems(WritingDirection d);
LayoutOrientation layoutOrientation(WritingDirection d);
inline bool isHorizontal(WritingDirection d) { return layoutOrientation(d) == LayoutOrientation::horizontal; }
inline bool isVertical(WritingDirection d) { return layoutOrientation(d) == LayoutOrientation::vertical; }
// True for horizontalLTR and verticalLTR (in vertical writing: the columns run left to right).
bool isLeftToRight(WritingDirection d);
inline bool isRightToLeft(WritingDirection d) { return !isLeftToRight(d); }
HorizontalDirection horizontalDirection(WritingDirection d);
}  // namespace writing_direction

namespace kn_text_alignment {
// "Script Based", "Left", ...
std::string_view displayName(KNTextAlignment a);
// "custom.text.alignscript", "text.alignleft", ...
std::string_view symbolName(KNTextAlignment a);
// The platform number: left 0, right 1, center 2, justified 3, natural 4.
int platformValue(KNTextAlignment a);
// The text layer's paragraph alignment (scriptBased is natural alignment).
text::TextAlignment textAlignment(KNTextAlignment a);
// For stacking interface elements: leading, except center and trailing for right.
InterfaceAlignment horizontalAlignment(KNTextAlignment a);
// For multi-line interface text: the same mapping.
InterfaceAlignment multilineTextAlignment(KNTextAlignment a);
}  // namespace kn_text_alignment

}  // namespace kn
