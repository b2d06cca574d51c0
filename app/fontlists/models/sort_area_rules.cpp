/*
 * Turns the state of a proof's sorting into the texts, visibility and menu entries of the sort
 * area, and carries out its edits. An edit of the criteria builds a changed list and hands it back
 * through setSortCriteria, so the collection can react; switching sorting on re-sorts at once. The
 * notice that sorting is off keeps its own state: update() compares the new inputs with the last
 * ones and shows or hides it, at once or through a delayed job that a later change can cancel.
 */
#include "app/fontlists/models/sort_area_rules.hpp"

#include <algorithm>

#include "app/foundation/special_characters.hpp"
#include "app/foundation/string_extensions.hpp"
#include "app/typography/axis_tag.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn::sort_area {

namespace {

using Kind = SortAttribute::Kind;

std::string_view formatSummaryWord(FontStyleSortFormat format) {
    switch (format) {
        case FontStyleSortFormat::fontBinary: return "Exported";
        case FontStyleSortFormat::fontCollection: return "Collection";
        case FontStyleSortFormat::variableFont: return "VF";
        case FontStyleSortFormat::otf: return "OTF";
        case FontStyleSortFormat::ttf: return "TTF";
        case FontStyleSortFormat::sourceProject: return "Project";
        case FontStyleSortFormat::instance: return "Instance";
        case FontStyleSortFormat::source: return "Master";
    }
    return {};
}

// Ignores the format value, so OTF and TTF count as the same kind.
bool sameKind(const SortAttribute& a, const SortAttribute& b) { return a.kind() == b.kind(); }

}  // namespace

std::string summaryWord(const SortAttribute& attribute) {
    switch (attribute.kind()) {
        case Kind::familyName: return "Family";
        case Kind::styleName: return "Style";
        case Kind::designerName: return "Designer";
        case Kind::version: return "Version";
        case Kind::upm: return "UPM";
        case Kind::weight: return "Weight";
        case Kind::width: return "Width";
        case Kind::slant: return "Slant";
        // An axis without a tag yields an empty word.
        case Kind::opszAxis:
        case Kind::wdthAxis:
        case Kind::wghtAxis:
        case Kind::slntAxis:
        case Kind::italAxis:
        case Kind::customAxis: return attribute.axisTag().value_or("");
        case Kind::fileName: return "File";
        case Kind::sourceProject: return "Project";
        case Kind::format: return std::string(formatSummaryWord(attribute.formatValue()));
    }
    return {};
}

bool sortingIsInEffect(const ProofFontCollection& fonts) { return fonts.sortActively && !fonts.sortCriteria().empty(); }

std::string sortSummaryText(const ProofFontCollection& fonts) {
    if (!sortingIsInEffect(fonts)) return "Manual";
    std::vector<std::string> words;
    for (const auto& criterion : fonts.validSortCriteria()) words.push_back(summaryWord(criterion.attribute));
    return Locale::current().conjunctionList(words, ListWidth::narrow);
}

std::string sortHelpText(const ProofFontCollection& fonts) {
    if (!sortingIsInEffect(fonts)) return "Currently sorting manually.";
    std::vector<std::string> names;
    for (const auto& criterion : fonts.validSortCriteria()) {
        // Keeps a name of several words from being broken across lines.
        names.push_back(string::replacingSpacesWithNoBreakSpaces(criterion.attribute.displayName()));
    }
    return "Currently sorting by " + Locale::current().conjunctionList(names, ListWidth::standard) + ".";
}

// Summary and controls aren't opposites: while editing without criteria both show, and while not
// editing the controls join the summary on hover if there are criteria.
bool summaryIsVisible(bool editing, bool criteriaAreEmpty) { return !editing || criteriaAreEmpty; }

bool controlsAreVisible(bool editing, bool criteriaAreEmpty, bool areaIsHovered) {
    return (!criteriaAreEmpty && areaIsHovered) || editing;
}

