/*
 * Checks the sort area of a font list from its texts and visibility rules to the edits that
 * reorder the fonts. Adding, replacing, moving or removing a criterion changes the collection's
 * criteria, and the styles are sorted again only while sorting is switched on and their
 * information has been read. A notice about sorting being off is run on a fake clock, because it
 * shows and hides after a delay and compares each set of inputs with the one before. The remaining
 * tests cover axis tags, row labels and the attribute menus, whose entries depend on the criteria
 * in use.
 */
#include <gtest/gtest.h>

#include "app/fontlists/models/sort_area_rules.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using Kind = SortAttribute::Kind;
using Format = FontStyleSortFormat;
using Placement = SortMissingValuesOrder;

// A font file (that need not exist) whose stored information names it and gives its weight.
ProofFont sortAreaFont(const std::string& name, std::optional<int64_t> weight) {
    // No file exists at this path, so the names and the weight can come only from the stored
    // information set below.
    ProofFont font = ProofFont::file("/nowhere/" + name + ".otf");
    FontInfo info;
    info.familyName = "Family";
    info.styleName = name;
    // An empty weight makes the font one with a missing value, which sorting places by
    // missingValuesOrder and not by number.
    info.fontWeight = weight;
    font.storedInfo = info;
    return font;
}

// Leaves missingValuesOrder at its default; tests that depend on it set it themselves or check
// what addSortCriterion chose.
SortCriterion criterionBy(SortAttribute attribute, SortOrder order = SortOrder::forward) {
    SortCriterion criterion;
    criterion.attribute = std::move(attribute);
    criterion.order = order;
    return criterion;
}

ProofFontCollection sortedBy(std::vector<SortCriterion> criteria, bool active) {
    ProofFontCollection fonts;
    fonts.setSortCriteria(std::move(criteria));
    // Assigned directly and not through setSortActively, so the collection carries the flag
    // without any sort being run.
    fonts.sortActively = active;
    return fonts;
}

std::vector<std::string> sortedStyleNames(const ProofFontCollection& fonts) {
    std::vector<std::string> names;
    // Keeps the order of the collection, which is what the sorting tests compare.
    for (const auto& font : fonts.styles()) names.push_back(font.styleName().value_or("?"));
    return names;
}

TEST(SortAreaTexts, SummaryAndHelpFollowTheValidCriteriaInTheLocale) {
    struct Case {
        const char* locale;
        std::vector<SortAttribute> attributes;
        bool active;
        std::string summary;
        std::string help;
    };
    // The summary uses short words and the help full names, with no-break spaces inside a name so
    // that it does not wrap. In the fifth case "gr", the empty tag and the second GRAD drop out,
    // leaving two of five. With sorting off, criteria that exist are still reported as manual.
    const std::vector<Case> cases{
        {"en_US", {Kind::weight, Kind::wdthAxis, Kind::familyName}, true, "Weight, wdth, Family",
         "Currently sorting by Weight, Width\u00A0Axis, and Family\u00A0Name."},
        {"en_US", {Kind::weight, Kind::wdthAxis}, false, "Manual", "Currently sorting manually."},
        {"en_US", {}, true, "Manual", "Currently sorting manually."},
        {"en_US", {Kind::upm}, true, "UPM", "Currently sorting by Units\u00A0per\u00A0Em."},
        // Custom axes count only with a whole tag; a repeated attribute counts once.
        {"en_US",
         {SortAttribute::customAxis("GRAD"), SortAttribute::customAxis("gr"), SortAttribute::customAxis(""),
          Kind::weight, SortAttribute::customAxis("GRAD")},
         true, "GRAD, Weight", "Currently sorting by GRAD\u00A0Axis and Weight."},
        {"en_US", {SortAttribute::format(Format::variableFont), SortAttribute::format(Format::source)}, true,
         "VF, Master", "Currently sorting by Format:\u00A0Variable\u00A0Font and Format:\u00A0Source/Master."},
        {"de_DE", {Kind::weight, Kind::slant, Kind::fileName}, true, "Weight, Slant und File",
         "Currently sorting by Weight, Slant\u00A0Angle und File\u00A0Name."},
    };
    for (const auto& c : cases) {
        // Lasts for one pass of the loop, so a row's locale does not reach the next row.
        ScopedLocaleOverride locale(c.locale);
        std::vector<SortCriterion> criteria;
        for (const auto& attribute : c.attributes) criteria.push_back(criterionBy(attribute));
        const auto fonts = sortedBy(criteria, c.active);
        EXPECT_EQ(sort_area::sortSummaryText(fonts), c.summary) << c.summary;
        EXPECT_EQ(sort_area::sortHelpText(fonts), c.help) << c.summary;
    }
}

