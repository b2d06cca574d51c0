#pragma once
// The rules of the font list's sort area and of its criterion rows, without widgets: the summary
// and help texts, what shows when, the changes the area makes to the proof's fonts (adding,
// removing and moving criteria, switching automatic sorting), the entries of the attribute menus,
// the texts of a row's menus and tool tips, the tag typed for a custom axis, and the delayed
// notice that automatic sorting is off.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/fonts/proof_font.hpp"
#include "app/fonts/proof_font_collection.hpp"
#include "app/fonts/sort_attribute.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn::sort_area {

// The short word of an attribute in the summary: "Weight", "wdth", "Family", the tag of a custom
// axis, "VF" for variable fonts …
std::string summaryWord(const SortAttribute& attribute);

// Automatic sorting is on and there are criteria.
bool sortingIsInEffect(const ProofFontCollection& fonts);
// While sorting is in effect the summary words of the valid criteria as a narrow list of the
// current locale ("Weight, wdth, Family"); otherwise "Manual".
std::string sortSummaryText(const ProofFontCollection& fonts);
// "Currently sorting by " and the display names of the valid criteria (spaces made no-break) as a
// standard list, or "Currently sorting manually", and a full stop.
std::string sortHelpText(const ProofFontCollection& fonts);

// What the area shows.
bool summaryIsVisible(bool editing, bool criteriaAreEmpty);
bool controlsAreVisible(bool editing, bool criteriaAreEmpty, bool areaIsHovered);
bool sortingOffNoticeIsDue(bool preventShowing, bool editing, bool sortActively, bool criteriaAreEmpty);

// The add row shows up to five criteria, so the menus add at most a sixth.
inline constexpr size_t criteriaShownWithAddRow = 5;
bool addRowIsShown(size_t criteriaCount);
// "Sort by another attribute", or "Choose a sort attribute" without criteria.
std::string addRowText(size_t criteriaCount);
// Every criterion row is this high; the list is max(33 × n, 10) points high.
inline constexpr double criterionRowHeight = 33;
double criteriaListHeight(size_t criteriaCount);

// --- Changes of the proof's fonts. The collection re-sorts its styles by its own rule: only while
// sorting is in effect and the font information of all styles is loaded.

// Appends a new criterion (ascending, styles without a value first) and, with the flag, switches
// automatic sorting on. Returns the new criterion.
SortCriterion addSortCriterion(ProofFontCollection& fonts, const SortAttribute& attribute, bool turnOnSorting);
// Removes the criteria with that identifier; the order of the others stays.
void removeSortCriterion(ProofFontCollection& fonts, const Uuid& id);
// Moves the criteria at the offsets in front of the criterion at the destination offset (counted
// before the move); offsets past the end are ignored and the destination is clamped.
void moveSortCriteria(ProofFontCollection& fonts, const std::set<size_t>& offsets, size_t destination);
// Stores the flag; switching on re-sorts the styles when sorting is then in effect and the font
// information is loaded. Switching off leaves the order as it is.
void setSortActively(ProofFontCollection& fonts, bool on);
// Replaces the criterion with that identifier (a row's edit); nothing when there is none.
void replaceSortCriterion(ProofFontCollection& fonts, const SortCriterion& criterion);

// The number of styles without a value for the attribute; none when not one style has a value.
std::optional<size_t> missingValuesCount(const std::vector<ProofFont>& styles, const SortAttribute& attribute);
// Whether a criterion sorts by an equal attribute (custom axes by tag, formats by format).
bool sortAttributeIsUsed(const std::vector<SortCriterion>& criteria, const SortAttribute& attribute);

// --- The attribute menus.