bool sortingOffNoticeIsDue(bool preventShowing, bool editing, bool sortActively, bool criteriaAreEmpty) {
    return !preventShowing && editing && !sortActively && !criteriaAreEmpty;
}

bool addRowIsShown(size_t criteriaCount) { return criteriaCount <= criteriaShownWithAddRow; }

std::string addRowText(size_t criteriaCount) {
    return criteriaCount == 0 ? "Choose a sort attribute" : "Sort by another attribute";
}

// The floor of 10 gives the list a height even when there are no criteria.
double criteriaListHeight(size_t criteriaCount) {
    return std::max(criterionRowHeight * static_cast<double>(criteriaCount), 10.0);
}

// Sorting is switched on after the criteria are set, so the re-sort already uses the new
// criterion. The returned copy carries the new ID, by which replaceSortCriterion() and
// removeSortCriterion() find it.
SortCriterion addSortCriterion(ProofFontCollection& fonts, const SortAttribute& attribute, bool turnOnSorting) {
    SortCriterion criterion;
    criterion.id = Uuid::random();
    criterion.attribute = attribute;
    criterion.order = SortOrder::forward;
    criterion.missingValuesOrder = SortMissingValuesOrder::before;
    auto criteria = fonts.sortCriteria();
    criteria.push_back(criterion);
    fonts.setSortCriteria(std::move(criteria));
    if (turnOnSorting) setSortActively(fonts, true);
    return criterion;
}

void removeSortCriterion(ProofFontCollection& fonts, const Uuid& id) {
    auto criteria = fonts.sortCriteria();
    std::erase_if(criteria, [&](const SortCriterion& each) { return each.id == id; });
    // The criteria setter re-sorts while sorting stays in effect; removing the last criterion
    // leaves the order and the switch as they are.
    fonts.setSortCriteria(std::move(criteria));
}

// The destination counts positions in the list before the move. Moving offset 0 of A B C D to
// destination 3 puts B and C in before, A in moved and D in after, giving B C A D. Moved criteria
// keep their order among themselves, and a destination past the end is cut to the end.
void moveSortCriteria(ProofFontCollection& fonts, const std::set<size_t>& offsets, size_t destination) {
    const auto& current = fonts.sortCriteria();
    destination = std::min(destination, current.size());
    std::vector<SortCriterion> moved;
    std::vector<SortCriterion> before;
    std::vector<SortCriterion> after;
    for (size_t i = 0; i < current.size(); ++i) {
        if (offsets.contains(i)) {
            moved.push_back(current[i]);
        } else if (i < destination) {
            before.push_back(current[i]);
        } else {
            after.push_back(current[i]);
        }
    }
    before.insert(before.end(), moved.begin(), moved.end());
    before.insert(before.end(), after.begin(), after.end());
    fonts.setSortCriteria(std::move(before));
}

void setSortActively(ProofFontCollection& fonts, bool on) {
    fonts.sortActively = on;
    // Sorted in place, their information looked at once.
    if (on) fonts.resortStyles();
}

void replaceSortCriterion(ProofFontCollection& fonts, const SortCriterion& criterion) {
    auto criteria = fonts.sortCriteria();
    auto found = std::find_if(criteria.begin(), criteria.end(), [&](const SortCriterion& each) { return each.id == criterion.id; });
    // An edit of a criterion that has been removed meanwhile leaves the list alone and doesn't
    // reach the setter.
    if (found == criteria.end()) return;
    *found = criterion;
    fonts.setSortCriteria(std::move(criteria));
}

// None and 0 are different answers, which missingValuesLine() words differently: of 5 styles with
// 3 having the value the count is 2, with all 5 it is 0, and with no style having it, or no styles
// at all, it is none.
std::optional<size_t> missingValuesCount(const std::vector<ProofFont>& styles, const SortAttribute& attribute) {
    const auto having = static_cast<size_t>(
        std::count_if(styles.begin(), styles.end(), [&](const ProofFont& font) { return font.hasValue(attribute); }));
    if (having == 0) return std::nullopt;
    return styles.size() - having;
}

