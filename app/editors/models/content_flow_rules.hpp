#pragma once
// The words and conditions of the design panel's text rows: case, content flow, line and page
// limits, header and labels, language. Each row reads the section through one context made here,
// so that a change of the section (its layout, arrangement, limit or continuous content) reaches
// every condition at once.
#include <optional>
#include <string>
#include <string_view>

#include "app/design/language_tag.hpp"
#include "app/proof/proof_section.hpp"

namespace kn::design_editor {

// What the flow rows need to know of their section besides their own values.
struct ContentFlowContext {
    LayoutType layout = LayoutType::simple;
    std::optional<StyleArrangement> arrangement;  // none for layouts that arrange nothing
    ConsistentContentEndingVisibility overflowEnding = ConsistentContentEndingVisibility::hidden;
    ConsistentContentEndingVisibility lineLimitEnding = ConsistentContentEndingVisibility::hidden;
    bool lineLimitIsActive = false;  // the quantity of the limit (or its default) is above 0
    friend bool operator==(const ContentFlowContext&, const ContentFlowContext&) = default;
};
ContentFlowContext contentFlowContext(const ProofSection& section);

// Whether a consistent-ending switch shows at all, and whether it shows forced on.
inline bool showsEndingSwitch(ConsistentContentEndingVisibility visibility) {
    return visibility != ConsistentContentEndingVisibility::hidden;
}
inline bool endingSwitchIsForcedOn(ConsistentContentEndingVisibility visibility) {
    return visibility == ConsistentContentEndingVisibility::visibleAndAlwaysEnabled;
}

// "rows", "columns", or `none` for no arrangement.
std::string arrangementNoun(std::optional<StyleArrangement> arrangement, std::string_view none);

// --- Content flow.
inline constexpr const char* consistentEndingTitle = "End content at the same place";
std::string consistentEndingHelp(std::optional<StyleArrangement> arrangement);
inline constexpr const char* overflowColumnsTitle = "Allow a column\u2019s text content to overflow to multiple pages.";
inline constexpr const char* overflowColumnsHelp =
    "Choose whether a column of text is allowed to overflow to additional pages when it runs out of space on the "
    "first page.\n\nAllow overflow when you need to see 100% of each column\u2019s text content (ex: spacing strings "
    "or a character set).\n\nDisallow overflow to limit a column\u2019s text content to 1 page (ex: paragraphs of "
    "sample text).";
inline constexpr const char* avoidSplitRowsTitle = "Avoid splitting a row\u2019s text content across multiple pages.";
inline constexpr const char* avoidSplitRowsHelp =
    "Choose whether the final row of text content on a page can show some lines of text on the next page.\n\n"
    "Imagine a row with 3 lines of text, but only enough space for 2 lines on the current page. If this option is "
    "enabled, all 3 lines will appear on the next page (if there\u2019s enough space).\n\nIf this option is "
    "disabled, the text content will be split across pages\u20142 lines on this page and 1 line on the next page.";
// The overflow row's toggles for an arrangement: the column toggle (columns or none) first.
inline bool showsOverflowColumns(std::optional<StyleArrangement> a) { return a != StyleArrangement::rows; }
inline bool showsAvoidSplitRows(std::optional<StyleArrangement> a) { return a != StyleArrangement::columns; }

std::string continuousContentTooltip(StyleArrangement arrangement);
// The picker's two choices: repeating (false), then flowing (true).
std::string repeatsChoiceTitle(StyleArrangement arrangement);
std::string flowsChoiceTitle(StyleArrangement arrangement);
// The line-limit hint shows for flowing content in rows without an active limit.
inline bool showsLineLimitHint(bool continuous, StyleArrangement arrangement, bool lineLimitIsActive) {
    return continuous && arrangement == StyleArrangement::rows && !lineLimitIsActive;
}
inline constexpr const char* lineLimitHintText = "Typically used with a line limit.";
inline constexpr const char* lineLimitHintHelp =
    "Continuous content is typically used with a line limit. Click to apply a line limit.";

// --- Limits.
// "line"/"lines" or "page"/"pages".
std::string limitUnitWord(bool lines, int64_t count);
// The layouts whose line limit offers its mode in a menu; the others read "then stop".
bool lineLimitHasModeMenu(LayoutType layout);
std::string_view lineLimitModeButtonTitle(ContentLimit::Mode mode);
std::string_view lineLimitModeTitle(ContentLimit::Mode mode);
std::string_view lineLimitModeSymbol(ContentLimit::Mode mode);
std::string lineLimitModeHelp(std::optional<StyleArrangement> arrangement);
std::string lineLimitModeExplanation(bool arrangementIsColumns, bool atATime);

// --- Header, labels and language.
std::string headerLabelsTooltip(bool usesLabels);
// otTag, EN SPACE and a space, otName.
std::string languageEntryText(const LanguageTag& tag);
inline constexpr std::string_view languageEntrySeparator = "\u2002 ";

}  // namespace kn::design_editor