TEST(SortAreaTexts, SummaryWords) {
    // Axes are summarised by their lower-case tag, custom ones by the tag as given. The project
    // attribute and the project format share one word, so the summary alone does not tell them
    // apart.
    const std::vector<std::pair<SortAttribute, std::string>> cases{
        {Kind::familyName, "Family"}, {Kind::styleName, "Style"},     {Kind::designerName, "Designer"},
        {Kind::version, "Version"},   {Kind::slant, "Slant"},         {Kind::opszAxis, "opsz"},
        {Kind::italAxis, "ital"},     {Kind::sourceProject, "Project"}, {SortAttribute::customAxis("XOPQ"), "XOPQ"},
        {SortAttribute::format(Format::fontBinary), "Exported"}, {SortAttribute::format(Format::fontCollection), "Collection"},
        {SortAttribute::format(Format::ttf), "TTF"}, {SortAttribute::format(Format::sourceProject), "Project"},
        {SortAttribute::format(Format::instance), "Instance"},
    };
    for (const auto& [attribute, word] : cases) EXPECT_EQ(sort_area::summaryWord(attribute), word) << word;
}

TEST(SortAreaState, DerivedValues) {
    struct Case {
        bool editing, empty, hovered, prevent, active;
        bool summary, controls, due;
    };
    // The summary gives way only while editing a list that has criteria. Controls show while
    // editing, or on hover if there are criteria. The notice needs editing, criteria, sorting off
    // and no suppression: the fifth row meets all four, and each of the rows around it breaks one.
    for (const Case& c : std::initializer_list<Case>{
             // editing, empty, hovered, prevent, active → summary, controls, due
             {false, false, false, false, false, true, false, false},
             {false, false, true, false, true, true, true, false},
             {false, true, true, false, false, true, false, false},
             {true, true, false, false, false, true, true, false},
             {true, false, false, false, false, false, true, true},
             {true, false, false, true, false, false, true, false},
             {true, false, true, false, true, false, true, false},
         }) {
        EXPECT_EQ(sort_area::summaryIsVisible(c.editing, c.empty), c.summary);
        EXPECT_EQ(sort_area::controlsAreVisible(c.editing, c.empty, c.hovered), c.controls);
        // The arguments are in another order than the fields of Case; as they are all bool, a swap
        // would compile without a word.
        EXPECT_EQ(sort_area::sortingOffNoticeIsDue(c.prevent, c.editing, c.active, c.empty), c.due);
    }
    // The wording changes once there is a first criterion, and the row for adding another is gone
    // at six.
    EXPECT_EQ(sort_area::addRowText(0), "Choose a sort attribute");
    EXPECT_EQ(sort_area::addRowText(5), "Sort by another attribute");
    EXPECT_TRUE(sort_area::addRowIsShown(5));
    EXPECT_FALSE(sort_area::addRowIsShown(6));
    // An empty list still takes up some height.
    EXPECT_EQ(sort_area::criteriaListHeight(0), 10);
    EXPECT_EQ(sort_area::criteriaListHeight(3), 99);
}

