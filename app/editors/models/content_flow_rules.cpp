/*
 * Turns the state of a section into the conditions and wording of the text rows.
 * contentFlowContext reads the section once into plain values; the functions after it take an
 * arrangement, mode, flag, count or tag and return words, without looking at a section or changing
 * one. arrangementNoun supplies the plural and arrangedPiece the singular for the help texts and
 * choice titles built here.
 */
#include "app/editors/models/content_flow_rules.hpp"

namespace kn::design_editor {

ContentFlowContext contentFlowContext(const ProofSection& section) {
    ContentFlowContext context;
    context.layout = section.layout();
    context.arrangement = section.styleArrangementForLayout();
    context.overflowEnding = section.consistentContentEndingVisibility();
    context.lineLimitEnding = section.limitBasedEndingVisibility();
    // A quantity of 0 counts as no limit, so showsLineLimitHint can still offer one.
    context.lineLimitIsActive = section.design.lineLimit().quantity > 0;
    return context;
}

std::string arrangementNoun(std::optional<StyleArrangement> arrangement, std::string_view none) {
    // The fallback is copied into a new string, so the result does not depend on how long the
    // viewed text lives.
    if (!arrangement) return std::string(none);
    return *arrangement == StyleArrangement::rows ? "rows" : "columns";
}

// Without an arrangement the noun is "text", which reads "whether all text on a page should have
// the same content".
std::string consistentEndingHelp(std::optional<StyleArrangement> arrangement) {
    const std::string noun = arrangementNoun(arrangement, "text");
    return "Choose whether all " + noun + " on a page should have the same content, ending at the same " +
           "word/character. This can make " + noun + " easier to compare.";
}

namespace {
std::string_view arrangedPiece(StyleArrangement arrangement) {
    return arrangement == StyleArrangement::rows ? "row" : "column";
}
}  // namespace

std::string continuousContentTooltip(StyleArrangement arrangement) {
    const std::string piece(arrangedPiece(arrangement));
    return "Choose whether every " + piece + " should use the same content, or whether the content should flow " +
           "continuously from " + piece + " to " + piece + ".";
}

std::string repeatsChoiceTitle(StyleArrangement arrangement) {
    return "Repeats in every " + std::string(arrangedPiece(arrangement));
}

std::string flowsChoiceTitle(StyleArrangement arrangement) {
    // The fallback can be empty: a plain StyleArrangement always fills the optional, so it is not
    // used here.
    return "Flows across " + arrangementNoun(arrangement, {});
}

// Only a count of exactly 1 is singular; 0 gives "lines" or "pages".
std::string limitUnitWord(bool lines, int64_t count) {
    const std::string word = lines ? "line" : "page";
    return count == 1 ? word : word + "s";
}

bool lineLimitHasModeMenu(LayoutType layout) {
    return layout == LayoutType::waterfall || layout == LayoutType::columns || layout == LayoutType::styleComparison;
}

std::string_view lineLimitModeButtonTitle(ContentLimit::Mode mode) {
    return mode == ContentLimit::Mode::atATime ? "at a time" : "then stop";
}

std::string_view lineLimitModeTitle(ContentLimit::Mode mode) {
    return mode == ContentLimit::Mode::atATime ? "At a Time" : "Then Stop";
}

std::string_view lineLimitModeSymbol(ContentLimit::Mode mode) {
    return mode == ContentLimit::Mode::atATime ? "custom.line.pair.2" : "custom.line.pair";
}

std::string lineLimitModeHelp(std::optional<StyleArrangement> arrangement) {
    const std::string unit = arrangementNoun(arrangement, "lines");
    return "Choose whether to stop creating " + unit + " after the first cycle, or to continue creating " + unit +
           " until the content is finished.";
}

// The arrangement matters only when the content stops after one fill; the other mode returns
// first, with the same words for rows and columns.
std::string lineLimitModeExplanation(bool arrangementIsColumns, bool atATime) {
    if (atATime) return "Show all the content, piece by piece";
    return std::string("Show only enough content to fill the ") + (arrangementIsColumns ? "columns" : "rows") + " once";
}

std::string headerLabelsTooltip(bool usesLabels) {
    return std::string("Choose whether to show the proof header") +
           (usesLabels ? " and labels for design attributes (ex: font size)" : "") + ".";
}

std::string languageEntryText(const LanguageTag& tag) {
    return tag.otTag + std::string(languageEntrySeparator) + tag.otName;
}

}  // namespace kn::design_editor
