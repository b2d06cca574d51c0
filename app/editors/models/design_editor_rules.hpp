#pragma once
// The rules of a section's design panel, without widgets: which attributes get a row and in which
// area, what the add menu offers, which editor and words each row has, and the panel's edits.
// Every edit changes a copy of the section as a whole: the panel writes the result back once, so
// that one action is one change of the proof (and one undo step), never a series of half-done ones.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/proof/proof_section.hpp"

namespace kn::design_editor {

// The rows of the panel: the required area, then the optional area (after a divider). A kind held
// in the design that the layout does not offer has no row and stays in the design untouched.
struct RowLists {
    bool isEmpty = false;  // the design holds no attribute at all: the panel shows its hint
    std::vector<DesignAttributeType> required;
    std::vector<DesignAttributeType> optional;
};
RowLists rowLists(const ProofSection& section);

// The arrangement held by the section's styleArrangement attribute; none when it has none.
std::optional<StyleArrangement> styleArrangement(const ProofSection& section);

// One entry of the add menu.
struct AddMenuEntry {
    DesignAttributeType kind;
    std::string title;
    bool isHeld = false;     // drawn with the checkmark
    bool canChoose = true;   // a held required attribute is only shown
};
// The entries for the layout's attributes in the lexicon's order, without the hidden ones.
std::vector<AddMenuEntry> addMenuEntries(const ProofSection& section, bool showGlyphSizingOptions);
// The kind's display name; continuous content is "Row Content" where the content runs in rows.
std::string addMenuTitle(DesignAttributeType kind, const ProofSection& section);

// --- Edits of a section (each followed by one write of the whole section).

// Applies the change and, when it set the style arrangement to rows or columns, moves the row and
// column attributes to match, all in the same section.
void applyEdit(ProofSection& section, const std::function<void(ProofSection&)>& change);
// The add menu's choice: removes a held attribute (keeping its value), or adds an absent one
// (restoring a kept value, else its starting value in the units).
void toggleAttribute(ProofSection& section, DesignAttributeType kind, bool isPresent, const UnitSettings& units);
// The remove action of an optional row (the value is kept); the console line it writes.
void removeAttribute(ProofSection& section, DesignAttributeType kind);
std::string removingLine(DesignAttributeType kind);
// Moves rowQuantity, columnQuantity and rowSpacing between design and unusedDesign for the
// arrangement (a new column quantity of 2 when none was kept).
void switchArrangedAttributes(ProofSection& section, bool toColumns);
// The continuous content editor's line limit: a kept limit above 0 comes back, else a limit of 1
// line; the kept value leaves unusedDesign either way.
void applyALineLimit(ProofSection& section);

// --- Rows.

// The editor that a kind's row shows; placeholder rows show the label and the value as text.
enum class EditorKind {
    none,              // no row (imageFilePath, pageToUse, consistentContentEnding)
    toggleSwitch,      // DesignAttrEditorSwitch
    avoidHeader,
    styleArrangement,
    textAlign,
    writingDirection,
    changeCase,         // ChangeCaseEditor
    contentOverflow,    // ContentOverflowEditor
    continuousContent,  // ContinuousContentEditor
    lineLimit,          // LineLimitEditor
    pageLimit,          // PageLimitEditor
    headerLabels,       // HeaderLabelsEditor
    language,           // LanguageEditor
    slantedGlyphs,      // SlantedGlyphOptionsEditor
    columnQuantity,     // ColumnQuantityEditor
    rowQuantity,        // RowQuantityEditor
    rowSpacing,         // RowSpacingEditor
    columnWidths,       // ColumnWidthsEditor
    columnGutters,      // ColumnGuttersEditor
    fontSize,           // FontSizeEditor
    gridFontSize,       // GridFontSizeEditor
    gridGutters,        // GridGuttersEditor
    lineHeight,         // LineHeightEditor
    imageMargin,        // MarginEditor
    opacity,            // OpacityEditor
    openType,           // OpenTypeEditor
    tracking,           // TrackingEditor
    yPosition,          // YPositionEditor
    glyphOverlays,      // GlyphOverlaysEditor
    glyphInfoLabels,    // GlyphInfoLabelsEditor
    glyphSizing,        // GlyphSizingEditor
    gridColumnQuantity, // GridColumnQuantityEditor (also for gridItemsPerLine)
    gridRowQuantity,    // GridRowQuantityEditor
    gridLineAlign,      // GridLineAlignEditor
    placeholder,
};

struct RowSpec {
    EditorKind editor = EditorKind::none;
    std::string label;
    std::string help;  // empty when the row gives none
};
// The row of a kind in the section (labels and help texts are the same in every layout; the row
// quantity of a style comparison arranged in columns has no editor).
RowSpec rowSpec(DesignAttributeType kind, const ProofSection& section);
// Whether the kind's row shows an editor at all.
bool rowHasEditor(DesignAttributeType kind, const ProofSection& section);
// The help text a row hands over (empty for none).
std::string_view helpText(DesignAttributeType kind);
// The value of a kind as a placeholder row shows it: its stored form (or default) as compact JSON.
std::string valueText(DesignAttributeType kind, const ProofSection& section, const UnitSettings& units);

// --- The three pickers.

// "Rows" and "Columns" with their symbols.
std::string_view arrangementTitle(StyleArrangement arrangement);
std::string_view arrangementSymbol(StyleArrangement arrangement);
// The symbol of an alignment segment (its case name is the raw value).
std::string_view textAlignSymbol(KNTextAlignment alignment);
// The symbol of a writing direction (its titles, scripts and short name are the direction's own).
std::string_view writingDirectionSymbol(WritingDirection direction);
std::string writingDirectionHelp(bool usesGlyphClusters);

// The texts of the clean-up item of a row's context menu, the section menus' too.
inline constexpr const char* cleanUpTitle = "Clean Up Design Attributes";
inline constexpr const char* cleanUpCaption = "Removes attributes with a default value";
inline constexpr const char* cleanUpSymbol = "custom.list.bullet.faded.last.2";

}  // namespace kn::design_editor