// The notice follows the area's state on a fake clock.
class SortingOffNoticeTest : public ::testing::Test {
protected:
    using Inputs = sort_area::SortingOffNotice::Inputs;
    // Hands over a complete new set of inputs. The notice finds out what changed by comparing with
    // the previous set, so the order of the steps in a test matters.
    void step(bool editing, bool active, std::vector<SortCriterion> criteria) {
        inputs = {editing, active, std::move(criteria)};
        notice.update(inputs);
    }
    void pass(double secondsPassed) { loop.advance(seconds(secondsPassed)); }

    FakeClock clock;
    FakeClockLoop loop{clock};
    std::vector<SortCriterion> criteria{criterionBy(Kind::weight)};
    // Starts with the same criterion that the tests pass on, so a first step that only begins
    // editing does not count as a change of criteria.
    Inputs inputs{false, false, criteria};
    int changes = 0;
    // Declared last because it uses the loop, the inputs and the counter; it is also destroyed
    // first, before anything its callback touches.
    sort_area::SortingOffNotice notice{loop, inputs, [this] { ++changes; }};
};

TEST_F(SortingOffNoticeTest, ShowsAfterADelayWhileEditingWithSortingOff) {
    step(true, false, criteria);
    // Being due and being shown are separate: the first follows the inputs at once, the second
    // only after 0.2 s.
    EXPECT_TRUE(notice.isDue());
    // Brackets the delay: at 0.19 s nothing shows, at 0.21 s the notice does.
    pass(0.19);
    EXPECT_FALSE(notice.isShown());
    pass(0.02);
    EXPECT_TRUE(notice.isShown());
    // Switching sorting on hides it 0.2 s later; switching it off again keeps it away…
    step(true, true, criteria);
    // The suppression holds from the moment of switching, before the notice has actually gone.
    EXPECT_TRUE(notice.preventsShowing());
    pass(0.25);
    EXPECT_FALSE(notice.isShown());
    // Editing, sorting off and a criterion would make the notice due again; only the remembered
    // suppression keeps it away.
    step(true, false, criteria);
    pass(0.25);
    EXPECT_FALSE(notice.isShown());
    // … until a criterion changes.
    criteria.push_back(criterionBy(Kind::width));
    step(true, false, criteria);
    EXPECT_FALSE(notice.preventsShowing());
    pass(0.25);
    EXPECT_TRUE(notice.isShown());
    // Done hides it at once and ends the suppression.
    step(false, false, criteria);
    // No time passes before this check, so leaving the editing state skips the delay that the
    // other changes wait for.
    EXPECT_FALSE(notice.isShown());
    // Counts changes of visibility: shown, hidden, shown, hidden. The step that was suppressed did
    // not call back.
    EXPECT_EQ(changes, 4);
}

