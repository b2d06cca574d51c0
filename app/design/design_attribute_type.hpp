/*
 * Defines the closed set of attribute kinds and ties each one to the text that stands for it in
 * stored data. The enum is what code switches on, the RawValues specialization pairs every
 * enumerator with its key, and displayName supplies the visible text separately. A new kind
 * therefore needs an enumerator, a table row and a display name. Changing a display name leaves
 * stored data alone, while changing a key alters what is read and written.
 */
#pragma once
// The kinds of design attribute a section can carry. The raw value of a kind is its coding key
// (where values are stored and in the proof engine's JSON); the display name names it to the user
// and is not unique ("Font Size" is both fontSize and gridFontSize).
#include <array>
#include <string_view>
#include <utility>

#include "app/coding/raw_value.hpp"

namespace kn {

// Declaration order is the order of every list of all kinds. gridItemsPerLine has no value of its
// own: it is read into a gridColumnQuantity value.
enum class DesignAttributeType {
    // The numbers are implicit, running from 0 here to 37 for yPosition, so inserting a kind
    // shifts all that follow it. The text keys do not depend on these numbers.
    avoidHeader,
    changeCase,
    columnQuantity,
    columnWidths,
    columnGutters,
    contentOverflow,
    consistentContentEnding,
    continuousContent,
    fontSize,
    glyphInfoLabels,
    glyphOverlays,
    glyphSizing,
    gridFontSize,
    gridGutters,
    gridLineAlign,
    // Kept as a kind of its own so that its key still has an enumerator and a table row to match.
    gridItemsPerLine,
    gridColumnQuantity,
    gridRowQuantity,
    gridWritingDirection,
    headerLabels,
    hyphenation,
    imageFilePath,
    kerning,
    language,
    lineHeight,
    lineLimit,
    // The order is not strictly alphabetical: this kind stands after lineLimit, apart from
    // imageFilePath. Sorting the enumerators would change the order of the lists.
    imageMargin,
    opacity,
    openType,
    pageLimit,
    pageToUse,
    rowQuantity,
    rowSpacing,
    slantedGlyphs,
    styleArrangement,
    textAlign,
    tracking,
    yPosition
};

// Specializes the RawValues template for this enum. It holds only compile-time data, so no object
// of it is needed.
template <>
struct RawValues<DesignAttributeType> {
    // This is plain text, not derived from the enum's identifier, so renaming the enum does not
    // change it.
    static constexpr std::string_view typeName = "DesignAttributeType";
    // One row per enumerator, 38 in all, in declaration order. The array's size is deduced from
    // the rows, so the compiler does not notice a kind left out. The element type is deduced too,
    // which is why each key is spelled as a string_view: a single bare literal among them would
    // make a pair of another type and the array would not compile. Keys must stay unique, or
    // reading one back would be ambiguous.
    static constexpr std::array table{
        std::pair{DesignAttributeType::avoidHeader, std::string_view("avoidHeader")},
        std::pair{DesignAttributeType::changeCase, std::string_view("changeCase")},
        std::pair{DesignAttributeType::columnQuantity, std::string_view("columnQuantity")},
        std::pair{DesignAttributeType::columnWidths, std::string_view("columnWidths")},
        std::pair{DesignAttributeType::columnGutters, std::string_view("columnGutters")},
        std::pair{DesignAttributeType::contentOverflow, std::string_view("contentOverflow")},
        std::pair{DesignAttributeType::consistentContentEnding, std::string_view("consistentContentEnding")},
        std::pair{DesignAttributeType::continuousContent, std::string_view("continuousContent")},
        std::pair{DesignAttributeType::fontSize, std::string_view("fontSize")},
        std::pair{DesignAttributeType::glyphInfoLabels, std::string_view("glyphInfoLabels")},
        std::pair{DesignAttributeType::glyphOverlays, std::string_view("glyphOverlays")},
        std::pair{DesignAttributeType::glyphSizing, std::string_view("glyphSizing")},
        std::pair{DesignAttributeType::gridFontSize, std::string_view("gridFontSize")},
        std::pair{DesignAttributeType::gridGutters, std::string_view("gridGutters")},
        std::pair{DesignAttributeType::gridLineAlign, std::string_view("gridLineAlign")},
        std::pair{DesignAttributeType::gridItemsPerLine, std::string_view("gridItemsPerLine")},
        std::pair{DesignAttributeType::gridColumnQuantity, std::string_view("gridColumnQuantity")},
        std::pair{DesignAttributeType::gridRowQuantity, std::string_view("gridRowQuantity")},
        std::pair{DesignAttributeType::gridWritingDirection, std::string_view("gridWritingDirection")},
        std::pair{DesignAttributeType::headerLabels, std::string_view("headerLabels")},
        std::pair{DesignAttributeType::hyphenation, std::string_view("hyphenation")},
        std::pair{DesignAttributeType::imageFilePath, std::string_view("imageFilePath")},
        std::pair{DesignAttributeType::kerning, std::string_view("kerning")},
        std::pair{DesignAttributeType::language, std::string_view("language")},
        std::pair{DesignAttributeType::lineHeight, std::string_view("lineHeight")},
        std::pair{DesignAttributeType::lineLimit, std::string_view("lineLimit")},
        std::pair{DesignAttributeType::imageMargin, std::string_view("imageMargin")},
        std::pair{DesignAttributeType::opacity, std::string_view("opacity")},
        std::pair{DesignAttributeType::openType, std::string_view("openType")},
        std::pair{DesignAttributeType::pageLimit, std::string_view("pageLimit")},
        std::pair{DesignAttributeType::pageToUse, std::string_view("pageToUse")},
        std::pair{DesignAttributeType::rowQuantity, std::string_view("rowQuantity")},
        std::pair{DesignAttributeType::rowSpacing, std::string_view("rowSpacing")},
        std::pair{DesignAttributeType::slantedGlyphs, std::string_view("slantedGlyphs")},
        std::pair{DesignAttributeType::styleArrangement, std::string_view("styleArrangement")},
        std::pair{DesignAttributeType::textAlign, std::string_view("textAlign")},
        std::pair{DesignAttributeType::tracking, std::string_view("tracking")},
        std::pair{DesignAttributeType::yPosition, std::string_view("yPosition")}};
};

namespace design_attribute_type {

// The name shown to the user ("Column Content" for continuousContent).
std::string_view displayName(DesignAttributeType type);

}  // namespace design_attribute_type

}  // namespace kn
