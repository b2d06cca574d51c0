/*
 * Converts between UTF-16 positions and characters, picks step sizes, and rewrites the text of
 * number lists. A list step runs through all of it: the selection becomes a character range, the
 * list format finds the numbers in it, and each stepped number becomes a replacement at UTF-16
 * positions. These methods write neither the binding nor the field; they return texts and edits
 * for the caller to apply.
 */
#include "app/controls/stepper_text_field_delegate.hpp"

#include <algorithm>

#include "platform/native/core/unicode.hpp"

namespace kn::ui {

// Keeps the running sum of cluster lengths, starting with 0, so bounds_ is ascending and never
// empty. An "a", a two-unit character and a "b" give 0, 1, 3, 4.
CharacterPositions::CharacterPositions(const QString& text) {
    bounds_.push_back(0);
    for (const auto& cluster : unicode::graphemeClusters(text.toStdString())) {
        bounds_.push_back(bounds_.back() + QString::fromStdString(cluster).size());
    }
}

// Binary search, which relies on bounds_ being ascending. With bounds 0, 1, 3, 4, position 2 lies
// inside character 1: it gives 1, or 2 with roundUp. Position 9 gives 3, the end.
int64_t CharacterPositions::character(qsizetype utf16, bool roundUp) const {
    auto it = std::lower_bound(bounds_.begin(), bounds_.end(), utf16);
    if (it == bounds_.end()) return static_cast<int64_t>(bounds_.size()) - 1;
    if (*it != utf16 && !roundUp && it != bounds_.begin()) --it;
    return static_cast<int64_t>(it - bounds_.begin());
}

qsizetype CharacterPositions::utf16(int64_t character) const {
    // Out-of-range characters land on the text's start or end, so the index below is valid even
    // for an empty text, whose only bound is 0.
    character = std::clamp<int64_t>(character, 0, static_cast<int64_t>(bounds_.size()) - 1);
    return bounds_[static_cast<size_t>(character)];
}

CharacterRange CharacterPositions::characterRange(qsizetype start, qsizetype length) const {
    // A selection that splits a character takes all of it.
    return {character(start), character(start + length, length > 0)};
}

std::pair<qsizetype, qsizetype> CharacterPositions::utf16Range(const CharacterRange& range) const {
    const qsizetype start = utf16(range.start);
    return {start, utf16(range.end) - start};
}

// A modifier without a step of its own falls through to the next test, so when several keys are
// held the first configured one of huge, large and micro wins. Without a small step the others are
// ignored even if set.
std::optional<double> StepperTextFieldCoordinator::chosenStep(StepModifiers modifiers, bool notWhole) const {
    if (!arrowKeys.smallStep) return std::nullopt;
    if (modifiers.command && arrowKeys.hugeStep) return arrowKeys.hugeStep;
    if (modifiers.shift && arrowKeys.largeStep) return arrowKeys.largeStep;
    if (modifiers.option && arrowKeys.microStep && notWhole) return arrowKeys.microStep;
    return arrowKeys.smallStep;
}

namespace {

// True for an empty text as well, so the caller tests for an empty delimiter separately.
bool isAllWhitespace(const QString& text) {
    for (char32_t c : text.toUcs4()) {
        if (!unicode::isWhitespace(c)) return false;
    }
    return true;
}

}  // namespace

// With a delimiter of two spaces, "1 \n 2" becomes "1", two spaces, "2". Runs at the ends also
// become a delimiter, since the inserted piece may join numbers already in the field.
QString StepperTextFieldCoordinator::substitutedInsertedText(const QString& text) const {
    if (!numberList) return text;
    const QString delimiter = QString::fromStdString(numberList->delimiter);
    if (delimiter.isEmpty() || !isAllWhitespace(delimiter)) return text;
    const std::u32string scalars = text.toStdU32String();
    if (std::none_of(scalars.begin(), scalars.end(), [](char32_t c) { return unicode::isWhitespace(c); })) return text;
    QString result;
    bool inRun = false;
    for (char32_t c : scalars) {
        if (unicode::isWhitespace(c)) {
            if (!inRun) result += delimiter;
            inRun = true;
        } else {
            result += QString::fromUcs4(&c, 1);
            inRun = false;
        }
    }
    return result;
}

// Unlike insertion, this applies to any delimiter, not just whitespace: with ", " the text "1, 2"
// is copied as "1 2". Only exact occurrences are replaced.
QString StepperTextFieldCoordinator::substitutedCopiedText(const QString& text) const {
    if (!numberList) return text;
    const QString delimiter = QString::fromStdString(numberList->delimiter);
    if (delimiter.isEmpty() || delimiter == QLatin1String(" ")) return text;
    return QString(text).replace(delimiter, QStringLiteral(" "));
}

// Requires numberList to be set; it is dereferenced unchecked, as in stepNumberList.
QString StepperTextFieldCoordinator::tidiedList(const QString& text) const {
    return QString::fromStdString(numberList->string(numberList->decimals(text.toStdString())));
}

std::optional<StepEdit> StepperTextFieldCoordinator::stepNumberList(const QString& text, qsizetype selectionStart,
                                                                    qsizetype selectionLength, bool up,
                                                                    StepModifiers modifiers) const {
    auto chosen = chosenStep(modifiers, numberList->numbers == NumberListFormat::Numbers::decimals);
    if (!chosen) return std::nullopt;
    const double step = up ? *chosen : -*chosen;
    const std::string bytes = text.toStdString();
    const CharacterPositions positions(text);
    const CharacterRange selection = positions.characterRange(selectionStart, selectionLength);
    auto tokens = numberList->tokens(bytes, selection);
    // With no number in the selection the nearest one is stepped; if there is none either, the key
    // counts as not handled. Past this point tokens has at least one entry, which front() and
    // back() below need.
    if (tokens.empty()) {
        auto nearest = numberList->token(bytes, selection);
        if (!nearest) return std::nullopt;
        tokens.push_back(*nearest);
    }
    StepEdit edit;
    edit.announcesTextChange = true;
    for (const auto& token : tokens) {
        auto [start, length] = positions.utf16Range(token.range);
        // Each number is clamped on its own, so one can stop at a limit while the others move on.
        edit.replacements.push_back({start, length, QString::fromStdString(numberList->string(clamped(token.value + step)))});
    }
    // From the start of the first replaced number to the end of the last one, in the new text.
    qsizetype shift = 0;
    // The last replacement is left out because its new length is added separately below. Stepping
    // "9 20" by 1 gives "10 21": the first number grows by one unit, so shift is 1 and the
    // selection length is 2 + 1 + 2 - 0 = 5.
    for (size_t i = 0; i + 1 < edit.replacements.size(); ++i) {
        shift += edit.replacements[i].text.size() - edit.replacements[i].length;
    }
    const auto& first = edit.replacements.front();
    const auto& last = edit.replacements.back();
    edit.selectionStart = first.start;
    edit.selectionLength = last.start + shift + last.text.size() - first.start;
    return edit;
}

}  // namespace kn::ui