bool sortAttributeIsUsed(const std::vector<SortCriterion>& criteria, const SortAttribute& attribute) {
    return std::any_of(criteria.begin(), criteria.end(), [&](const SortCriterion& each) { return each.attribute == attribute; });
}

std::string attributeEntryName(const SortAttribute& attribute, bool insideFormatSubmenu) {
    std::string kind = attribute.kindIdentifier();
    // One blank at the end of the identifier is dropped, so that it doesn't end up in the object
    // name.
    if (!kind.empty() && kind.back() == ' ') kind.pop_back();
    std::string name = "sortBy:" + kind;
    if (attribute.kind() == Kind::format && insideFormatSubmenu) name += ":" + std::string(rawValue(attribute.formatValue()));
    return name;
}

std::vector<AttributeMenuSection> attributeMenu(const std::function<bool(const SortAttribute&)>& used,
                                                const std::optional<SortAttribute>& current) {
    std::vector<AttributeMenuSection> sections;
    for (const auto& group : SortAttribute::menuGroups()) {
        AttributeMenuSection section;
        for (const auto& attribute : group) {
            AttributeMenuEntry entry;
            entry.attribute = attribute;
            entry.title = plainText(attribute.menuLabel());
            entry.objectName = attributeEntryName(attribute);
            // Marked by kind: with OTF as the current attribute the format entry is marked, and in
            // its submenu only the OTF item.
            entry.marked = current && sameKind(*current, attribute);
            if (attribute.kind() == Kind::format) {
                for (const auto format : allCases<FontStyleSortFormat>()) {
                    const auto formatAttribute = SortAttribute::format(format);
                    const bool own = current && *current == formatAttribute;
                    AttributeMenuEntry item;
                    item.attribute = formatAttribute;
                    item.title = plainText(font_style_sort_format::descriptionText(format));
                    item.objectName = attributeEntryName(formatAttribute, true);
                    item.marked = own;
                    // The row's own attribute stays enabled although it is in use, since the row
                    // itself is what uses it.
                    item.enabled = own || !used(formatAttribute);
                    entry.submenu.push_back(std::move(item));
                }
            } else {
                const bool own = current && *current == attribute;
                // The custom axis stays enabled even when used, so several rows can each have
                // their own tag.
                entry.enabled = attribute.kind() == Kind::customAxis || own || !used(attribute);
            }
            section.push_back(std::move(entry));
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

std::string attributeMenuTitle(const SortAttribute& attribute) {
    if (attribute.kind() == Kind::format) return font_style_sort_format::formatLabel(attribute.formatValue());
    return plainText(attribute.menuLabel());
}

// Picking the custom axis entry in a row that already is a custom axis keeps the row's attribute,
// so a typed tag isn't replaced by the menu's attribute.
SortAttribute chosenAttribute(const SortAttribute& current, const SortAttribute& chosen) {
    if (chosen.kind() == Kind::customAxis && current.kind() == Kind::customAxis) return current;
    return chosen;
}

// Uppercasing comes first, with a fixed locale so that the user's language can't change the result
// (Turkish maps i to a dotted capital). The limit of 4 counts kept characters, so rejected ones
// don't use up a place.
std::string normalizedAxisTag(std::string_view typed) {
    const std::string upper = unicode::uppercased(typed, Locale("en_US_POSIX"));
    std::u32string kept;
    for (char32_t c : unicode::codePoints(upper)) {
        if (kept.size() == 4) break;
        if (character_set::isTagCharacter(c)) kept.push_back(c);
    }
    return unicode::utf8(kept);
}

bool tagFieldTakesFocusOnAppearance(const SortAttribute& attribute, bool beingDeleted) {
    return !beingDeleted && attribute.kind() == Kind::customAxis && attribute.tag().empty();
}

bool missingValuesMenuIsHidden(const SortAttribute& attribute) {
    return attribute.kind() == Kind::format || attribute.kind() == Kind::familyName || attribute.kind() == Kind::styleName;
}

std::string missingValuesHeading(const SortAttribute& attribute) {
    return "Font styles without " + attribute.valuePhrase() + ":";
}

std::string placementTitle(SortMissingValuesOrder placement) {
    return placement == SortMissingValuesOrder::before ? "Sort Above" : "Sort Below";
}

char32_t placementGlyph(SortMissingValuesOrder placement) {
    return placement == SortMissingValuesOrder::before ? 0x101FA0 : 0x101FA1;
}

// The second value is true only when there are styles to select. A count of 1 gives "Select the 1
// font style without", while 2 gives "font styles".
MissingValuesLine missingValuesLine(std::optional<size_t> count, const SortAttribute& attribute) {
    if (!count) return {"None of these font styles have " + attribute.valuePhrase(), false};
    if (*count == 0) return {"All of these font styles have " + attribute.valuePhrase(), false};
    return {"Select the " + std::to_string(*count) + " font style" + (*count >= 2 ? "s" : "") + " without " +
                attribute.valuePhrase(),
            true};
}

std::string orderToolTip(SortOrder order) {
    const bool ascending = order == SortOrder::forward;
    return std::string("Sorting in ") + (ascending ? "ascending" : "descending") + " order; " +
           (ascending ? "smaller" : "larger") + " values on top.";
}

std::string removeToolTip(const SortAttribute& attribute) { return "Stop sorting by " + attribute.displayName() + "."; }

// --- SortingOffNotice

void SortingOffNotice::State::show(bool value) {
    if (shown == value) return;
    shown = value;
    if (changed) changed();
}

SortingOffNotice::SortingOffNotice(Executor& queue, Inputs initial, std::function<void()> changed)
    : queue_(queue), inputs_(std::move(initial)), state_(std::make_shared<State>()) {
    state_->changed = std::move(changed);
    due_ = sortingOffNoticeIsDue(false, inputs_.editing, inputs_.sortActively, inputs_.criteria.empty());
}

SortingOffNotice::~SortingOffNotice() { state_->changed = nullptr; }

// Switching sorting off while editing with criteria sets prevent, so the notice isn't due. When
// the criteria change later with sorting still off, prevent is lifted and the notice falls due, to
// show after the delay.
void SortingOffNotice::update(const Inputs& now) {
    const Inputs before = std::exchange(inputs_, now);
    auto& state = *state_;
    // Switching sorting while editing with criteria keeps the notice away …
    if (now.sortActively != before.sortActively && now.editing && !now.criteria.empty()) state.prevent = true;
    // … until editing ends or the criteria change.
    if (before.editing && !now.editing) state.prevent = false;
    // Runs last, so a change of the criteria in the same update as the switch still lifts the
    // prevention.
    if (now.criteria != before.criteria) state.prevent = false;

    const bool due = sortingOffNoticeIsDue(state.prevent, now.editing, now.sortActively, now.criteria.empty());
    const bool editingEnded = before.editing && !now.editing;
    // The end of editing goes on even if due is unchanged, because a hide may still be waiting for
    // its delay while the notice is shown.
    if (due == due_ && !editingEnded) return;
    // A pending update is dropped by this change.
    ++state.generation;
    // Both are false here: due needs editing, which has just ended.
    if (due == due_) {
        // Editing ended without a change of whether the notice is due.
        state.show(false);
        return;
    }
    due_ = due;
    // Hiding at the end of editing takes effect at once; a change during editing waits for the
    // delay.
    if (!now.editing) {
        state.show(false);
        return;
    }
    // The job holds the state weakly, so it does nothing once the state is gone, and its
    // generation shows whether a later change has replaced it.
    std::weak_ptr<State> weak = state_;
    queue_.postAfter(delay, [weak, generation = state.generation, due] {
        auto strong = weak.lock();
        if (!strong || strong->generation != generation) return;
        strong->show(due);
    });
}

}  // namespace kn::sort_area
