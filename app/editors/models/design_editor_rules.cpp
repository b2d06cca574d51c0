/*
 * Decides what the design panel shows for a section and carries out its edits on the section
 * passed in. rowLists and addMenuEntries start from the kinds that the layout's lexicon or the
 * section offers and filter them, rowLists through rowSpec, which alone decides whether a kind has
 * an editor. Edits move values between two containers, design for what is in use and unusedDesign
 * for what is kept for later, so a value can return when its attribute does. applyEdit wraps a
 * change and calls switchArrangedAttributes afterwards if the arrangement became a different one.
 * The remaining functions map kinds and cases to words and symbols.
 */
#include "app/editors/models/design_editor_rules.hpp"

#include <algorithm>

#include "app/coding/json.hpp"
#include "app/coding/json_coder.hpp"
#include "platform/native/core/json_text.hpp"

namespace kn::design_editor {

namespace {

using Kind = DesignAttributeType;

// A linear search by equality; an empty list gives false.
bool listed(const std::vector<Kind>& kinds, Kind kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Takes a kind's value out of a container.
std::optional<DesignAttributeValue> takeValue(DesignAttributeContainer& container, Kind kind) {
    // The pointer refers to the container's own value, so the value is copied before remove takes
    // the entry away.
    const DesignAttributeValue* held = container.value(kind);
    if (!held) return std::nullopt;
    DesignAttributeValue value = *held;
    container.remove(kind);
    return value;
}

// When the source does not hold the kind, nothing happens and the target keeps what it has.
// Callers that must not disturb a value already in the target check contains first.
void moveValue(Kind kind, DesignAttributeContainer& from, DesignAttributeContainer& into) {
    if (auto value = takeValue(from, kind)) ProofSection::insertDesignAttributeValues({*value}, into);
}

// The arrangement a style comparison row takes: its own, else the kind's default.
StyleArrangement arrangementOrDefault(const ProofSection& section) {
    // Unlike styleArrangement, this gives an answer for a section that holds no arrangement
    // attribute. rowSpec needs that to decide on the row quantity.
    return styleArrangement(section).value_or(section.design.styleArrangement());
}

// A stored form as a short line: lists joined with commas, objects as "key value" pairs, the
// values of a MultipleValues alone.
std::string plainText(const Json& json) {
    // Adds the comma only once some text has been gathered, so the result never starts with a
    // separator because of the first part. No parts give an empty string.
    auto joined = [](const auto& parts) {
        std::string text;
        for (const auto& part : parts) text += (text.empty() ? "" : ", ") + part;
        return text;
    };
    // Nested values go through the same function, so inner lists are flattened into the outer
    // line: [1, [2, 3]] becomes "1, 2, 3".
    if (json.is_array()) {
        std::vector<std::string> parts;
        for (const auto& item : json) parts.push_back(plainText(item));
        return joined(parts);
    }
    if (json.is_object()) {
        // Tested before the pairs are built, since an object with "values" shows only that member:
        // {"values": [10, 12]} becomes "10, 12", while {"a": 1, "b": 2} becomes "a 1, b 2".
        if (json.contains("values")) return plainText(json["values"]);
        std::vector<std::string> parts;
        for (const auto& [key, item] : json.items()) parts.push_back(key + " " + plainText(item));
        return joined(parts);
    }
    // Strings are taken as they are, because dump would put them in quotes. Numbers and booleans
    // reach the dump at the end.
    if (json.is_string()) return json.get<std::string>();
    if (json.is_null()) return "none";
    return json_text::dump(json);
}

// The no-break spaces keep each "ex:" on the same line as the language name after it.
constexpr std::string_view textAlignHelp =
    "Choose a text alignment or full justification.\n\nThe first option is \u201Cscript based\u201D: each paragraph "
    "is aligned to its writing direction; left-to-right (ex:\u00A0Latin) or right-to-left (ex:\u00A0Arabic).";

}  // namespace

// isEmpty speaks of the design, not of the two lists. A design that holds only pageToUse gives
// isEmpty false and no required row, since rowSpec has no editor for that kind.
RowLists rowLists(const ProofSection& section) {
    RowLists lists;
    lists.isEmpty = section.design.designAttributes.empty();
    if (lists.isEmpty) return lists;
    // The rows follow the order of the lexicon, not the order in which attributes were added. A
    // required kind that the design does not hold gets no row.
    for (const Kind kind : section.lexicon().designAttributesForRequiredArea) {
        if (section.design.contains(kind) && rowHasEditor(kind, section)) lists.required.push_back(kind);
    }
    for (const Kind kind : section.optionalDesignAttributes()) {
        if (rowHasEditor(kind, section)) lists.optional.push_back(kind);
    }
    return lists;
}

// The default is deliberately left out of the answer: applyEdit and the add menu have to tell
// "nothing held" from "rows" or "columns". A held value that yields no arrangement also gives
// none.
std::optional<StyleArrangement> styleArrangement(const ProofSection& section) {
    const DesignAttributeValue* held = section.design.value(Kind::styleArrangement);
    if (!held) return std::nullopt;
    if (const auto* arrangement = held->get<Kind::styleArrangement>()) return *arrangement;
    return std::nullopt;
}

std::string addMenuTitle(DesignAttributeType kind, const ProofSection& section) {
    if (kind == Kind::continuousContent) {
        // A waterfall needs no further test, but a style comparison must hold the rows arrangement
        // itself. With no arrangement attribute it keeps the ordinary display name.
        const bool rows = section.layout() == LayoutType::waterfall ||
                          (section.layout() == LayoutType::styleComparison &&
                           styleArrangement(section) == StyleArrangement::rows);
        if (rows) return "Row Content";
    }
    return std::string(design_attribute_type::displayName(kind));
}

std::vector<AddMenuEntry> addMenuEntries(const ProofSection& section, bool showGlyphSizingOptions) {
    // Two different answers are needed below: the arrangement held as an attribute decides about
    // the quantities, the one the section reports for its layout decides about the row spacing.
    const auto arrangement = styleArrangement(section);
    const auto arrangementForLayout = section.styleArrangementForLayout();
    auto hidden = [&](Kind kind) {
        switch (kind) {
        case Kind::imageFilePath:
        case Kind::pageToUse:
        case Kind::consistentContentEnding:
            return true;
        case Kind::glyphSizing:
            return !showGlyphSizingOptions;
        case Kind::columnQuantity:
            // Comparing an empty optional with a value gives false, so without a held arrangement
            // neither the column quantity nor the row quantity is hidden here.
            return arrangement == StyleArrangement::rows;
        case Kind::rowQuantity:
            return arrangement == StyleArrangement::columns;
        case Kind::rowSpacing:
            // The test is "not rows", so a layout with no arrangement hides the spacing as well,
            // the reverse of how the two quantities treat an empty optional.
            return arrangementForLayout != StyleArrangement::rows;
        default:
            return false;
        }
    };
    const LayoutLexicon& lexicon = section.lexicon();
    std::vector<AddMenuEntry> entries;
    for (const Kind kind : lexicon.supportedDesignAttributes) {
        if (hidden(kind)) continue;
        AddMenuEntry entry{kind, addMenuTitle(kind, section), section.design.contains(kind), true};
        // Only the combination of held and required blocks the choice. A required kind that is
        // absent can still be added, and a held optional one can be removed.
        entry.canChoose = !(entry.isHeld && listed(lexicon.designAttributesForRequiredArea, kind));
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The arrangement is read before the change runs, because the change alters the same section.
// Going from none to columns counts as a switch; setting columns again, or removing the attribute,
// leaves the row and column attributes where they are.
void applyEdit(ProofSection& section, const std::function<void(ProofSection&)>& change) {
    const auto before = styleArrangement(section);
    change(section);
    const auto after = styleArrangement(section);
    if (after && after != before) switchArrangedAttributes(section, *after == StyleArrangement::columns);
}

// isPresent comes from the caller and is not compared with the section, so it must describe the
// section's current state. The units play a part only when adding.
void toggleAttribute(ProofSection& section, DesignAttributeType kind, bool isPresent, const UnitSettings& units) {
    if (isPresent) {
        section.removeDesignAttribute(kind, true);
    } else {
        section.addDesignAttribute(kind, units, true);
    }
}

void removeAttribute(ProofSection& section, DesignAttributeType kind) { section.removeDesignAttribute(kind, true); }

std::string removingLine(DesignAttributeType kind) {
    return "Removing " + std::string(design_attribute_type::displayName(kind)) + "...";
}

// Example: a design with a row quantity of 3 and a row spacing, and nothing kept. Switching to
// columns moves both to unusedDesign and adds a column quantity of 2. Switching back moves the 2
// to unusedDesign and returns the 3 and the spacing to the design.
void switchArrangedAttributes(ProofSection& section, bool toColumns) {
    DesignAttributeContainer& design = section.design;
    DesignAttributeContainer& unused = section.unusedDesign;
    if (toColumns) {
        moveValue(Kind::rowQuantity, design, unused);
        // A column quantity already in the design wins; a kept one then stays in unusedDesign.
        // Otherwise the kept one is taken out and used, and 2 steps in only if there was none.
        if (!design.contains(Kind::columnQuantity)) {
            auto kept = takeValue(unused, Kind::columnQuantity);
            ProofSection::insertDesignAttributeValues({kept.value_or(DesignAttributeValue::columnQuantity(2))}, design);
        }
        moveValue(Kind::rowSpacing, design, unused);
    } else {
        moveValue(Kind::columnQuantity, design, unused);
        // Rows have no starting values here: if nothing was kept, the quantity and the spacing
        // stay absent from the design. The contains checks protect values that the design already
        // holds.
        if (!design.contains(Kind::rowQuantity)) moveValue(Kind::rowQuantity, unused, design);
        if (!design.contains(Kind::rowSpacing)) moveValue(Kind::rowSpacing, unused, design);
    }
}

void applyALineLimit(ProofSection& section) {
    // Taking the value removes it from unusedDesign before it is judged, so a kept limit of 0 is
    // dropped rather than left behind.
    const auto kept = takeValue(section.unusedDesign, Kind::lineLimit);
    // This points into kept, which must therefore live until the function ends.
    const LineLimitOptions* keptOptions = kept ? kept->get<Kind::lineLimit>() : nullptr;
    if (keptOptions && keptOptions->quantity > 0) {
        // The whole kept value goes back, so its other options return along with the quantity.
        ProofSection::insertDesignAttributeValues({*kept}, section.design);
        return;
    }
    LineLimitOptions fresh;  // absolute, no choice about new pages
    fresh.quantity = 1;
    ProofSection::insertDesignAttributeValues({DesignAttributeValue::lineLimit(fresh)}, section.design);
}

// The returned views refer to string constants and stay valid for the whole run. Kinds without a
// case get an empty text, among them gridWritingDirection, whose row takes its help from
// writingDirectionHelp.
std::string_view helpText(DesignAttributeType kind) {
    switch (kind) {
    case Kind::avoidHeader:
        return "Choose whether the image should be centered below the header (avoiding any overlap) or centered on "
               "the page behind the header (allowed to overlap).";
    case Kind::changeCase:
        return "Choose whether to convert the text to uppercase, lowercase, or another convention.";
    case Kind::contentOverflow:
        return "Options for how text content overflows/continues across multiple pages.";
    case Kind::glyphOverlays:
        return "Choose to show lines for the baseline, side bearings, and other metrics.";
    case Kind::glyphSizing:
        return "Choose how glyphs occupy space in the grid.";
    case Kind::gridItemsPerLine:
    case Kind::gridColumnQuantity:
        return "Specify a number of columns, or choose \u201CAuto\u201D to fit as many glyphs as possible per row.";
    case Kind::gridRowQuantity:
        return "Specify a number of rows, or choose \u201CAuto\u201D to fit as many glyphs as possible per column.";
    case Kind::hyphenation:
        return "Choose whether to hyphenate a long word at the end of a line. This is an important use case for the "
               "hyphen glyph.";
    case Kind::kerning:
        return "Choose whether to activate kerning.";
    case Kind::language:
        return "Choose a language to activate its localized glyph variants from the locl OpenType feature. Choose "
               "None to use the default glyphs.";
    case Kind::lineLimit:
        return "Specify a maximum number of lines of text, or turn off the limit to allow as many lines as the "
               "content requires.";
    case Kind::pageLimit:
        return "Specify a maximum number of pages for this section.";
    case Kind::rowQuantity:
        return "A maximum number of rows per page. \u201CAuto\u201D creates as many rows as will fit on a page. To "
               "avoid splitting the last row\u2019s content across multiple pages, use the Content Overflow design "
               "attribute.";
    case Kind::rowSpacing:
        return "Choose how much space to put between rows.";
    case Kind::styleArrangement:
        return "Choose an arrangement for the styles: a list of rows or multiple columns (one for each style).";
    case Kind::textAlign:
        return textAlignHelp;
    case Kind::tracking:
        return "Tighten or loosen the letter spacing. This effectively adjusts the side bearings of every glyph by a "
               "certain number of font units.";
    default:
        return {};
    }
}

// Asks rowSpec instead of keeping a list of its own, so the two cannot disagree. The answer
// depends on the section as well as the kind, so it must be asked again after a change of layout
// or arrangement.
bool rowHasEditor(DesignAttributeType kind, const ProofSection& section) {
    return rowSpec(kind, section).editor != EditorKind::none;
}

// An empty spec means EditorKind::none, and rowLists then leaves the kind out. A kind that is to
// have a row needs a case here, since anything that passes the switch also ends in the empty spec.
RowSpec rowSpec(DesignAttributeType kind, const ProofSection& section) {
    const std::string help(helpText(kind));
    switch (kind) {
    case Kind::avoidHeader:
        return {EditorKind::avoidHeader, "Arrange", help};
    case Kind::hyphenation:
        return {EditorKind::toggleSwitch, "Hyphenate", help};
    case Kind::kerning:
        return {EditorKind::toggleSwitch, std::string(design_attribute_type::displayName(kind)), help};
    case Kind::styleArrangement:
        return {EditorKind::styleArrangement, "Arrange", help};
    case Kind::textAlign:
        return {EditorKind::textAlign, "Align Text", help};
    case Kind::gridWritingDirection:
        return {EditorKind::writingDirection, "Direction", writingDirectionHelp(false)};
    case Kind::consistentContentEnding:
    case Kind::imageFilePath:
    case Kind::pageToUse:
        return {};
    case Kind::rowQuantity:
        // The default arrangement counts here too: a style comparison that holds no arrangement
        // attribute loses this row if its default is columns. Other layouts keep the row whatever
        // their arrangement.
        if (section.layout() == LayoutType::styleComparison && arrangementOrDefault(section) == StyleArrangement::columns) {
            return {};
        }
        return {EditorKind::rowQuantity, "Rows", help};
    case Kind::changeCase:
        return {EditorKind::changeCase, "Case", help};
    case Kind::columnQuantity:
        return {EditorKind::columnQuantity, "Columns", help};
    case Kind::gridItemsPerLine:
    case Kind::gridColumnQuantity:
        // Both kinds share one editor, label and help text, matching valueText, which reads the
        // one as the other.
        return {EditorKind::gridColumnQuantity, "Columns", std::string(helpText(Kind::gridColumnQuantity))};
    case Kind::columnWidths:
        return {EditorKind::columnWidths, "Col Widths", help};
    case Kind::columnGutters:
        return {EditorKind::columnGutters, "Gutters", help};
    case Kind::gridGutters:
        return {EditorKind::gridGutters, "Gutters", help};
    case Kind::contentOverflow:
        return {EditorKind::contentOverflow, "Overflow", help};
    case Kind::continuousContent:
        return {EditorKind::continuousContent, "Content", help};
    case Kind::fontSize:
        // The plural appears where the layout's lexicon lists the font size among the attributes
        // that take several values.
        return {EditorKind::fontSize,
                section.lexicon().multipleValueAttributes.contains(Kind::fontSize) ? "Font Sizes" : "Font Size", help};
    case Kind::glyphInfoLabels:
        return {EditorKind::glyphInfoLabels, "Glyph Info", help};
    case Kind::glyphOverlays:
        return {EditorKind::glyphOverlays, "Overlays", help};
    case Kind::glyphSizing:
        return {EditorKind::glyphSizing, "Glyph Sizing", help};
    case Kind::gridFontSize:
        return {EditorKind::gridFontSize, "Font Size", help};
    case Kind::gridLineAlign:
        return {EditorKind::gridLineAlign, "Align Lines", help};
    case Kind::gridRowQuantity:
        return {EditorKind::gridRowQuantity, "Rows", help};
    case Kind::headerLabels:
        // The label follows the lexicon, as the wording of headerLabelsTooltip follows its flag: a
        // layout without labels offers only the header.
        return {EditorKind::headerLabels, section.lexicon().usesLabels ? "Labels" : "Header", help};
    case Kind::language:
        return {EditorKind::language, "Language", help};
    case Kind::lineHeight:
        return {EditorKind::lineHeight, "Line Height", help};
    case Kind::lineLimit:
        return {EditorKind::lineLimit, "Line Limit", help};
    case Kind::imageMargin:
        return {EditorKind::imageMargin, "Margin", help};
    case Kind::opacity:
        return {EditorKind::opacity, "Opacity", help};
    case Kind::openType:
        return {EditorKind::openType, "OpenType", help};
    case Kind::pageLimit:
        return {EditorKind::pageLimit, "Page Limit", help};
    case Kind::rowSpacing:
        return {EditorKind::rowSpacing, "Spacing", help};
    case Kind::slantedGlyphs:
        return {EditorKind::slantedGlyphs, "Slanted Glyphs", help};
    case Kind::tracking:
        return {EditorKind::tracking, "Tracking", help};
    case Kind::yPosition:
        return {EditorKind::yPosition, "Y Position", help};
    }
    return {};
}

std::string valueText(DesignAttributeType kind, const ProofSection& section, const UnitSettings& units) {
    // The grid's items per line are its column quantity.
    const Kind shown = kind == Kind::gridItemsPerLine ? Kind::gridColumnQuantity : kind;
    // The two font sizes take their default in typographic units, all other kinds in layout units.
    const bool typographic = shown == Kind::fontSize || shown == Kind::gridFontSize;
    // A kind that the design does not hold still gets a text, made from its default. The value is
    // encoded first and then flattened by plainText, so the words are those of the stored form,
    // not of the titles in the panel.
    const DesignAttributeValue value =
        section.design.valueOrDefault(shown, typographic ? units.typography : units.layout);
    return plainText(JSONEncoder().encodeToJson(value));
}

std::string_view arrangementTitle(StyleArrangement arrangement) {
    return arrangement == StyleArrangement::rows ? "Rows" : "Columns";
}

std::string_view arrangementSymbol(StyleArrangement arrangement) {
    return arrangement == StyleArrangement::rows ? "rectangle.split.1x2" : "rectangle.split.2x1";
}

std::string_view textAlignSymbol(KNTextAlignment alignment) {
    switch (alignment) {
    case KNTextAlignment::scriptBased: return "custom.text.alignscript";
    case KNTextAlignment::left: return "text.alignleft";
    case KNTextAlignment::center: return "text.aligncenter";
    case KNTextAlignment::right: return "text.alignright";
    case KNTextAlignment::justified: return "text.justify";
    }
    // Reached only by a value outside the named cases, which gets an empty symbol name.
    return {};
}

std::string_view writingDirectionSymbol(WritingDirection direction) {
    switch (direction) {
    case WritingDirection::horizontalLTR: return "custom.arrow.right.ltr.text.horizontal";
    case WritingDirection::horizontalRTL: return "custom.arrow.left.rtl.text.horizontal";
    case WritingDirection::verticalRTL: return "custom.arrow.down.rtl.text.vertical";
    case WritingDirection::verticalLTR: return "custom.arrow.down.ltr.text.vertical";
    }
    return {};
}

// The row in the panel passes false and reads "glyphs in a line and lines on a page"; with true
// the same sentence speaks of glyph clusters.
std::string writingDirectionHelp(bool usesGlyphClusters) {
    return std::string("Choose the writing direction of ") + (usesGlyphClusters ? "glyph clusters" : "glyphs") +
           " in a line and lines on a page.";
}

}  // namespace kn::design_editor
