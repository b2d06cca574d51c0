/*
 * Translates writing directions and text alignments into names, symbol names and the values that
 * layout and interface code work with. The functions are stateless, and the string views point to
 * literals, so they stay valid after the call. The switches that list each case have no default,
 * which lets a compiler warn when a new enumerator is not handled. The return after such a switch
 * serves values outside the enumeration.
 */
#include "app/foundation/alignment.hpp"

#include "platform/native/text/attributed_string.hpp"

namespace kn {

namespace writing_direction {

std::string_view displayName(WritingDirection d) {
    switch (d) {
    case WritingDirection::horizontalLTR: return "Horizontal: Left to Right, Top to Bottom";
    case WritingDirection::horizontalRTL: return "Horizontal: Right to Left, Top to Bottom";
    case WritingDirection::verticalRTL: return "Vertical: Top to Bottom, Right to Left";
    case WritingDirection::verticalLTR: return "Vertical: Top to Bottom, Left to Right";
    }
    return {};
}

std::string_view shortName(WritingDirection d) {
    switch (d) {
    case WritingDirection::horizontalLTR: return "Horizontal: LTR";
    case WritingDirection::horizontalRTL: return "Horizontal: RTL";
    case WritingDirection::verticalRTL: return "Vertical: RTL";
    case WritingDirection::verticalLTR: return "Vertical: LTR";
    }
    return {};
}

std::string_view writingSystems(WritingDirection d) {
    switch (d) {
    case WritingDirection::horizontalLTR: return "Latin, Cyrillic, Devanagari, Ethiopic, \u2026";
    case WritingDirection::horizontalRTL: return "Arabic, Hebrew";
    case WritingDirection::verticalRTL: return "Chinese, Japanese, Korean";
    case WritingDirection::verticalLTR: return "Mongolian";
    }
    return {};
}

LayoutOrientation layoutOrientation(WritingDirection d) {
    // Whatever is not one of the two horizontal directions counts as vertical, so a new horizontal
    // direction has to be added here.
    return d == WritingDirection::horizontalLTR || d == WritingDirection::horizontalRTL ? LayoutOrientation::horizontal
                                                                                        : LayoutOrientation::vertical;
}

bool isLeftToRight(WritingDirection d) {
    // For vertical text this is the order of the lines, not of the characters: verticalLTR fills
    // its columns from left to right.
    return d == WritingDirection::horizontalLTR || d == WritingDirection::verticalLTR;
}

HorizontalDirection horizontalDirection(WritingDirection d) {
    return isLeftToRight(d) ? HorizontalDirection::leftToRight : HorizontalDirection::rightToLeft;
}

}  // namespace writing_direction

namespace kn_text_alignment {

std::string_view displayName(KNTextAlignment a) {
    switch (a) {
    case KNTextAlignment::scriptBased: return "Script Based";
    case KNTextAlignment::left: return "Left";
    case KNTextAlignment::center: return "Center";
    case KNTextAlignment::right: return "Right";
    case KNTextAlignment::justified: return "Justified";
    }
    return {};
}

std::string_view symbolName(KNTextAlignment a) {
    switch (a) {
    case KNTextAlignment::scriptBased: return "custom.text.alignscript";
    case KNTextAlignment::left: return "text.alignleft";
    case KNTextAlignment::center: return "text.aligncenter";
    case KNTextAlignment::right: return "text.alignright";
    case KNTextAlignment::justified: return "text.justify";
    }
    return {};
}

// Goes through textAlignment so that the number is that of text::TextAlignment, whatever the order
// of the KNTextAlignment enumerators.
int platformValue(KNTextAlignment a) { return static_cast<int>(textAlignment(a)); }

text::TextAlignment textAlignment(KNTextAlignment a) {
    using text::TextAlignment;
    switch (a) {
    case KNTextAlignment::scriptBased: return TextAlignment::natural;
    case KNTextAlignment::left: return TextAlignment::left;
    case KNTextAlignment::center: return TextAlignment::center;
    case KNTextAlignment::right: return TextAlignment::right;
    case KNTextAlignment::justified: return TextAlignment::justified;
    }
    // An unknown value falls back to natural, the same result as scriptBased.
    return TextAlignment::natural;
}

InterfaceAlignment horizontalAlignment(KNTextAlignment a) {
    switch (a) {
    case KNTextAlignment::center: return InterfaceAlignment::center;
    case KNTextAlignment::right: return InterfaceAlignment::trailing;
    // Covers left, scriptBased and justified. The mapping is fixed and looks at no writing
    // direction: right gives trailing even for right-to-left text.
    default: return InterfaceAlignment::leading;
    }
}

InterfaceAlignment multilineTextAlignment(KNTextAlignment a) { return horizontalAlignment(a); }

}  // namespace kn_text_alignment

}  // namespace kn