TEST_F(SortingOffNoticeTest, DoneWithinTheDelayDropsThePendingUpdate) {
    step(true, false, criteria);
    // Half of the 0.2 s delay, so an update is still pending when editing ends.
    pass(0.1);
    step(false, false, criteria);
    pass(1);
    EXPECT_FALSE(notice.isShown());
    EXPECT_EQ(changes, 0);
    // The pending task has to be removed from the loop, not merely do nothing when its time comes.
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(SortingOffNoticeTest, ALaterChangeDropsThePendingUpdate) {
    step(true, false, criteria);
    pass(0.1);
    step(true, false, {});  // the last criterion removed: no longer due
    // Now 0.25 s after the first step, when the first update would have run, but only 0.15 s after
    // the second.
    pass(0.15);
    EXPECT_FALSE(notice.isShown());
    pass(1);
    EXPECT_FALSE(notice.isShown());
    EXPECT_EQ(changes, 0);
}

TEST_F(SortingOffNoticeTest, SwitchingWithoutCriteriaOrOutsideEditingPreventsNothing) {
    // Sorting goes on while nothing is edited, which is no reason to hold the notice back later.
    step(false, true, criteria);
    EXPECT_FALSE(notice.preventsShowing());
    step(true, false, {});
    // This time sorting goes on during editing, but there are no criteria and therefore no notice
    // to suppress.
    step(true, true, {});
    EXPECT_FALSE(notice.preventsShowing());
    pass(1);
    EXPECT_FALSE(notice.isShown());
}

// Starts from Black 900, Plain without a weight, Light 300 and Regular 400, with no criteria. This
// order is neither by weight nor by name, so a sort by either one is visible.
class SortAreaChanges : public ::testing::Test {
protected:
    void SetUp() override {
        fonts.setStyles({sortAreaFont("Black", 900), sortAreaFont("Plain", std::nullopt), sortAreaFont("Light", 300),
                         sortAreaFont("Regular", 400)});
    }
    ProofFontCollection fonts;
};

TEST_F(SortAreaChanges, AddingFromTheLabelSwitchesSortingOnAndSorts) {
    // The last argument asks for sorting to be switched on along with the new criterion. The
    // returned value equals the stored one, identifier included, so callers can use it for later
    // edits.
    const auto added = sort_area::addSortCriterion(fonts, Kind::weight, true);
    EXPECT_TRUE(fonts.sortActively);
    ASSERT_EQ(fonts.sortCriteria().size(), 1u);
    EXPECT_EQ(fonts.sortCriteria()[0], added);
    EXPECT_EQ(added.order, SortOrder::forward);
    // Missing values go first by default, which puts Plain ahead of Light at 300.
    EXPECT_EQ(added.missingValuesOrder, Placement::before);
    EXPECT_EQ(sortedStyleNames(fonts), (std::vector<std::string>{"Plain", "Light", "Regular", "Black"}));
}

TEST_F(SortAreaChanges, AddingFromTheAddRowSortsOnlyWhileSortingIsOn) {
    const auto before = sortedStyleNames(fonts);
    // With false the criterion is stored but the switch stays as it was, so the order of the
    // styles must not move.
    sort_area::addSortCriterion(fonts, Kind::weight, false);
    EXPECT_FALSE(fonts.sortActively);
    EXPECT_EQ(sortedStyleNames(fonts), before);
    // Turning the switch on sorts at once by the criteria already there.
    sort_area::setSortActively(fonts, true);
    EXPECT_EQ(sortedStyleNames(fonts), (std::vector<std::string>{"Plain", "Light", "Regular", "Black"}));
    // A second criterion sorts ties; with the first criterion reversed the heaviest comes first.
    auto criteria = fonts.sortCriteria();
    criteria[0].order = SortOrder::reverse;
    // The place of missing values is independent of the direction: reversing alone would not
    // settle where Plain goes, so it is set to the end here. The result is 900, 400, 300, then
    // none.
    criteria[0].missingValuesOrder = Placement::after;
    // Takes the edited copy without an index; the criterion itself says which stored one it
    // replaces.
    sort_area::replaceSortCriterion(fonts, criteria[0]);
    EXPECT_EQ(sortedStyleNames(fonts), (std::vector<std::string>{"Black", "Regular", "Light", "Plain"}));
}

TEST_F(SortAreaChanges, SwitchingOnWaitsForEveryStylesInformation) {
    // A file that is there and not yet read (a missing file counts as read: it never will be).
    test::TemporaryFolder folder;
    // The file has to exist: a path without a file counts as read and would not hold the sort
    // back.
    test::writeFile(folder.path() / "Unread.otf", "not read yet");
    auto styles = fonts.styles();
    auto unread = ProofFont::file(folder.path() / "Unread.otf");
    // Gives the font a name to show while its information is still missing; otherwise the list
    // below would print "?".
    unread.storedStyleName = "Unread";
    styles.push_back(unread);
    fonts.setStyles(styles);
    fonts.defaultID = styles[2].id;
    sort_area::addSortCriterion(fonts, Kind::weight, false);
    // The switch goes on although one font is unread, but the order stays: sorting now would treat
    // a weight not yet known as missing.
    sort_area::setSortActively(fonts, true);
    EXPECT_TRUE(fonts.sortActively);
    EXPECT_EQ(sortedStyleNames(fonts), (std::vector<std::string>{"Black", "Plain", "Light", "Regular", "Unread"}));
    // Once it is read, switching on again sorts and keeps the default.
    styles.back().storedInfo = FontInfo{};
    styles.back().storedInfo->styleName = "Unread";
    // Off and on again, because it is the act of switching on that sorts. The styles are replaced
    // in between, while nothing sorts them.
    sort_area::setSortActively(fonts, false);
    fonts.setStyles(styles);
    sort_area::setSortActively(fonts, true);
    // Plain and Unread both lack a weight and keep their earlier order, ahead of 300, 400 and 900.
    EXPECT_EQ(sortedStyleNames(fonts), (std::vector<std::string>{"Plain", "Unread", "Light", "Regular", "Black"}));
    // The default is held by identifier, so reordering the styles must leave it on Light.
    EXPECT_EQ(fonts.defaultID, styles[2].id);
}

TEST_F(SortAreaChanges, SwitchingOffKeepsTheOrderAndLaterChangesDoNotSort) {
    sort_area::addSortCriterion(fonts, Kind::weight, true);
    sort_area::setSortActively(fonts, false);
    // Taken after switching off, so the comparison shows that reversing the criterion moves
    // nothing; the criterion is changed all the same.
    const auto sorted = sortedStyleNames(fonts);
    auto criteria = fonts.sortCriteria();
    criteria[0].order = SortOrder::reverse;
    sort_area::replaceSortCriterion(fonts, criteria[0]);
    EXPECT_EQ(sortedStyleNames(fonts), sorted);
}

TEST_F(SortAreaChanges, RemovingAndMovingReSortWhileSortingIsInEffect) {
    const auto name = sort_area::addSortCriterion(fonts, Kind::styleName, true);
    // False does not switch sorting off: it is already on and stays on. The names all differ, so
    // weight as second criterion has no ties to decide.
    const auto weight = sort_area::addSortCriterion(fonts, Kind::weight, false);
    EXPECT_EQ(sortedStyleNames(fonts), (std::vector<std::string>{"Black", "Light", "Plain", "Regular"}));
    // Moves the criterion at index 1 to the front. Weight now leads, and the styles are sorted
    // again within the call.
    sort_area::moveSortCriteria(fonts, {1}, 0);
    EXPECT_EQ(fonts.sortCriteria()[0].id, weight.id);
    EXPECT_EQ(sortedStyleNames(fonts), (std::vector<std::string>{"Plain", "Light", "Regular", "Black"}));
    sort_area::moveSortCriteria(fonts, {0}, 7);  // clamped: to the end
    EXPECT_EQ(fonts.sortCriteria()[1].id, weight.id);
    EXPECT_EQ(sortedStyleNames(fonts), (std::vector<std::string>{"Black", "Light", "Plain", "Regular"}));
    // Removal goes by identifier, so it is unaffected by the moves before. With the name gone,
    // weight decides again.
    sort_area::removeSortCriterion(fonts, name.id);
    EXPECT_EQ(sortedStyleNames(fonts), (std::vector<std::string>{"Plain", "Light", "Regular", "Black"}));
    // Removing the last criterion keeps the order and the switch.
    sort_area::removeSortCriterion(fonts, weight.id);
    EXPECT_TRUE(fonts.sortCriteria().empty());
    EXPECT_TRUE(fonts.sortActively);
    EXPECT_EQ(sortedStyleNames(fonts), (std::vector<std::string>{"Plain", "Light", "Regular", "Black"}));
}

TEST_F(SortAreaChanges, MovingWithSortingOffKeepsTheStyles) {
    sort_area::addSortCriterion(fonts, Kind::styleName, false);
    sort_area::addSortCriterion(fonts, Kind::weight, false);
    const auto before = sortedStyleNames(fonts);
    // The criteria change places but the styles do not, since adding both with false left the
    // switch off.
    sort_area::moveSortCriteria(fonts, {1}, 0);
    EXPECT_EQ(fonts.sortCriteria()[0].attribute, SortAttribute(Kind::weight));
    EXPECT_EQ(sortedStyleNames(fonts), before);
}

TEST_F(SortAreaChanges, MissingValuesCountsAndLines) {
    const SortAttribute weight(Kind::weight);
    // Plain is the one font without a weight. For the custom axis no font has a value, which is
    // reported as no count at all and not as 4.
    EXPECT_EQ(sort_area::missingValuesCount(fonts.styles(), weight), 1u);
    EXPECT_EQ(sort_area::missingValuesCount(fonts.styles(), Kind::familyName), 0u);
    EXPECT_EQ(sort_area::missingValuesCount(fonts.styles(), SortAttribute::customAxis("GRAD")), std::nullopt);
    using Line = sort_area::MissingValuesLine;
    // The flag is true where there are styles to select. The wording adapts to singular and
    // plural, to "a" or "an", and to zero and no count, which have opposite meanings: all have a
    // value, or none has.
    EXPECT_EQ(sort_area::missingValuesLine(1, weight), (Line{"Select the 1 font style without a Weight value", true}));
    EXPECT_EQ(sort_area::missingValuesLine(3, Kind::opszAxis),
              (Line{"Select the 3 font styles without an Optical Size Axis value", true}));
    EXPECT_EQ(sort_area::missingValuesLine(0, weight), (Line{"All of these font styles have a Weight value", false}));
    EXPECT_EQ(sort_area::missingValuesLine(std::nullopt, SortAttribute::customAxis("GRAD")),
              (Line{"None of these font styles have a GRAD Axis value", false}));
    // "Weight" is followed by "value", while a name such as "Designer Name" stands on its own.
    EXPECT_EQ(sort_area::missingValuesHeading(weight), "Font styles without a Weight value:");
    EXPECT_EQ(sort_area::missingValuesHeading(Kind::designerName), "Font styles without a Designer Name:");
    for (const SortAttribute& hidden : {SortAttribute(Kind::familyName), SortAttribute(Kind::styleName),
                                        SortAttribute::format(Format::otf)}) {
        EXPECT_TRUE(sort_area::missingValuesMenuIsHidden(hidden));
    }
    EXPECT_FALSE(sort_area::missingValuesMenuIsHidden(SortAttribute::customAxis("")));
    EXPECT_FALSE(sort_area::missingValuesMenuIsHidden(Kind::fileName));
}

TEST(SortCriterionRow, TagNormalisationAndTheCustomAxisChoice) {
    // Tags become upper case, keep letters and digits and end after four characters. In "gr-ad2"
    // the hyphen goes and the 2 comes too late. Upper-casing turns the sharp s into SS, the
    // accented letter is dropped, and the Arabic-Indic digit stays.
    for (const auto& [typed, tag] : std::initializer_list<std::pair<const char*, const char*>>{
             {"gr-ad2", "GRAD"}, {"wght", "WGHT"}, {"", ""}, {"x1", "X1"}, {"a b_c.d e", "ABCD"},
             {"i\u0131\u00DF", "IISS"}, {"\u00E9t\u0661", "T\u0661"}, {"\U0001F600yopq!", "YOPQ"}}) {
        EXPECT_EQ(sort_area::normalizedAxisTag(typed), tag) << typed;
    }
    const auto grad = SortAttribute::customAxis("GRAD");
    EXPECT_EQ(sort_area::chosenAttribute(Kind::weight, SortAttribute::customAxis("")), SortAttribute::customAxis(""));
    // Choosing the custom axis again in a row that has one keeps its tag; from another attribute,
    // as in the line above, the tag starts empty.
    EXPECT_EQ(sort_area::chosenAttribute(grad, SortAttribute::customAxis("")), grad);
    EXPECT_EQ(sort_area::chosenAttribute(grad, Kind::width), SortAttribute(Kind::width));
    // Takes focus only with an empty tag and false as second argument; a filled tag leaves the
    // focus where it is.
    EXPECT_TRUE(sort_area::tagFieldTakesFocusOnAppearance(SortAttribute::customAxis(""), false));
    EXPECT_FALSE(sort_area::tagFieldTakesFocusOnAppearance(SortAttribute::customAxis(""), true));
    EXPECT_FALSE(sort_area::tagFieldTakesFocusOnAppearance(grad, false));
}

TEST(SortCriterionRow, ToolTipsAndTitles) {
    EXPECT_EQ(sort_area::orderToolTip(SortOrder::forward), "Sorting in ascending order; smaller values on top.");
    EXPECT_EQ(sort_area::orderToolTip(SortOrder::reverse), "Sorting in descending order; larger values on top.");
    EXPECT_EQ(sort_area::removeToolTip(Kind::weight), "Stop sorting by Weight.");
    EXPECT_EQ(sort_area::removeToolTip(SortAttribute::customAxis("GRAD")), "Stop sorting by GRAD\u00A0Axis.");
    // The format name has an ordinary blank after the colon here, unlike the no-break spaces of
    // the help text.
    EXPECT_EQ(sort_area::removeToolTip(SortAttribute::format(Format::otf)), "Stop sorting by Format: OTF.");
    EXPECT_EQ(sort_area::attributeMenuTitle(SortAttribute::format(Format::otf)), "Format: OTF");
    // Built-in axes show their tag, an en space and the name. A custom axis shows just its general
    // title, whatever its tag.
    EXPECT_EQ(sort_area::attributeMenuTitle(Kind::wghtAxis), "wght\u2002Weight Axis");
    EXPECT_EQ(sort_area::attributeMenuTitle(SortAttribute::customAxis("GRAD")), "Custom Axis");
    EXPECT_EQ(sort_area::placementTitle(Placement::before), "Sort Above");
    // A private-use code point, so it shows a symbol only in a font that defines one there.
    EXPECT_EQ(sort_area::placementGlyph(Placement::after), U'\U00101FA1');
}

// Finds an entry of a menu by its object name, in the sections or the format submenu.
const sort_area::AttributeMenuEntry* attributeMenuEntry(const std::vector<sort_area::AttributeMenuSection>& menu,
                                               const std::string& name) {
    // The result points into the menu passed in, so the caller has to keep that menu alive while
    // using the entry.
    for (const auto& section : menu) {
        for (const auto& entry : section) {
            // An entry is tested before its submenu, so "sortBy:format" finds the Format entry
            // itself and longer names reach the items below it.
            if (entry.objectName == name) return &entry;
            for (const auto& item : entry.submenu) {
                if (item.objectName == name) return &item;
            }
        }
    }
    return nullptr;
}

TEST(SortAttributeMenus, EntriesInOrderWithTheirNames) {
    // The predicate reports nothing as used, which leaves the order and the names as the only
    // things to check.
    const auto menu = sort_area::attributeMenu([](const SortAttribute&) { return false; });
    std::vector<std::vector<std::string>> names;
    for (const auto& section : menu) {
        names.emplace_back();
        for (const auto& entry : section) names.back().push_back(entry.objectName);
    }
    // The sections are compared as nested lists, so an entry that slips into a neighbouring
    // section fails even if the overall order is the same.
    EXPECT_EQ(names, (std::vector<std::vector<std::string>>{
                         {"sortBy:weight", "sortBy:width", "sortBy:slant"},
                         {"sortBy:wghtAxis", "sortBy:wdthAxis", "sortBy:slntAxis", "sortBy:italAxis", "sortBy:opszAxis",
                          "sortBy:customAxis"},
                         {"sortBy:familyName", "sortBy:styleName", "sortBy:designerName", "sortBy:version", "sortBy:upm"},
                         {"sortBy:fileName", "sortBy:sourceProject"},
                         {"sortBy:format"}}));
    // Format is the sole entry of the last section. Its choices sit in a submenu, whose size is
    // asserted before it is indexed.
    const auto& format = menu.back().front();
    EXPECT_EQ(format.title, "Format");
    ASSERT_EQ(format.submenu.size(), 8u);
    EXPECT_EQ(format.submenu[0].objectName, "sortBy:format:fontBinary");
    EXPECT_EQ(format.submenu[0].title, "is an Exported Font Binary \u2002(OTF, TTF, TTC)");
    EXPECT_EQ(format.submenu[7].objectName, "sortBy:format:source");
    EXPECT_EQ(menu[1][0].title, "wght\u2002Weight Axis");
}

TEST(SortAttributeMenus, UsedAttributesAreDisabled) {
    const std::vector<SortCriterion> criteria{criterionBy(Kind::weight), criterionBy(SortAttribute::customAxis("GRAD")),
                                              criterionBy(SortAttribute::format(Format::otf))};
    struct Case {
        // The attribute of the row that opens the menu; without a value it is the menu of the row
        // that adds a criterion.
        std::optional<SortAttribute> current;
        const char* name;
        bool enabled;
        bool marked;
    };
    const auto grad = SortAttribute::customAxis("GRAD");
    const auto otf = SortAttribute::format(Format::otf);
    // Weight, GRAD and the OTF format are in use. They are disabled in other rows' menus, but a
    // row's own attribute stays enabled and is marked. The custom-axis entry stays enabled
    // although GRAD is taken, as does the Format entry, which is marked together with its item in
    // the format row.
    for (const Case& c : std::initializer_list<Case>{
             // The add row's menu.
             {std::nullopt, "sortBy:weight", false, false},
             {std::nullopt, "sortBy:width", true, false},
             {std::nullopt, "sortBy:customAxis", true, false},
             {std::nullopt, "sortBy:format", true, false},
             {std::nullopt, "sortBy:format:otf", false, false},
             {std::nullopt, "sortBy:format:ttf", true, false},
             // The menu of the custom-axis row.
             {grad, "sortBy:weight", false, false},
             {grad, "sortBy:customAxis", true, true},
             {grad, "sortBy:format", true, false},
             // The menu of the weight row.
             {SortAttribute(Kind::weight), "sortBy:weight", true, true},
             {SortAttribute(Kind::weight), "sortBy:customAxis", true, false},
             {SortAttribute(Kind::weight), "sortBy:wghtAxis", true, false},
             // The menu of the format row.
             {otf, "sortBy:format", true, true},
             {otf, "sortBy:format:otf", true, true},
             {otf, "sortBy:format:ttf", true, false},
         }) {
        // Kept in a variable because the entry found next is a pointer into it. The predicate
        // looks at the criteria alone; the exception for the row's own attribute comes from the
        // second argument.
        const auto menu = sort_area::attributeMenu(
            [&](const SortAttribute& attribute) { return sort_area::sortAttributeIsUsed(criteria, attribute); }, c.current);
        const auto* entry = attributeMenuEntry(menu, c.name);
        ASSERT_TRUE(entry) << c.name;
        EXPECT_EQ(entry->enabled, c.enabled) << c.name << (c.current ? " in " + c.current->stringValue() : "");
        EXPECT_EQ(entry->marked, c.marked) << c.name << (c.current ? " in " + c.current->stringValue() : "");
    }
}

}  // namespace
}  // namespace kn
