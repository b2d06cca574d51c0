/*
 * Maps each kind of design attribute to the fixed English text shown for it. The result views a
 * string literal, so it stays valid for the whole run and needs no freeing.
 */
#include "app/design/design_attribute_type.hpp"

namespace kn::design_attribute_type {

std::string_view displayName(DesignAttributeType type) {
    // There is no default case, which lets a compiler with switch warnings on point out a newly
    // added kind that has no name yet.
    switch (type) {
        case DesignAttributeType::avoidHeader: return "Arrange to Avoid Header";
        case DesignAttributeType::changeCase: return "Change Case";
        case DesignAttributeType::columnQuantity: return "Column Quantity";
        case DesignAttributeType::columnWidths: return "Column Widths";
        case DesignAttributeType::columnGutters: return "Column Gutters";
        case DesignAttributeType::contentOverflow: return "Content Overflow";
        case DesignAttributeType::consistentContentEnding: return "Consistent Content Ending";
        // The shown name does not follow the case name here, so searching the code for the visible
        // text is the surer way to find the kind.
        case DesignAttributeType::continuousContent: return "Column Content";
        case DesignAttributeType::fontSize: return "Font Size";
        case DesignAttributeType::glyphInfoLabels: return "Glyph Info";
        case DesignAttributeType::glyphOverlays: return "Glyph Overlays";
        case DesignAttributeType::glyphSizing: return "Glyph Sizing";
        case DesignAttributeType::gridFontSize: return "Font Size";
        case DesignAttributeType::gridGutters: return "Grid Gutters";
        case DesignAttributeType::gridLineAlign: return "Line Alignment";
        // Three kinds share "Column Quantity": columnQuantity, gridItemsPerLine and
        // gridColumnQuantity. "Row Quantity" likewise stands for both rowQuantity and
        // gridRowQuantity. A name therefore cannot be turned back into a kind.
        case DesignAttributeType::gridItemsPerLine: return "Column Quantity";
        case DesignAttributeType::gridColumnQuantity: return "Column Quantity";
        case DesignAttributeType::gridRowQuantity: return "Row Quantity";
        case DesignAttributeType::gridWritingDirection: return "Writing Direction";
        case DesignAttributeType::headerLabels: return "Header & Labels";
        case DesignAttributeType::hyphenation: return "Hyphenation";
        case DesignAttributeType::imageFilePath: return "Image File";
        case DesignAttributeType::kerning: return "Kerning";
        case DesignAttributeType::language: return "Language";
        case DesignAttributeType::lineHeight: return "Line Height";
        case DesignAttributeType::lineLimit: return "Line Limit";
        case DesignAttributeType::imageMargin: return "Margin";
        case DesignAttributeType::opacity: return "Opacity";
        case DesignAttributeType::openType: return "OpenType";
        case DesignAttributeType::pageLimit: return "Page Limit";
        case DesignAttributeType::pageToUse: return "PDF Page";
        case DesignAttributeType::rowQuantity: return "Row Quantity";
        case DesignAttributeType::rowSpacing: return "Row Spacing";
        case DesignAttributeType::slantedGlyphs: return "Slanted Glyphs";
        case DesignAttributeType::styleArrangement: return "Style Arrangement";
        case DesignAttributeType::textAlign: return "Text Alignment";
        case DesignAttributeType::tracking: return "Tracking";
        case DesignAttributeType::yPosition: return "Y Position";
    }
    // Reached only by a value outside the enum, for which the name is empty.
    return {};
}

}  // namespace kn::design_attribute_type