// One entry of an attribute menu: a button, or (for the formats) a submenu of one button per
// format.
struct AttributeMenuEntry {
    SortAttribute attribute;
    std::string title;
    // "sortBy:weight", "sortBy:customAxis", "sortBy:format" (the submenu), "sortBy:format:otf".
    std::string objectName;
    bool enabled = true;
    // A row's own attribute, or one of its kind, carries the check mark.
    bool marked = false;
    std::vector<AttributeMenuEntry> submenu;
};
using AttributeMenuSection = std::vector<AttributeMenuEntry>;
// The menu of the add row and of the sort label (`current` none): an attribute that a criterion
// uses is disabled, except the custom axis; in the format submenu only the used formats are.
// The menu of a row (`current` its attribute): entries of the same kind are marked, its own
// attribute and the custom axis stay enabled.
// `isUsed` answers whether a criterion of the collection already sorts by an equal attribute.
std::vector<AttributeMenuSection> attributeMenu(const std::function<bool(const SortAttribute&)>& isUsed,
                                                const std::optional<SortAttribute>& current = std::nullopt);
// "sortBy:weight" …; "sortBy:format:otf" for a format inside the submenu.
std::string attributeEntryName(const SortAttribute& attribute, bool insideFormatSubmenu = false);

// --- A criterion row.

// The label of a row's attribute menu: "Format: OTF" for a format, else the menu label as plain text.
std::string attributeMenuTitle(const SortAttribute& attribute);
// What choosing an entry of a row's attribute menu makes of the criterion's attribute: a custom
// axis that is already there keeps its tag; any other choice is taken as it is.
SortAttribute chosenAttribute(const SortAttribute& current, const SortAttribute& chosen);
// The tag typed for a custom axis: upper case, tag characters only, the first four of them.
std::string normalizedAxisTag(std::string_view typed);
// Whether the tag field takes the focus when it appears: not for a row being removed, only for a
// custom axis whose tag is still empty.
bool tagFieldTakesFocusOnAppearance(const SortAttribute& attribute, bool beingDeleted);

// The missing-values menu is hidden (keeping its place) for formats, family names and style names.
bool missingValuesMenuIsHidden(const SortAttribute& attribute);
// "Font styles without a Weight value:".
std::string missingValuesHeading(const SortAttribute& attribute);
// "Sort Above" (before) or "Sort Below" (after), after the placement's glyph and an en space.
std::string placementTitle(SortMissingValuesOrder placement);
char32_t placementGlyph(SortMissingValuesOrder placement);
// The last line of the missing-values menu: a text, or a button that selects those styles.
struct MissingValuesLine {
    std::string text;
    bool isButton = false;
    friend bool operator==(const MissingValuesLine&, const MissingValuesLine&) = default;
};
MissingValuesLine missingValuesLine(std::optional<size_t> count, const SortAttribute& attribute);
// "Sorting in ascending order; smaller values on top." (or descending and larger).
std::string orderToolTip(SortOrder order);
// "Stop sorting by Weight."
std::string removeToolTip(const SortAttribute& attribute);

// --- The notice "Sorting is currently off".
//
// Follows the area's state: switching sorting while editing with criteria keeps the notice away
// until the criteria change or editing ends; whenever the notice becomes due or no longer due it
// follows 0.2 s later while editing, and is hidden at once when editing has ended. A pending update
// is dropped by a later change of whether the notice is due and by the end of editing, so that it
// never shows the notice outside the editing state.
class SortingOffNotice {
public:
    struct Inputs {
        bool editing = false;
        bool sortActively = false;
        std::vector<SortCriterion> criteria;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    static constexpr Duration delay = std::chrono::milliseconds(200);

    // `changed` runs whenever `isShown` changes (also from the delayed update, on the queue).
    SortingOffNotice(Executor& queue, Inputs initial, std::function<void()> changed);
    ~SortingOffNotice();
    SortingOffNotice(const SortingOffNotice&) = delete;
    SortingOffNotice& operator=(const SortingOffNotice&) = delete;

    // Takes the area's state after a change.
    void update(const Inputs& now);

    bool isShown() const { return state_->shown; }
    bool preventsShowing() const { return state_->prevent; }
    bool isDue() const { return due_; }

private:
    struct State {
        bool shown = false;
        bool prevent = false;
        // Counts the changes that drop a pending update.
        unsigned generation = 0;
        std::function<void()> changed;
        void show(bool value);
    };

    Executor& queue_;
    Inputs inputs_;
    bool due_ = false;
    std::shared_ptr<State> state_;
};

}  // namespace kn::sort_area
