/*
 * Keeps the picker's selection, search and focus, and works out what its lists show. Inputs change
 * the stored fields and, where the views must follow, call the changed callback. A new search text
 * is folded and filtered to positions in allFontNames_; when one family is left, a posted job
 * records the automatic pick. Chosen styles go out through setChosenFontStyle, posted while
 * browsing and direct on confirm. Filtered positions fit only the current list, so replacing the
 * list or the text has to run filter() again.
 */
#include "app/fontlists/models/installed_font_picker_model.hpp"

#include <algorithm>
#include <chrono>

#include "platform/native/fonts/installed_faces.hpp"

namespace kn {

namespace {

constexpr auto flashScrollDelay = std::chrono::milliseconds(150);
constexpr auto flashDuration = std::chrono::milliseconds(400);

}  // namespace

std::string_view InstalledFontPickerModel::rawValue(FocusableUIElement element) {
    switch (element) {
    case FocusableUIElement::searchField: return "searchField";
    case FocusableUIElement::familyList: return "familyList";
    case FocusableUIElement::styleList: return "styleList";
    }
    return "searchField";
}

std::optional<InstalledFontPickerModel::FocusableUIElement> InstalledFontPickerModel::focusableUIElement(std::string_view raw) {
    for (auto element : {FocusableUIElement::searchField, FocusableUIElement::familyList, FocusableUIElement::styleList}) {
        if (rawValue(element) == raw) return element;
    }
    return std::nullopt;
}

// Both returned names are the face's first ones, so a face that lacks either kind can't be
// resolved. The result may differ from the name asked for, which is why the constructor stores the
// resolved name when there is one.
std::optional<InstalledFontPickerModel::ResolvedFont> InstalledFontPickerModel::resolveInstalled(const std::string& name) {
    if (name.empty()) return std::nullopt;
    const auto* face = installed_faces::named(name);
    if (!face || face->postScriptNames.empty() || face->families.empty()) return std::nullopt;
    return ResolvedFont{face->postScriptNames.front(), face->families.front()};
}

InstalledFontPickerModel::SavedFontName InstalledFontPickerModel::savedFontName(const FontStyleNames& style) {
    return {style.postScriptName, style.fullFontName.value_or(style.familyName + " " + style.nonLocalizedStyleName)};
}

// A missing chosenFontStyle callback counts as an empty saved name, a missing resolver as a name
// that can't be resolved. The family stays unset then, but the kept PostScript name lets
// selectedStyle() find the style once a published list contains it.
InstalledFontPickerModel::InstalledFontPickerModel(Callbacks callbacks, Executor& mainQueue, Resolver resolver)
    : callbacks_(std::move(callbacks)), mainQueue_(mainQueue) {
    const SavedFontName saved = callbacks_.chosenFontStyle ? callbacks_.chosenFontStyle() : SavedFontName{};
    if (auto resolved = resolver ? resolver(saved.postScriptName) : std::nullopt) {
        selectedStylePSName_ = resolved->postScriptName;
        selectedFamilyName_ = resolved->familyName;
    } else {
        selectedStylePSName_ = saved.postScriptName;
    }
}

InstalledFontPickerModel::~InstalledFontPickerModel() { *alive_ = false; }

void InstalledFontPickerModel::later(std::function<void()> job, std::optional<unsigned> searchGeneration) {
    std::weak_ptr<bool> alive = alive_;
    mainQueue_.post([this, alive, job = std::move(job), searchGeneration] {
        const auto living = alive.lock();
        // This test has to come first, since the next one already reads a member of the model.
        if (!living || !*living) return;
        // If "a" and then "ab" each leave one family on a new model, their jobs carry generations
        // 1 and 2; when the first runs, searchGeneration_ is 2 and it is dropped.
        if (searchGeneration && *searchGeneration != searchGeneration_) return;
        job();
    });
}

void InstalledFontPickerModel::changed() {
    if (callbacks_.changed) callbacks_.changed();
}

// --- Derived values.

InstalledFontPickerModel::Loading InstalledFontPickerModel::loading() const {
    if (!allFontNames_.empty()) return Loading::browsing;
    return listingFinished_ ? Loading::noFonts : Loading::loading;
}

std::vector<std::string> InstalledFontPickerModel::filteredFamilyNames() const {
    std::vector<std::string> names;
    names.reserve(filtered_.size());
    for (size_t position : filtered_) names.push_back(allFontNames_[position].name);
    return names;
}

// The pointer leads into allFontNames_ and is void after the next setFonts(). Null also covers a
// selected name that the current list doesn't contain.
const FontFamilyNames* InstalledFontPickerModel::selectedFamily() const {
    if (!selectedFamilyName_) return nullptr;
    for (const auto& family : allFontNames_) {
        if (family.name == *selectedFamilyName_) return &family;
    }
    return nullptr;
}

// Looks through all families, not just the selected one, because the two selections change
// independently: after selectFamily() the style may still belong to another family.
std::optional<FontStyleNames> InstalledFontPickerModel::selectedStyle() const {
    for (const auto& family : allFontNames_) {
        for (const auto& style : family.styles) {
            if (style.postScriptName == selectedStylePSName_) return style;
        }
    }
    return std::nullopt;
}

// The address settles it for a family taken from the list itself; the comparison by value is for
// copies such as onlySearchResultFamily_. A copy whose family has changed in a newer list has no
// position.
std::optional<size_t> InstalledFontPickerModel::positionOf(const FontFamilyNames& family) const {
    for (size_t position = 0; position < allFontNames_.size(); ++position) {
        if (&allFontNames_[position] == &family || allFontNames_[position] == family) return position;
    }
    return std::nullopt;
}

// None and false must be kept apart: with an empty search nothing excludes the selected family,
// while false says the search did.
std::optional<bool> InstalledFontPickerModel::selectedFamilyMatchesSearch() const {
    const FontFamilyNames* family = selectedFamily();
    if (!family || searchString_.empty()) return std::nullopt;
    for (size_t position : filtered_) {
        if (allFontNames_[position] == *family) return true;
    }
    return false;
}

bool InstalledFontPickerModel::showsNoResults() const {
    return !allFontNames_.empty() && !searchString_.empty() && filtered_.empty();
}

std::optional<std::string> InstalledFontPickerModel::familyListSelection() const {
    if (onlySearchResultFamily_) return onlySearchResultFamily_->name;
    return selectedFamilyName_;
}

// With family A selected and a search that leaves only B, A's match is false and B's styles are
// shown once B is recorded as the only result. If several others are left, the list is empty and
// showsChooseFamily() is true.
std::vector<FontStyleNames> InstalledFontPickerModel::styleListContent() const {
    const FontFamilyNames* family = selectedFamily();
    const auto matches = selectedFamilyMatchesSearch();
    if (family && (!matches || *matches)) return family->styles;
    if (onlySearchResultFamily_) return onlySearchResultFamily_->styles;
    return {};
}

bool InstalledFontPickerModel::showsChooseFamily() const {
    if (filtered_.empty()) return false;
    if (onlySearchResultFamily_) return false;
    return !selectedFamily() || selectedFamilyMatchesSearch() == false;
}

// The positions from the folded texts index family.styles directly, which holds because
// positionOf() accepts only a family equal to the one in the list. An empty search returns all
// styles.
std::vector<FontStyleNames> InstalledFontPickerModel::stylesMatchingSearch(const FontFamilyNames& family) const {
    const auto position = positionOf(family);
    if (!position) return {};
    std::vector<FontStyleNames> styles;
    for (size_t style : folded_.matchingStyles(*position, foldedSearch_)) styles.push_back(family.styles[style]);
    return styles;
}

// --- Inputs.

void InstalledFontPickerModel::filter() { filtered_ = folded_.matchingFamilies(foldedSearch_); }

void InstalledFontPickerModel::setFonts(std::vector<FontFamilyNames> families) {
    const bool wasEmpty = allFontNames_.empty();
    allFontNames_ = std::move(families);
    folded_ = font_search::FoldedFamilies(allFontNames_);
    filter();
    // The only results hold the earlier list's values: take this list's while they still are the
    // only results.
    if (onlySearchResultFamily_) {
        const std::string name = onlySearchResultFamily_->name;
        onlySearchResultFamily_.reset();
        // With B as the recorded result, a list in which the search now finds B and C drops it,
        // and one in which only B is found takes B with its new styles.
        if (filtered_.size() == 1 && allFontNames_[filtered_.front()].name == name) {
            onlySearchResultFamily_ = allFontNames_[filtered_.front()];
        }
    }
    if (onlySearchResultStyle_) {
        const std::string name = onlySearchResultStyle_->postScriptName;
        onlySearchResultStyle_.reset();
        // A style can be the only result just within an only family, so the family has to be
        // settled first.
        if (onlySearchResultFamily_) {
            const auto styles = stylesMatchingSearch(*onlySearchResultFamily_);
            if (styles.size() == 1 && styles.front().postScriptName == name) onlySearchResultStyle_ = styles.front();
        }
    }
    changed();
    if (wasEmpty && !allFontNames_.empty()) scrollToSelection();
}

void InstalledFontPickerModel::listingFinished() {
    if (listingFinished_) return;
    listingFinished_ = true;
    changed();
}

void InstalledFontPickerModel::setSearchString(const std::string& text) {
    // A repeated text returns before the generation is raised, so it doesn't drop the job posted
    // for the same text or flash the style again.
    if (text == searchString_) return;
    searchString_ = text;
    foldedSearch_ = font_search::folded(text);
    ++searchGeneration_;
    filter();
    if (!searchString_.empty() && filtered_.size() == 1) {
        // A copy, because the job below may run after setFonts() has replaced the list.
        const FontFamilyNames family = allFontNames_[filtered_.front()];
        const auto styles = stylesMatchingSearch(family);
        // A style found by an earlier text is no longer the only result of this one.
        if (styles.size() != 1) onlySearchResultStyle_.reset();
        later(
            [this, family, styles] {
                onlySearchResultFamily_ = family;
                if (styles.size() == 1) {
                    onlySearchResultStyle_ = styles.front();
                    flash(styles.front());
                }
                changed();
            },
            searchGeneration_);
    } else {
        onlySearchResultFamily_.reset();
        onlySearchResultStyle_.reset();
    }
    changed();
}

void InstalledFontPickerModel::clearSearch() {
    later([this] { setSearchString({}); });
}

// Leaves the call of changed() for the start of the flash to its caller. A flash at 0 ms would end
// at 400 ms, but a second one at 300 ms raises the generation, so the first reset does nothing and
// the flash ends at 700 ms.
void InstalledFontPickerModel::flash(const FontStyleNames& style) {
    momentaryFlashFontStyle_ = style;
    const unsigned generation = ++flashGeneration_;
    std::weak_ptr<bool> alive = alive_;
    auto whileAlive = [this, alive](std::function<void()> job) {
        return [this, alive, job = std::move(job)] {
            const auto living = alive.lock();
            if (living && *living) job();
        };
    };
    mainQueue_.postAfter(flashScrollDelay, whileAlive([this, name = style.familyName] {
                             if (callbacks_.scrollFamilyList) callbacks_.scrollFamilyList(name);
                         }));
    mainQueue_.postAfter(flashScrollDelay, whileAlive([this, name = style.postScriptName] {
                             if (callbacks_.scrollStyleList) callbacks_.scrollStyleList(name);
                         }));
    // A later flash keeps its own full time.
    mainQueue_.postAfter(flashDuration, whileAlive([this, generation] {
                             if (generation != flashGeneration_ || !momentaryFlashFontStyle_) return;
                             momentaryFlashFontStyle_.reset();
                             changed();
                         }));
}

void InstalledFontPickerModel::selectFamily(const std::optional<std::string>& name) {
    if (name == selectedFamilyName_) return;
    selectedFamilyName_ = name;
    changed();
}

void InstalledFontPickerModel::setSelectedStylePSName(const std::string& postScriptName) {
    if (postScriptName == selectedStylePSName_) return;
    // Copied before the reset below, which matters when handleKey() passes a reference into
    // onlySearchResultStyle_: the reset ends that string's life, so postScriptName must not be
    // read after it.
    selectedStylePSName_ = postScriptName;
    // A style the user selects replaces the search's automatic pick.
    onlySearchResultStyle_.reset();
    // The job reads the selection when it runs: after a quick move from A to B both jobs write B.
    // A name that no family of the list has is selected but not written.
    if (selectedStyle()) {
        later([this] {
            if (auto style = selectedStyle(); style && callbacks_.setChosenFontStyle) {
                callbacks_.setChosenFontStyle(savedFontName(*style));
            }
        });
    }
    changed();
}

void InstalledFontPickerModel::selectStyle(const std::string& postScriptName) {
    // Also a click on the row that was selected already: the user chose it over the search's pick.
    if (onlySearchResultStyle_) {
        onlySearchResultStyle_.reset();
        changed();
    }
    setSelectedStylePSName(postScriptName);
}

bool InstalledFontPickerModel::handleKey(FocusableUIElement element, Key key) {
    switch (element) {
    case FocusableUIElement::searchField: {
        if (key != Key::down && key != Key::tab) return false;
        if (filtered_.empty()) return false;
        later([this] {
            focusedElement_ = FocusableUIElement::familyList;
            if (callbacks_.focus) callbacks_.focus(FocusableUIElement::familyList);
            const FontFamilyNames* family = selectedFamily();
            // None counts as kept: with an empty search the selected family stays. The first match
            // is taken only when no selected family is found or the search excludes it.
            const bool kept = family && selectedFamilyMatchesSearch() != false;
            if (!kept && !filtered_.empty()) selectedFamilyName_ = allFontNames_[filtered_.front()].name;
            changed();
        });
        return true;
    }
    case FocusableUIElement::familyList: {
        if (key != Key::right && key != Key::tab) return false;
        focusedElement_ = FocusableUIElement::styleList;
        if (callbacks_.focus) callbacks_.focus(FocusableUIElement::styleList);
        // Same preference as familyListSelection(), so the style comes from the family whose row
        // is shown as selected. The pointer stays valid below, as setSelectedStylePSName() resets
        // the only style but not the only family.
        const FontFamilyNames* family = onlySearchResultFamily_ ? &*onlySearchResultFamily_ : selectedFamily();
        if (family) {
            const bool hasSelected = std::any_of(family->styles.begin(), family->styles.end(), [&](const FontStyleNames& style) {
                return style.postScriptName == selectedStylePSName_;
            });
            if (!hasSelected) {
                if (onlySearchResultStyle_) {
                    setSelectedStylePSName(onlySearchResultStyle_->postScriptName);
                } else if (!family->styles.empty()) {
                    // The first style of the family the style list shows.
                    setSelectedStylePSName(family->styles.front().postScriptName);
                }
            }
        }
        changed();
        return true;
    }
    case FocusableUIElement::styleList: {
        if (key == Key::left) {
            focusedElement_ = FocusableUIElement::familyList;
            if (callbacks_.focus) callbacks_.focus(FocusableUIElement::familyList);
            return true;
        }
        if (key == Key::tab) {
            focusedElement_ = FocusableUIElement::searchField;
            if (callbacks_.focus) callbacks_.focus(FocusableUIElement::searchField);
            return true;
        }
        return false;
    }
    }
    return false;
}

// The search's automatic pick wins over the selected style. With neither, nothing is written to
// the binding, but the presentation is still dismissed and doneAction receives none.
void InstalledFontPickerModel::done() {
    const auto style = onlySearchResultStyle_ ? onlySearchResultStyle_ : selectedStyle();
    // At once: the presentation may be gone before the next turn.
    if (style && callbacks_.setChosenFontStyle) callbacks_.setChosenFontStyle(savedFontName(*style));
    if (callbacks_.dismiss) callbacks_.dismiss();
    if (callbacks_.doneAction) callbacks_.doneAction(style);
}

void InstalledFontPickerModel::scrollToSelection() {
    if (allFontNames_.empty()) return;
    if (selectedFamilyName_ && callbacks_.scrollFamilyList) callbacks_.scrollFamilyList(*selectedFamilyName_);
    if (auto style = selectedStyle(); style && callbacks_.scrollStyleList) callbacks_.scrollStyleList(style->postScriptName);
}

}  // namespace kn
