#pragma once
// The rules of the installed font picker, without widgets: a search field over the installed
// families and the names of their styles, a family list and the style list of one family. The
// picker writes the chosen style through its binding while the user moves through the styles
// and hands it to a callback on confirm. A search that narrows the families to one, and that
// family's styles to one, picks that style without a click and flashes it.
//
// The model runs on the main queue. Writes that the platform list would make on its next turn
// (the only-result tracking, the search field's keys, the clear button, the chosen font) are
// posted there; a posted write whose search text has changed meanwhile is dropped.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/fontlists/models/font_search.hpp"
#include "app/fonts/installed_fonts.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

class InstalledFontPickerModel {
public:
    using SavedFontName = InstalledFonts::SavedFontName;

    enum class FocusableUIElement { searchField, familyList, styleList };
    static std::string_view rawValue(FocusableUIElement element);
    // "searchField", "familyList", "styleList"; none for any other text.
    static std::optional<FocusableUIElement> focusableUIElement(std::string_view raw);

    enum class Key { up, down, left, right, tab };
    // Loading until a list is published; noFonts when a finished listing found none.
    enum class Loading { loading, noFonts, browsing };

    // What an installed name stands for: the face's own PostScript and family names.
    struct ResolvedFont {
        std::string postScriptName;
        std::string familyName;
    };
    using Resolver = std::function<std::optional<ResolvedFont>(const std::string& name)>;
    // The installed face by exact PostScript name, then full name, then family (regular first).
    static std::optional<ResolvedFont> resolveInstalled(const std::string& name);

    // The saved form of a style: its full name as display name, else family and style name.
    static SavedFontName savedFontName(const FontStyleNames& style);

    struct Callbacks {
        // The picker's binding.
        std::function<SavedFontName()> chosenFontStyle;
        std::function<void(const SavedFontName&)> setChosenFontStyle;
        // Closes the presentation.
        std::function<void()> dismiss;
        // Optional: the caller's done action, after dismiss, with the confirmed style.
        std::function<void(const std::optional<FontStyleNames>&)> doneAction;
        // The state changed: views read it again.
        std::function<void()> changed;
        // The model moves the keyboard focus.
        std::function<void(FocusableUIElement)> focus;
        // Centres a family row (by name) or a style row (by PostScript name).
        std::function<void(const std::string&)> scrollFamilyList;
        std::function<void(const std::string&)> scrollStyleList;
    };

    // Starts from the bound saved name: an installed face it resolves to is selected with its
    // family; otherwise its PostScript name stays selected and no family is.
    InstalledFontPickerModel(Callbacks callbacks, Executor& mainQueue, Resolver resolver = resolveInstalled);
    ~InstalledFontPickerModel();
    InstalledFontPickerModel(const InstalledFontPickerModel&) = delete;
    InstalledFontPickerModel& operator=(const InstalledFontPickerModel&) = delete;

    // --- Inputs.
    // A list published by the installed fonts model; folds its search texts once.
    void setFonts(std::vector<FontFamilyNames> families);
    // The listing of installed fonts has finished (its last list is published).
    void listingFinished();
    void setSearchString(const std::string& text);
    // The clear button: empties the search on the next turn.
    void clearSearch();
    // The user selected a family row, or emptied the family list's selection.
    void selectFamily(const std::optional<std::string>& name);
    // A style row was selected or clicked (a click or the list's own arrow keys); it replaces the
    // search's automatic pick.
    void selectStyle(const std::string& postScriptName);
    // The focus moved (by the user or the model).
    void setFocusedElement(std::optional<FocusableUIElement> element) { focusedElement_ = element; }
    // A key in a focused element; whether the picker handled it (else the element does).
    bool handleKey(FocusableUIElement element, Key key);
    // Confirm: by the button, Return or a double click on a style row.
    void done();
    // The picker came on screen, or its list turned from empty to not empty: centres the rows of
    // the selected family and style.
    void scrollToSelection();

    // --- State.
    const std::vector<FontFamilyNames>& allFontNames() const { return allFontNames_; }
    const std::optional<std::string>& selectedFamilyName() const { return selectedFamilyName_; }
    const std::string& selectedStylePSName() const { return selectedStylePSName_; }
    const std::string& searchString() const { return searchString_; }
    const std::optional<FontFamilyNames>& onlySearchResultFamily() const { return onlySearchResultFamily_; }
    const std::optional<FontStyleNames>& onlySearchResultStyle() const { return onlySearchResultStyle_; }
    const std::optional<FontStyleNames>& momentaryFlashFontStyle() const { return momentaryFlashFontStyle_; }
    std::optional<FocusableUIElement> focusedElement() const { return focusedElement_; }

    // --- Derived values.
    Loading loading() const;
    // The families that match the search, as positions in allFontNames and as names.
    const std::vector<size_t>& filteredFamilyPositions() const { return filtered_; }
    std::vector<std::string> filteredFamilyNames() const;
    const FontFamilyNames* selectedFamily() const;
    std::optional<FontStyleNames> selectedStyle() const;
    // None without a selected family or with an empty search.
    std::optional<bool> selectedFamilyMatchesSearch() const;
    bool showsNoResults() const;
    // The family row the family list selects: the only result, else the selected family.
    std::optional<std::string> familyListSelection() const;
    // The selected family's styles (while it matches the search), else the only result's, else none.
    std::vector<FontStyleNames> styleListContent() const;
    // Whether the style pane asks the user to choose a family (hidden while nothing matches).
    bool showsChooseFamily() const;
    // The search texts of the family's styles that contain the search, in order.
    std::vector<FontStyleNames> stylesMatchingSearch(const FontFamilyNames& family) const;

private:
    void changed();
    void filter();
    std::optional<size_t> positionOf(const FontFamilyNames& family) const;
    void setSelectedStylePSName(const std::string& postScriptName);
    void flash(const FontStyleNames& style);
    // Posts a job that runs only while the model lives (and, with a search generation, only while
    // the search text is the one it was posted for).
    void later(std::function<void()> job, std::optional<unsigned> searchGeneration = std::nullopt);

    Callbacks callbacks_;
    Executor& mainQueue_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    std::vector<FontFamilyNames> allFontNames_;
    font_search::FoldedFamilies folded_;
    bool listingFinished_ = false;
    std::optional<std::string> selectedFamilyName_;
    std::string selectedStylePSName_;
    std::string searchString_;
    std::string foldedSearch_;
    unsigned searchGeneration_ = 0;
    std::vector<size_t> filtered_;
    std::optional<FontFamilyNames> onlySearchResultFamily_;
    std::optional<FontStyleNames> onlySearchResultStyle_;
    std::optional<FontStyleNames> momentaryFlashFontStyle_;
    unsigned flashGeneration_ = 0;
    std::optional<FocusableUIElement> focusedElement_;
};

}  // namespace kn
