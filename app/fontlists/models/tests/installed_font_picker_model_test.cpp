/*
 * Drives the model of a font picker with no window: the callbacks it would make append strings to
 * one event list, and a fake clock loop replaces the event loop. A test builds the model through
 * make(), changes the search text or a selection, turns or advances the loop, and compares state
 * and event order. Picks, writes and some focus moves are posted to the next turn, so it matters
 * whether an assertion stands before or after the loop runs. Two tests skip the fixture: one
 * queries the folded search, the other resolves names against installed fonts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/fontlists/models/font_search.hpp"
#include "app/fontlists/models/installed_font_picker_model.hpp"
#include "platform/native/tasks/clock.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"

namespace kn {
namespace {

using Model = InstalledFontPickerModel;
using Element = Model::FocusableUIElement;
using Key = Model::Key;
using SavedFontName = InstalledFonts::SavedFontName;

// The parameters run family, style, PostScript name, but the braces fill the struct PostScript
// name first. Three of the four are plain strings, so a swapped pair would still compile.
FontStyleNames style(const std::string& family, const std::string& name, const std::string& postScriptName,
                     std::optional<std::string> fullName = std::nullopt) {
    return {postScriptName, name, family, std::move(fullName)};
}

// Four families: two styles each for the first two, names with an accent and a sharp s.
std::vector<FontFamilyNames> pickerFamilies() {
    // The order is part of the fixture: the search test expects these families as indices 0 to 3.
    // BetaSerif-Regular and StrNeue-Book have no full name, and the first of them is used later to
    // check the name written in its place.
    return {
        {"Alpha Sans",
         {style("Alpha Sans", "Regular", "AlphaSans-Regular", "Alpha Sans Regular"),
          style("Alpha Sans", "Bold", "AlphaSans-Bold", "Alpha Sans Bold")}},
        {"Beta Serif",
         {style("Beta Serif", "Regular", "BetaSerif-Regular"), style("Beta Serif", "Italic", "BetaSerif-Italic", "Beta Serif Italic")}},
        {"Caf\u00E9 Mono", {style("Caf\u00E9 Mono", "Regular", "CafeMono-Regular", "Caf\u00E9 Mono Regular")}},
        {"Stra\u00DFe Neue", {style("Stra\u00DFe Neue", "Book", "StrNeue-Book")}},
    };
}

std::vector<std::string> styleNames(const std::vector<FontStyleNames>& styles) {
    std::vector<std::string> names;
    // Keeps the order of the list, so a comparison with the result also checks how the rows are
    // sorted.
    for (const auto& each : styles) names.push_back(each.nonLocalizedStyleName);
    return names;
}

// The callbacks capture this fixture and the model gets its loop, so a model must not outlive the
// fixture. Models held in a test body meet that, since the body's locals go before the fixture
// does.
class PickerModelTest : public ::testing::Test {
public:
    // A picker bound to `saved`, the fixture families published; the resolver knows the fixture's
    // PostScript names and "Beta Serif Oblique" as another name of BetaSerif-Italic.
    std::unique_ptr<Model> make(SavedFontName initial = {"AlphaSans-Regular", "Alpha Sans Regular"}, bool publish = true) {
        // Stored before the model exists, so the chosenFontStyle callback has the right answer
        // even if the constructor already asks for it.
        saved = std::move(initial);
        Model::Callbacks callbacks;
        callbacks.chosenFontStyle = [this] { return saved; };
        // Stores the value as well as logging it, so a later read through chosenFontStyle returns
        // what the model wrote, and tests can check the full name that the event text leaves out.
        callbacks.setChosenFontStyle = [this](const SavedFontName& value) {
            saved = value;
            events.push_back("write " + value.postScriptName);
        };
        callbacks.dismiss = [this] { events.push_back("dismiss"); };
        callbacks.doneAction = [this](const std::optional<FontStyleNames>& chosen) {
            // A "done ?" event means that the picker closed without an installed style to report.
            events.push_back("done " + (chosen ? chosen->postScriptName : std::string("?")));
        };
        callbacks.focus = [this](Element element) { events.push_back("focus " + std::string(Model::rawValue(element))); };
        callbacks.scrollFamilyList = [this](const std::string& name) { events.push_back("scroll family " + name); };
        callbacks.scrollStyleList = [this](const std::string& name) { events.push_back("scroll style " + name); };
        auto resolver = [](const std::string& name) -> std::optional<Model::ResolvedFont> {
            // The returned PostScript name differs from the name asked for, which lets a test tell
            // whether the model keeps the saved name or the resolved one.
            if (name == "Beta Serif Oblique") return Model::ResolvedFont{"BetaSerif-Italic", "Beta Serif"};
            for (const auto& family : pickerFamilies()) {
                for (const auto& each : family.styles) {
                    if (each.postScriptName == name) return Model::ResolvedFont{name, family.name};
                }
            }
            // Stands for a name that is not installed; the model then starts with no family.
            return std::nullopt;
        };
        auto model = std::make_unique<Model>(std::move(callbacks), loop, resolver);
        if (publish) model->setFonts(pickerFamilies());
        // Filling an empty list makes the model scroll to its selection at once, so those events
        // are dropped here and a test begins with an empty log.
        events.clear();
        return model;
    }
    // Includes the turn in which the model picks an only result. It does not move the clock, so
    // the scroll due 150 ms later stays pending. Tests that look at the state before that turn
    // call setSearchString directly.
    void type(Model& model, const std::string& text) {
        model.setSearchString(text);
        loop.runUntilIdle();
    }

    // Declared before the loop, which is constructed from it; members are initialised in the order
    // of declaration.
    FakeClock clock;
    FakeClockLoop loop{clock};
    SavedFontName saved;
    std::vector<std::string> events;
};

TEST(FontSearch, MatchesFamiliesAndStylesByFoldedTexts) {
    const font_search::FoldedFamilies families(pickerFamilies());
    struct Case {
        std::string query;
        std::vector<size_t> families;
        // Style indices within the first family, Alpha Sans, whatever families the query finds.
        std::vector<size_t> alphaStyles;
    };
    // An empty query matches everything. "sans bold" occurs in the second style's texts but not
    // the first's, hence {1}; "regular " leaves out family 3, whose only style is Book.
    const std::vector<Case> cases{
        {"", {0, 1, 2, 3}, {0, 1}},
        {"ALPHA", {0}, {0, 1}},                      // case
        {"caf\u00C9", {2}, {}},                      // case of an accented letter
        {"Cafe\u0301 mono", {2}, {}},                // canonically equivalent to "Café mono"
        {"cafe mono", {}, {}},                       // accents count
        {"STRASSE", {3}, {}},                        // full case folding: ß is ss
        {" ", {0, 1, 2, 3}, {0, 1}},                 // a blank is a query: every style text has blanks
        {"italic", {1}, {}},                         // a style name only
        {"serif-ital", {1}, {}},                     // a PostScript name only
        {"regular alpha sans bold", {0}, {}},        // across two neighbouring styles' texts: no style
        {"sans bold", {0}, {1}},
        {"regular ", {0, 1, 2}, {0}},                // as typed: the trailing blank is kept
    };
    for (const auto& each : cases) {
        // The matching functions are given text that is already folded; the raw query would miss
        // on case and on decomposed accents.
        const std::string query = font_search::folded(each.query);
        EXPECT_EQ(families.matchingFamilies(query), each.families) << "\"" << each.query << "\"";
        EXPECT_EQ(families.matchingStyles(0, query), each.alphaStyles) << "\"" << each.query << "\"";
    }
    // Full case folding turns this single letter into a j and a combining caron, so equality holds
    // only if the result is composed afterwards.
    EXPECT_EQ(font_search::folded("\u01F0"), "\u01F0") << "folding composes again";
    // One side uses composed capitals, the other base letters followed by combining marks; both
    // have to end as the same folded text for a search to find either spelling.
    EXPECT_EQ(font_search::folded("\u00C5NGSTR\u00D6M"), font_search::folded("A\u030Angstro\u0308m"));
}

TEST_F(PickerModelTest, StartsFromTheResolvedSavedName) {
    struct Case {
        SavedFontName saved;
        std::optional<std::string> family;
        std::string style;
    };
    // In the last row nothing resolves, so the family is empty while the saved PostScript name is
    // still kept as the selected style.
    const std::vector<Case> cases{
        {{"BetaSerif-Italic", "Beta Serif Italic"}, "Beta Serif", "BetaSerif-Italic"},
        {{"Beta Serif Oblique", "x"}, "Beta Serif", "BetaSerif-Italic"},  // resolved to another name
        {{"Missing-Font", "Missing"}, std::nullopt, "Missing-Font"},
    };
    for (const auto& each : cases) {
        auto model = make(each.saved);
        EXPECT_EQ(model->selectedFamilyName(), each.family) << each.saved.postScriptName;
        EXPECT_EQ(model->selectedStylePSName(), each.style);
        EXPECT_EQ(model->searchString(), "");
        // One expectation covers three values: the OR is false only if none of them is set, so a
        // fresh picker has neither a search pick nor a flash.
        EXPECT_FALSE(model->onlySearchResultFamily() || model->onlySearchResultStyle() || model->momentaryFlashFontStyle());
    }
    // Not installed: no family, no rows, the choose-a-family text; confirm writes nothing.
    auto model = make({"Missing-Font", "Missing"});
    EXPECT_TRUE(model->styleListContent().empty());
    EXPECT_TRUE(model->showsChooseFamily());
    // The selected style name has no entry in the list, so there is nothing to write: the log
    // shows no "write" event, and the saved name stays as it was.
    model->done();
    EXPECT_EQ(events, (std::vector<std::string>{"dismiss", "done ?"}));
    EXPECT_EQ(saved, (SavedFontName{"Missing-Font", "Missing"}));
}

// Needs the fonts named in the table to be installed on the machine that runs it, because
// resolveInstalled is static and uses none of the fixture's resolver or families.
TEST(InstalledFontPicker, ResolvesInstalledNamesLikeTheDrawing) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"DejaVuSans-Bold", "DejaVuSans-Bold"},  // PostScript name
        {"DejaVu Sans Bold", "DejaVuSans-Bold"}, // full name
        {"DejaVu Serif", "DejaVuSerif"},         // family: its regular style
        {"DejaVu Sans", "DejaVuSans"},           // not the condensed or extra light style
        {"No Such Font", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        const auto resolved = Model::resolveInstalled(name);
        // Reduces the resolved font to its PostScript name, so that a name found and a name not
        // found can be compared with the same optional.
        EXPECT_EQ(resolved ? std::optional(resolved->postScriptName) : std::nullopt, expected) << name;
    }
    EXPECT_EQ(Model::resolveInstalled("DejaVu Sans Bold")->familyName, "DejaVu Sans");
}

TEST_F(PickerModelTest, LoadsUntilAListIsPublishedAndSaysWhenThereAreNoFonts) {
    auto model = make({"AlphaSans-Regular", ""}, false);
    EXPECT_EQ(model->loading(), Model::Loading::loading);
    // An empty list alone cannot tell "still listing" from "no fonts". The state moves to noFonts
    // only when listingFinished arrives while the list is empty.
    model->setFonts({});
    EXPECT_EQ(model->loading(), Model::Loading::loading) << "a quick empty list is no answer yet";
    model->listingFinished();
    EXPECT_EQ(model->loading(), Model::Loading::noFonts);
    // Fonts that arrive after the noFonts answer still bring the picker to browsing. The loop is
    // not run here, so both scroll events come straight from setFonts.
    model->setFonts(pickerFamilies());
    EXPECT_EQ(model->loading(), Model::Loading::browsing);
    EXPECT_EQ(events, (std::vector<std::string>{"scroll family Alpha Sans", "scroll style AlphaSans-Regular"}))
        << "the list turned from empty to filled";
}

TEST_F(PickerModelTest, TheStyleListShowsTheSelectedFamilyElseTheOnlyResult) {
    auto model = make();
    EXPECT_EQ(styleNames(model->styleListContent()), (std::vector<std::string>{"Regular", "Bold"}));
    // Three answers are possible: no value while there is no search text, true when the selected
    // family is among the matches, false when it is not.
    EXPECT_EQ(model->selectedFamilyMatchesSearch(), std::nullopt);
    type(*model, "sans bold");  // matches the selected family: all its styles, not narrowed
    EXPECT_EQ(model->selectedFamilyMatchesSearch(), true);
    EXPECT_EQ(styleNames(model->styleListContent()), (std::vector<std::string>{"Regular", "Bold"}));
    // Only the PostScript name BetaSerif-Regular contains this text. The list now shows Beta Serif
    // as selected although the stored selection is still Alpha Sans, so the two getters differ on
    // purpose of the search, not of a click.
    type(*model, "serif-reg");  // one other family: its styles, all of them
    EXPECT_EQ(model->selectedFamilyMatchesSearch(), false);
    EXPECT_EQ(model->familyListSelection(), "Beta Serif");
    EXPECT_EQ(model->selectedFamilyName(), "Alpha Sans") << "the stored family stays";
    EXPECT_EQ(styleNames(model->styleListContent()), (std::vector<std::string>{"Regular", "Italic"}));
    EXPECT_FALSE(model->showsChooseFamily());
    // Three families have a Regular style, so there is no only result to show in place of the
    // stored selection.
    type(*model, "regular");  // several families, the selected one among them
    EXPECT_EQ(model->familyListSelection(), "Alpha Sans") << "the earlier family selection shows again";
    // Several families match and none is selected, so neither source for the style list applies
    // and the text asking for a family takes its place.
    type(*model, "e");
    model->selectFamily(std::nullopt);
    EXPECT_TRUE(model->styleListContent().empty());
    EXPECT_TRUE(model->showsChooseFamily());
    type(*model, "nothing like it");
    EXPECT_TRUE(model->showsNoResults());
    EXPECT_FALSE(model->showsChooseFamily()) << "the family pane says there are no results";
}

TEST_F(PickerModelTest, OneFamilyAndOneStyleAreTakenOnTheNextTurnAndFlash) {
    auto model = make();
    // Bypasses type() to catch the moment between the change of text and the posted pick.
    model->setSearchString("italic");
    EXPECT_FALSE(model->onlySearchResultFamily()) << "not before the next turn";
    loop.runUntilIdle();
    ASSERT_TRUE(model->onlySearchResultFamily());
    EXPECT_EQ(model->onlySearchResultFamily()->name, "Beta Serif");
    ASSERT_TRUE(model->onlySearchResultStyle());
    EXPECT_EQ(model->onlySearchResultStyle()->postScriptName, "BetaSerif-Italic");
    EXPECT_EQ(model->momentaryFlashFontStyle(), model->onlySearchResultStyle());
    // The scroll is due 150 ms after the pick: nothing at 149 ms, both lists at 150 ms, the family
    // before the style.
    loop.advance(std::chrono::milliseconds(149));
    EXPECT_TRUE(events.empty());
    loop.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(events, (std::vector<std::string>{"scroll family Beta Serif", "scroll style BetaSerif-Italic"}));
    // The steps add up: 149 + 1 + 249 = 399 ms with the flash still on, and one more millisecond
    // ends it at 400 ms.
    loop.advance(std::chrono::milliseconds(249));
    EXPECT_TRUE(model->momentaryFlashFontStyle());
    loop.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(model->momentaryFlashFontStyle()) << "0.4 s after it began";
    EXPECT_TRUE(model->onlySearchResultStyle()) << "the pick outlives the flash";

    // Confirm without a click writes the picked style, dismisses, then calls back.
    events.clear();
    // The stored style is still AlphaSans-Regular from make(), so the written name shows that an
    // only result takes precedence over the selection.
    model->done();
    EXPECT_EQ(events, (std::vector<std::string>{"write BetaSerif-Italic", "dismiss", "done BetaSerif-Italic"}));
    EXPECT_EQ(saved, (SavedFontName{"BetaSerif-Italic", "Beta Serif Italic"}));

    // Several families again: emptied at once.
    model->setSearchString("r");
    EXPECT_FALSE(model->onlySearchResultFamily() || model->onlySearchResultStyle());
}

TEST_F(PickerModelTest, TheOnlyResultStyleLastsOnlyWhileTheSearchFindsIt) {
    struct Case {
        const char* name;
        // Runs after "sans bold" has made AlphaSans-Bold the only result; the confirmed name then
        // tells whether that pick survived the step.
        std::function<void(PickerModelTest&, Model&)> then;
        std::string confirmed;
    };
    // "alpha sans" finds both styles, so the pick goes and the selected Regular counts again.
    // "sans bol" still finds only Bold, so the pick stays and wins over Regular.
    const std::vector<Case> cases{
        {"typing on past the single style", [](PickerModelTest& t, Model& m) { t.type(m, "alpha sans"); }, "AlphaSans-Regular"},
        {"clicking another style",
         [](PickerModelTest& t, Model& m) {
             m.selectStyle("AlphaSans-Regular");
             t.loop.runUntilIdle();
         },
         "AlphaSans-Regular"},
        {"a search that stays on it", [](PickerModelTest& t, Model& m) { t.type(m, "sans bol"); }, "AlphaSans-Bold"},
    };
    for (const auto& each : cases) {
        // The saved font is from another family than the expected results, so a confirm that wrote
        // nothing would be noticed.
        auto model = make({"BetaSerif-Regular", ""});
        model->selectFamily("Alpha Sans");
        model->selectStyle("AlphaSans-Regular");
        type(*model, "sans bold");
        ASSERT_TRUE(model->onlySearchResultStyle()) << each.name;
        each.then(*this, *model);
        // Drops the write that selectStyle posted and that ran during type(), leaving only what
        // done() causes.
        events.clear();
        model->done();
        EXPECT_EQ(events.back(), "done " + each.confirmed) << each.name;
        EXPECT_EQ(saved.postScriptName, each.confirmed) << each.name;
    }
    // A posted pick whose search text changed within the same turn is dropped.
    auto model = make();
    // Both changes fall before the loop turns, so when the pick posted for "italic" runs, the text
    // it was meant for is gone.
    model->setSearchString("italic");
    model->setSearchString("");
    loop.runUntilIdle();
    EXPECT_FALSE(model->onlySearchResultFamily() || model->onlySearchResultStyle() || model->momentaryFlashFontStyle());
}

TEST_F(PickerModelTest, SelectingAStyleWritesTheChosenFontOnTheNextTurn) {
    auto model = make();
    model->selectFamily("Beta Serif");
    // Family and style may disagree for a while: the chosen font changes only when a style is
    // selected as well.
    EXPECT_EQ(model->selectedStylePSName(), "AlphaSans-Regular") << "a family alone selects no style";
    // The selection posts its write; nothing is logged until the loop turns.
    model->selectStyle("BetaSerif-Regular");
    EXPECT_TRUE(events.empty());
    loop.runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"write BetaSerif-Regular"}));
    // This style has no full name in the fixture, so "Beta Serif" and "Regular" are joined with a
    // blank to make one.
    EXPECT_EQ(saved, (SavedFontName{"BetaSerif-Regular", "Beta Serif Regular"})) << "family and style without a full name";
    events.clear();
    // A name outside the list is accepted as a selection but never written, and confirming reports
    // no style.
    model->selectStyle("Not-Installed");
    loop.runUntilIdle();
    EXPECT_TRUE(events.empty());
    model->done();
    EXPECT_EQ(events, (std::vector<std::string>{"dismiss", "done ?"}));
}

TEST_F(PickerModelTest, KeysMoveTheFocusBetweenSearchFamiliesAndStyles) {
    auto model = make();
    // Search field: Down and Tab with nothing found are not handled.
    type(*model, "zzz");
    // The result says whether the model took the key. With no match there is no list to enter, so
    // false leaves the key to the caller.
    EXPECT_FALSE(model->handleKey(Element::searchField, Key::down));
    EXPECT_FALSE(model->handleKey(Element::searchField, Key::tab));
    EXPECT_FALSE(model->handleKey(Element::searchField, Key::up));
    // With matches: focus the family list on the next turn, keep a matching selected family.
    type(*model, "sans");
    EXPECT_TRUE(model->handleKey(Element::searchField, Key::down));
    EXPECT_TRUE(events.empty());
    loop.runUntilIdle();
    // The posted focus change is the only event: the scroll for the single match is still waiting,
    // since the clock has not moved.
    EXPECT_EQ(events, (std::vector<std::string>{"focus familyList"}));
    EXPECT_EQ(model->focusedElement(), Element::familyList);
    EXPECT_EQ(model->selectedFamilyName(), "Alpha Sans");
    // The selected family is not among the matches: the first match is selected.
    type(*model, "serif");
    // "serif" finds Beta Serif but not the selected Alpha Sans. Entering the list therefore
    // replaces the stored family, which typing alone did not do.
    EXPECT_TRUE(model->handleKey(Element::searchField, Key::tab));
    loop.runUntilIdle();
    EXPECT_EQ(model->selectedFamilyName(), "Beta Serif");

    // Family list: Right and Tab move into the styles at once.
    struct Case {
        std::string search;
        std::string styleBefore;
        Key key;
        std::string styleAfter;
    };
    // Three sources in order of the rows: the current style if the family contains it, the
    // family's first style, or the only style the search leaves.
    const std::vector<Case> cases{
        {"", "BetaSerif-Italic", Key::right, "BetaSerif-Italic"},  // the family has it: kept
        {"", "AlphaSans-Bold", Key::tab, "BetaSerif-Regular"},     // else the first style
        {"serif ital", "AlphaSans-Bold", Key::right, "BetaSerif-Italic"},  // else the search's only style
    };
    for (const auto& each : cases) {
        // One model serves the whole table, so the search text, family and style of the previous
        // row have to be replaced first. The text is cleared before the selection is made.
        type(*model, "");
        model->selectFamily("Beta Serif");
        model->selectStyle(each.styleBefore);
        type(*model, each.search);
        events.clear();
        // No loop turn follows, so the focus and the style must change within the call, unlike the
        // move out of the search field.
        EXPECT_TRUE(model->handleKey(Element::familyList, each.key));
        EXPECT_EQ(events.front(), "focus styleList");
        EXPECT_EQ(model->focusedElement(), Element::styleList);
        EXPECT_EQ(model->selectedStylePSName(), each.styleAfter) << each.search << " " << each.styleBefore;
    }
    EXPECT_FALSE(model->handleKey(Element::familyList, Key::down)) << "the list moves its own selection";
    EXPECT_FALSE(model->handleKey(Element::familyList, Key::left));

    // Style list: Left back to the families, Tab to the search field; arrows up and down are the list's.
    events.clear();
    EXPECT_TRUE(model->handleKey(Element::styleList, Key::left));
    EXPECT_TRUE(model->handleKey(Element::styleList, Key::tab));
    EXPECT_FALSE(model->handleKey(Element::styleList, Key::down));
    EXPECT_FALSE(model->handleKey(Element::styleList, Key::right));
    EXPECT_EQ(events, (std::vector<std::string>{"focus familyList", "focus searchField"}));
    EXPECT_EQ(model->focusedElement(), Element::searchField);

    // No family at all: Right only moves the focus.
    auto lost = make({"Missing-Font", ""});
    EXPECT_TRUE(lost->handleKey(Element::familyList, Key::right));
    EXPECT_EQ(lost->selectedStylePSName(), "Missing-Font");
}

TEST_F(PickerModelTest, ClearingTheSearchWaitsForTheNextTurn) {
    auto model = make();
    type(*model, "beta");
    // The old text is still readable after the call; the rows and the only result change together
    // with it once the loop turns.
    model->clearSearch();
    EXPECT_EQ(model->searchString(), "beta");
    loop.runUntilIdle();
    EXPECT_EQ(model->searchString(), "");
    EXPECT_EQ(model->filteredFamilyNames().size(), 4u);
    EXPECT_FALSE(model->onlySearchResultFamily());
}

TEST_F(PickerModelTest, ANewListKeepsTheOnlyResultsThatStillHold) {
    auto model = make();
    type(*model, "italic");
    ASSERT_TRUE(model->onlySearchResultStyle());
    // The same families with one full name filled in. "italic" still finds a single style, so the
    // picks stay, but they must show the new list's data and not a copy of the old entry.
    auto completed = pickerFamilies();
    completed[1].styles[0].fullFontName = "Beta Serif Regular";
    model->setFonts(completed);
    ASSERT_TRUE(model->onlySearchResultFamily());
    EXPECT_EQ(model->onlySearchResultFamily()->styles[0].fullFontName, "Beta Serif Regular") << "the new list's values";
    EXPECT_TRUE(model->onlySearchResultStyle());
    // Only Alpha Sans is left and "italic" does not occur in it, so both picks go at once, with no
    // loop turn.
    model->setFonts({completed[0]});
    EXPECT_FALSE(model->onlySearchResultFamily() || model->onlySearchResultStyle());
    EXPECT_TRUE(model->showsNoResults());
    // Reads back the strings that the focus callback gets from rawValue; a string that is no
    // element gives no value.
    EXPECT_EQ(Model::focusableUIElement("styleList"), Element::styleList);
    EXPECT_EQ(Model::focusableUIElement("styles"), std::nullopt);
}

TEST_F(PickerModelTest, AClosedPickerIgnoresWhatArrivesLater) {
    auto model = make();
    model->setSearchString("italic");
    model->selectStyle("BetaSerif-Regular");
    // A posted pick and a posted write are waiting at this point. The loop outlives the model, so
    // they must not act once it is destroyed; one second is longer than the scroll delay and the
    // flash.
    model.reset();
    loop.advance(std::chrono::seconds(1));
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace kn
