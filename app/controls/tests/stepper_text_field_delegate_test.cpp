// The stepper text field's rules without a widget: steps, clamping, empty optionals, validators,
// commits, number lists, substitutions and numbers that 64 bits cannot hold.
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/stepper_text_field_delegate.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/core/locale.hpp"

namespace kn::ui {
namespace {

// Drives the stepping, parsing and commit rules with plain strings and positions in place of a
// widget. Field owns a bound state, the delegate and the shown text; it passes typing, steps and
// the end of editing to the delegate and puts the returned edits or text back. Typing writes the
// state as it goes, the end of editing then clamps, validates or tidies, and a step starts from
// the text before it looks at the bound value. Positions and lengths count UTF-16 units, except
// where the last test converts them to characters.
constexpr int64_t int64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t int64Min = std::numeric_limits<int64_t>::min();
// Joins the numbers of the default lists. It takes one UTF-16 unit, and the selections expected
// further down are counted on that.
const QString fs = QString::fromStdString(string::figureSpace);

StepModifiers plain() { return {}; }
StepModifiers shift() { return {.shift = true}; }
StepModifiers option() { return {.option = true}; }
StepModifiers command() { return {.command = true}; }

// A delegate over a state of its own.
template <class T>
struct Field {
    // Declared before the delegate because members are built in this order and the delegate's
    // constructor takes a binding to this state.
    State<T> state;
    StepperTextFieldDelegate<T> delegate;
    // Stands in for the widget's text. A test that assigns it directly changes what a step reads
    // without telling the delegate, while type() also announces the change.
    QString text;

    // The limits are doubles even for integer fields, and std::nullopt leaves that side open. A
    // null formatter, an empty validator and a missing list each switch off the rules that depend
    // on them.
    Field(T initial, ArrowKeyIncrements arrows, std::optional<double> minimum, std::optional<double> maximum,
          std::shared_ptr<const NumberFormatter> formatter, typename StepperTextFieldDelegate<T>::LiveValidator validator = {},
          std::optional<NumberListFormat> list = std::nullopt)
        : state(std::move(initial)),
          delegate(state.binding(), arrows, minimum, maximum, std::move(formatter), std::move(validator), std::move(list)) {
        // Asks for the first text as if the field were empty. No answer means that the delegate
        // wants no rewrite, so a number field without a formatter starts out blank.
        text = delegate.textForBoundValue(QString()).value_or(QString());
    }

    // Applies a step's edit to the text the way the widget does; false when not handled.
    bool step(bool up, StepModifiers modifiers, qsizetype selectionStart = 0, qsizetype selectionLength = 0) {
        // The delegate gets the text and selection as they are now and answers with edits; it does
        // not change the text itself. Without an answer the text and the recorded selection stay
        // as they were.
        auto edit = delegate.step(text, selectionStart, selectionLength, up, modifiers);
        if (!edit) return false;
        // The positions refer to the text before the step, so the edits run from last to first. In
        // a list of 10, 20 and 30, turning 10 into 110 first would move 20 from position 3 to 4
        // and the next edit would land one unit too early.
        for (auto it = edit->replacements.rbegin(); it != edit->replacements.rend(); ++it) {
            text.replace(it->start, it->length, it->text);
        }
        // Some edits leave writing the value to the normal typing path. This has to follow the
        // replacements, so that the delegate sees the finished text.
        if (edit->announcesTextChange) delegate.textDidChange(text);
        selection = {edit->selectionStart, edit->selectionLength};
        return true;
    }
    // Replaces the whole text in one go and announces it once, unlike real typing, which passes
    // through every intermediate text.
    void type(const QString& typed) {
        text = typed;
        delegate.textDidChange(text);
    }
    void endEditing() {
        // No returned text means that the shown one stays; a returned empty string is still an
        // answer and blanks the field.
        if (auto shown = delegate.textDidEndEditing(text)) text = *shown;
    }

    // The selection the last handled step asked for, as start and length. It is (0, 0) until a
    // step has been handled.
    std::pair<qsizetype, qsizetype> selection;
};

// Pins the locale for the length of each test, since the expected texts use a point as decimal
// separator and no grouping.
class StepperDelegate : public testing::Test {
protected:
    ScopedLocaleOverride english{"en_US"};
};

// The loose preset depends on the control size, 8 for the two small sizes and 10 for regular and
// extra large, while tight and none are the same at all sizes.
TEST(TextFieldPadding, AmountsBySizeAndModification) {
    EXPECT_EQ(TextFieldPadding::loose().width(ControlSize::mini), 8);
    EXPECT_EQ(TextFieldPadding::loose().width(ControlSize::small), 8);
    EXPECT_EQ(TextFieldPadding::loose().width(ControlSize::regular), 10);
    EXPECT_EQ(TextFieldPadding::loose().width(ControlSize::extraLarge), 10);
    for (ControlSize size : control_size::allCases) {
        EXPECT_EQ(TextFieldPadding::tight().width(size), 4);
        EXPECT_EQ(TextFieldPadding::none().width(size), 0);
    }
    EXPECT_EQ(TextFieldPadding::tight().modifiedBy(-2).width(ControlSize::regular), 2);
    // Modifications add up on the same preset: -2 and then 1 leave -1, rather than the last one
    // replacing the first.
    EXPECT_EQ(TextFieldPadding::tight().modifiedBy(-2).modifiedBy(1), (TextFieldPadding{TextFieldPadding::Preset::tight, -1}));
    EXPECT_NE(TextFieldPadding::tight(), TextFieldPadding::tight().modifiedBy(1));
}

TEST(StepperTextFieldRules, ClampingAndReading) {
    using namespace stepper_text_field;
    EXPECT_EQ(clamped(12, 0, 10), 10);
    EXPECT_EQ(clamped(-3, 0, 10), 0);
    EXPECT_EQ(clamped(0, 0, 10), 0);
    // With the limits crossed the maximum wins: -50 is raised to 5 and then cut to 3. Applying the
    // limits the other way round would give 5.
    for (double any : {-50.0, 4.0, 50.0}) EXPECT_EQ(clamped(any, 5, 3), 3);

    // The strict reader accepts a text only as a whole, so a space at either end or a comma makes
    // it no number. A number too large for a double still counts and reads as infinity.
    EXPECT_EQ(cLocaleNumber("1.5"), 1.5);
    EXPECT_EQ(cLocaleNumber(" 1.5"), std::nullopt);
    EXPECT_EQ(cLocaleNumber("1.5 "), std::nullopt);
    EXPECT_EQ(cLocaleNumber("1,5"), std::nullopt);
    EXPECT_EQ(cLocaleNumber("1e400"), std::numeric_limits<double>::infinity());
    // The lenient reader skips leading spaces, stops at the first character that does not fit and
    // gives 0 when nothing fits. With true it reads whole numbers, so 12.7 ends at the point; with
    // false -1.5e2x gives -150.
    EXPECT_EQ(leadingNumber("  12abc", true), 12);
    EXPECT_EQ(leadingNumber("12.7", true), 12);
    EXPECT_EQ(leadingNumber("-1.5e2x", false), -150);
    EXPECT_EQ(leadingNumber("abc", false), 0);
    // Twenty digits exceed 64 bits and stop at the largest integer. As a double that value is
    // rounded, so the expectation goes through the same conversion.
    EXPECT_EQ(leadingNumber("99999999999999999999", true), double(int64Max));
    // The limits have to be applied before the conversion, because casting a double outside the
    // range of int64_t is undefined in C++. Inside the range the fraction is dropped toward zero,
    // so -2.9 gives -2 and not -3.
    EXPECT_EQ(saturatingInteger(1e300), int64Max);
    EXPECT_EQ(saturatingInteger(-std::numeric_limits<double>::infinity()), int64Min);
    EXPECT_EQ(saturatingInteger(-2.9), -2);
}

// The standard steps are 1, 10 with shift and 100 with command. Option adds 1 here because the
// field holds whole numbers. 5 plus 100 is 105 and ends at the limit of 100.
TEST_F(StepperDelegate, ArrowKeysStepSingleValuesByModifier) {
    struct Case {
        const char* name;
        bool up;
        StepModifiers modifiers;
        QString startText;
        int64_t value;
    };
    // An integer field showing 5, standard steps, limits 0 to 100.
    const std::vector<Case> cases{
        {"plain up", true, plain(), "5", 6},          {"shift up", true, shift(), "5", 15},
        {"command up clamps", true, command(), "5", 100}, {"option up on whole numbers", true, option(), "5", 6},
        {"down at the minimum", false, plain(), "0", 0}, {"down", false, shift(), "50", 40},
        {"text over the bound value", true, plain(), "40", 41},
    };
    for (const auto& c : cases) {
        Field<int64_t> field(5, ArrowKeyIncrements::standard(), 0, 100, number_formatter::integerOnly());
        // Set without an announcement, so the bound value is still 5. The case that shows 40 must
        // therefore reach 41 and not 6.
        field.text = c.startText;
        // A step counts as handled even when the limit leaves the value unchanged, as with 0 going
        // down at a minimum of 0.
        ASSERT_TRUE(field.step(c.up, c.modifiers)) << c.name;
        EXPECT_EQ(field.state.get(), c.value) << c.name;
        EXPECT_EQ(field.text, QString::number(c.value)) << c.name;
        // After a step the whole number is selected, so typing next would replace it.
        EXPECT_EQ(field.selection, std::make_pair(qsizetype(0), field.text.size())) << c.name;
        // A step is a finished entry and sets the flag at once, without an end of editing.
        EXPECT_TRUE(field.delegate.hasCommittedNewNumber) << c.name;
    }
}

TEST_F(StepperDelegate, DecimalsStepByTheMicroStepAndFormat) {
    Field<double> field(1.25, ArrowKeyIncrements::standard(), std::nullopt, std::nullopt, number_formatter::plainDecimal());
    EXPECT_EQ(field.text, "1.25");
    ASSERT_TRUE(field.step(true, option()));
    // Compared with a tolerance because 0.1 has no exact binary form; the step to 2.25 below is
    // exact and can be compared directly.
    EXPECT_DOUBLE_EQ(field.state.get(), 1.35);
    EXPECT_EQ(field.text, "1.35");
    // Puts back the old text while the state holds 1.35. The next step gives 2.25, which shows
    // that it starts from the text; from the state it would be 2.35.
    field.text = "1.25";
    ASSERT_TRUE(field.step(true, plain()));
    EXPECT_EQ(field.state.get(), 2.25);
    EXPECT_EQ(field.text, "2.25");

    // Missing steps fall back to the small step; without a small step nothing steps.
    Field<double> partial(1, ArrowKeyIncrements{std::nullopt, 2, std::nullopt, std::nullopt}, std::nullopt, std::nullopt,
                          number_formatter::plainDecimal());
    // The one step given is the small one, 2. Three steps that each fall back to it take 1 to 3, 5
    // and 7.
    for (StepModifiers m : {option(), shift(), command()}) {
        ASSERT_TRUE(partial.step(true, m));
    }
    EXPECT_EQ(partial.state.get(), 7);
    Field<double> none(1, ArrowKeyIncrements::none(), std::nullopt, std::nullopt, number_formatter::plainDecimal());
    // Unhandled rather than handled without effect, so a widget can let the arrow key do its usual
    // work.
    EXPECT_FALSE(none.step(true, plain()));
    EXPECT_EQ(none.state.get(), 1);
}

// The first step out of an empty value places a starting number and adds nothing to it: a minimum
// of 3 gives 3 for up and down alike, not 4 or 2. Without a minimum the start is 0.
TEST_F(StepperDelegate, EmptyValuesStepOntoTheMinimumOrZero) {
    struct Case {
        std::optional<double> minimum;
        bool up;
        int64_t expected;
    };
    for (const auto& c : std::vector<Case>{{3, true, 3}, {3, false, 3}, {std::nullopt, true, 0}, {std::nullopt, false, 0}}) {
        Field<std::optional<int64_t>> field(std::nullopt, ArrowKeyIncrements::standard(), c.minimum, std::nullopt,
                                            number_formatter::integerOnly());
        EXPECT_EQ(field.text, "");
        ASSERT_TRUE(field.step(c.up, plain()));
        EXPECT_EQ(field.state.get(), c.expected);
        EXPECT_EQ(field.text, QString::number(c.expected));
    }
    // A value that cannot be empty steps from the bound value when the text holds no number.
    Field<int64_t> integer(7, ArrowKeyIncrements::standard(), std::nullopt, std::nullopt, number_formatter::integerOnly());
    // The field shows no number, but its type has no empty state, so the step counts from the
    // bound 7.
    integer.text = "";
    ASSERT_TRUE(integer.step(true, plain()));
    EXPECT_EQ(integer.state.get(), 8);
}

TEST_F(StepperDelegate, EmptyTextStandsForTheEmptyValueOnly) {
    Field<std::optional<int64_t>> optional(4, ArrowKeyIncrements::none(), std::nullopt, std::nullopt, number_formatter::integerOnly());
    // The result is an optional of an optional. The outer one tells whether the text could be
    // read, the inner one is the value, so an empty text is a successful reading of no value.
    auto parsed = optional.delegate.parsedValue("");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_FALSE(parsed->has_value());
    optional.type("");
    EXPECT_EQ(optional.state.get(), std::nullopt);
    // Ending must not turn the empty value into 0, although letters in a field that cannot be
    // empty do commit as 0.
    optional.endEditing();
    EXPECT_EQ(optional.state.get(), std::nullopt);
    EXPECT_EQ(optional.text, "");

    Field<int64_t> integer(4, ArrowKeyIncrements::none(), std::nullopt, std::nullopt, number_formatter::integerOnly());
    // Here the outer optional is empty: a plain integer cannot stand for an empty text, so typing
    // it leaves the bound 4 alone.
    EXPECT_EQ(integer.delegate.parsedValue(""), std::nullopt);
    integer.type("");
    EXPECT_EQ(integer.state.get(), 4);
}

TEST_F(StepperDelegate, TypingWritesAndEndingCommitsClamped) {
    Field<int64_t> field(5, ArrowKeyIncrements::standard(), 2, 100, number_formatter::integerOnly());
    field.type("150");
    EXPECT_EQ(field.state.get(), 150);  // unclamped while typing
    // Typing has written the value but not committed it; the flag turns true once editing ends.
    EXPECT_FALSE(field.delegate.hasCommittedNewNumber);
    field.endEditing();
    EXPECT_EQ(field.state.get(), 100);
    EXPECT_EQ(field.text, "100");
    EXPECT_TRUE(field.delegate.hasCommittedNewNumber);

    // Letters commit as 0, clamped to the limits.
    field.type("abc");
    // Letters cannot be read as a number, so typing them writes nothing and the 100 from the last
    // commit remains until editing ends.
    EXPECT_EQ(field.state.get(), 100);
    field.endEditing();
    EXPECT_EQ(field.state.get(), 2);
    EXPECT_EQ(field.text, "2");
    // A text that begins with a number commits that number.
    field.type("12abc");
    field.endEditing();
    EXPECT_EQ(field.state.get(), 12);
}

// While typing, a validator that returns nothing blocks the write, and the end of editing goes
// back to the last accepted value. A step treats the same answer differently and writes its own
// result.
TEST_F(StepperDelegate, LiveValidatorAcceptsReplacesOrRejects) {
    auto evenOnly = [](const int64_t& v) -> std::optional<int64_t> {
        if (v % 2 == 0) return v;
        return std::nullopt;
    };
    Field<int64_t> field(4, ArrowKeyIncrements::standard(), 0, 1000, number_formatter::integerOnly(), evenOnly);
    field.type("8");
    EXPECT_EQ(field.state.get(), 8);
    field.type("9");
    EXPECT_EQ(field.state.get(), 8);  // rejected: nothing written
    // The flag is already true here, before editing ends, unlike after the accepted 150 in the
    // test above.
    EXPECT_TRUE(field.delegate.hasCommittedNewNumber);
    field.endEditing();
    EXPECT_EQ(field.text, "8");  // the last accepted value again
    // With a validator, unreadable text falls back to the accepted 8. In the field without one,
    // the same letters commit as 0 and are then clamped.
    field.type("abc");
    field.endEditing();
    EXPECT_EQ(field.state.get(), 8);
    EXPECT_EQ(field.text, "8");
    // A step writes the stepped value when the validator gives none.
    ASSERT_TRUE(field.step(true, plain()));
    // 9 is odd and the validator gives nothing for it, yet the step from 8 writes it.
    EXPECT_EQ(field.state.get(), 9);

    Field<int64_t> rounding(4, ArrowKeyIncrements::standard(), std::nullopt, std::nullopt, number_formatter::integerOnly(),
                            [](const int64_t& v) -> std::optional<int64_t> { return v / 10 * 10; });
    // A value that the validator does return replaces the stepped one: 4 plus 10 is 14, and 14 /
    // 10 * 10 in integers is 10.
    ASSERT_TRUE(rounding.step(true, shift()));
    EXPECT_EQ(rounding.state.get(), 10);
    EXPECT_EQ(rounding.text, "10");
}

// Text beyond the integer range is read as a double and brought into range before it becomes an
// integer. Unlike an ordinary 150, such a number meets the field's limits while still being typed:
// 1e400 with limits 2 to 100 writes 100 at once.
TEST_F(StepperDelegate, NumbersBeyondSixtyFourBitsClampAndNaNWritesNothing) {
    struct Case {
        QString text;
        std::optional<double> minimum;
        std::optional<double> maximum;
        std::optional<int64_t> typed;      // the value written while typing (none: nothing)
        int64_t committed;                 // after the end of editing
        std::optional<int64_t> steppedUp;  // after a step up from that text (none: nothing)
    };
    const std::vector<Case> cases{
        {"1e400", std::nullopt, std::nullopt, int64Max, int64Max, int64Max},
        {"1e400", 2, 100, 100, 100, 100},
        {"inf", std::nullopt, std::nullopt, int64Max, int64Max, int64Max},
        {"-inf", -5, std::nullopt, -5, -5, -5},
        {"-1e30", std::nullopt, std::nullopt, int64Min, int64Min, int64Min},
        {"-1e30", 2, 100, 2, 2, 2},
        {"nan", std::nullopt, std::nullopt, std::nullopt, 7, std::nullopt},
        {"nan", 2, 100, std::nullopt, 7, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string name = c.text.toStdString();
        Field<int64_t> field(7, ArrowKeyIncrements::standard(), c.minimum, c.maximum, number_formatter::integerOnly());
        field.type(c.text);
        // The fields start at 7, so value_or(7) checks that nothing was written. NaN has no place
        // in any range, which is why it must leave the value alone instead of being clamped.
        EXPECT_EQ(field.state.get(), c.typed.value_or(7)) << name;
        field.endEditing();
        EXPECT_EQ(field.state.get(), c.committed) << name;
        // The end of editing also replaces the unusable text, so nan turns back into 7.
        EXPECT_EQ(field.text, QString::number(c.committed)) << name;

        // A fresh field, so that the step starts from the raw text and not from what the commit
        // above has already repaired.
        Field<int64_t> stepped(7, ArrowKeyIncrements::standard(), c.minimum, c.maximum, number_formatter::integerOnly());
        stepped.text = c.text;
        // Stepping NaN is still reported as handled, though neither the value nor the text
        // changes.
        ASSERT_TRUE(stepped.step(true, plain())) << name;
        EXPECT_EQ(stepped.state.get(), c.steppedUp.value_or(7)) << name;
        if (!c.steppedUp) {
            EXPECT_EQ(stepped.text, c.text) << name;
        }
    }
    // The largest integer steps and shows without leaving the range.
    Field<int64_t> top(int64Max, ArrowKeyIncrements::standard(), std::nullopt, std::nullopt, number_formatter::integerOnly());
    EXPECT_EQ(top.text, "9223372036854775807");
    // Adding 100 to the largest integer would overflow, so the step stays at the top. The text
    // must also keep its exact digits, which a trip through a double would round up to ...808.
    ASSERT_TRUE(top.step(true, command()));
    EXPECT_EQ(top.state.get(), int64Max);
    EXPECT_EQ(top.text, "9223372036854775807");
    // Optional integers alike.
    Field<std::optional<int64_t>> optional(std::nullopt, ArrowKeyIncrements::standard(), std::nullopt, std::nullopt,
                                           number_formatter::integerOnly());
    optional.type("-1e400");
    EXPECT_EQ(optional.state.get(), int64Min);
}

// Without a formatter the delegate does not turn a bound number into text, so a new value or the
// end of editing leaves the shown text alone. A step has to show its result and falls back to a
// standard form.
TEST_F(StepperDelegate, FieldsWithoutFormatterOnlyRewriteTheirTextOnSteps) {
    Field<int64_t> field(5, ArrowKeyIncrements::standard(), std::nullopt, std::nullopt, nullptr);
    EXPECT_EQ(field.text, "");
    field.state.set(9);
    EXPECT_EQ(field.delegate.textForBoundValue("5"), std::nullopt);
    field.text = "5";
    field.endEditing();
    EXPECT_EQ(field.text, "5");
    ASSERT_TRUE(field.step(true, plain()));
    // The step starts from the shown 5 and gives 6; the 9 set above was never shown.
    EXPECT_EQ(field.text, "6");  // the standard decimal text
    Field<double> decimal(2, ArrowKeyIncrements::standard(), std::nullopt, std::nullopt, nullptr);
    decimal.text = "2";
    ASSERT_TRUE(decimal.step(true, plain()));
    // The fallback form depends on the value type: a whole double gets a fraction digit, while the
    // integer field above shows a bare 6.
    EXPECT_EQ(decimal.text, "3.0");
}

// Texts are compared by the number they stand for, so a user's 1.50 is not replaced by 1.5 halfway
// through typing. With a bound value of 1.256 the field shows two decimals, 1.26.
TEST_F(StepperDelegate, BoundValueChangesRewriteOnlyDifferentNumbers) {
    Field<double> field(1.5, ArrowKeyIncrements::none(), std::nullopt, std::nullopt, number_formatter::plainDecimal());
    EXPECT_EQ(field.delegate.textForBoundValue("1.50"), std::nullopt);  // the same number
    EXPECT_EQ(field.delegate.textForBoundValue("2"), QString("1.5"));
    field.state.set(1.256);
    EXPECT_EQ(field.delegate.textForBoundValue("1.5"), QString("1.26"));
    Field<std::optional<double>> optional(std::nullopt, ArrowKeyIncrements::none(), std::nullopt, std::nullopt,
                                          number_formatter::plainDecimal());
    EXPECT_EQ(optional.delegate.textForBoundValue(""), std::nullopt);
    // An empty string here is a real answer that clears the field, while std::nullopt in the line
    // above means that it is already right.
    EXPECT_EQ(optional.delegate.textForBoundValue("3"), QString(""));
}

// For a text value the validator waits until editing ends: all six letters reach the state first
// and are then cut to four. A bound change does rewrite the text without a formatter, since no
// formatting is needed.
TEST_F(StepperDelegate, TextValuesWriteAsTypedAndValidateAtTheEnd) {
    Field<std::string> field("", ArrowKeyIncrements::none(), std::nullopt, std::nullopt, nullptr,
                             [](const std::string& t) -> std::optional<std::string> {
                                 if (t.size() > 4) return t.substr(0, 4);
                                 return std::nullopt;
                             });
    field.type("abcdef");
    EXPECT_EQ(field.state.get(), "abcdef");
    // A text value without a number list has nothing to step, so the key is left unhandled.
    EXPECT_FALSE(field.step(true, plain()));
    field.endEditing();
    EXPECT_EQ(field.state.get(), "abcd");
    EXPECT_EQ(field.text, "abcd");
    field.state.set("xyz");
    EXPECT_EQ(field.delegate.textForBoundValue("abcd"), QString("xyz"));
}

NumberListFormat decimalList() { return NumberListFormat::decimalList(); }
NumberListFormat integerList() { return NumberListFormat::integerList(); }

QString listText(std::initializer_list<const char*> numbers) {
    QStringList parts;
    for (const char* n : numbers) parts << QString::fromUtf8(n);
    return parts.join(fs);
}

// Steps the numbers that the selection touches, or the one at the caret, and selects the span from
// the first to the last changed number. In the common list 10 covers units 0 to 2, 20 covers 3 to
// 5 and 30 covers 6 to 8. A selection of 1 to 4 touches the first two, so command gives 110 and
// 120, 7 units with the space between.
TEST_F(StepperDelegate, NumberListsStepTheSelectedNumbers) {
    struct Case {
        const char* name;
        NumberListFormat format;
        StepModifiers modifiers;
        bool up;
        QString text;
        qsizetype start;
        qsizetype length;
        QString expected;
        std::pair<qsizetype, qsizetype> selection;
    };
    const QString list = listText({"10", "20", "30"});
    const std::vector<Case> cases{
        {"caret inside 20", decimalList(), plain(), true, list, 4, 0, listText({"10", "21", "30"}), {3, 2}},
        {"everything selected", decimalList(), plain(), true, list, 0, list.size(), listText({"11", "21", "31"}), {0, 8}},
        {"caret after the last", decimalList(), plain(), true, list, list.size(), 0, listText({"10", "20", "31"}), {6, 2}},
        {"caret at the start", decimalList(), shift(), false, list, 0, 0, listText({"0", "20", "30"}), {0, 1}},
        {"selection from 10 into 20", decimalList(), command(), true, list, 1, 3, listText({"110", "120", "30"}), {0, 7}},
        {"micro step in decimals", decimalList(), option(), true, list, 4, 0, listText({"10", "20.1", "30"}), {3, 4}},
        {"no micro step in integers", integerList(), option(), true, list, 4, 0, listText({"10", "21", "30"}), {3, 2}},
        {"clamped to the maximum", decimalList(), command(), true, listText({"950"}), 0, 0, listText({"1000"}), {0, 4}},
        {"caret in the gap takes the earlier", decimalList(), plain(), true, QString("1") + fs + fs + "2", 2, 0,
         QString("2") + fs + fs + "2", {0, 1}},
        {"characters of two units before", decimalList(), plain(), true, QString::fromUtf8("e\u0301\U0001D7D8 5"), 5, 0,
         QString::fromUtf8("e\u0301\U0001D7D8 6"), {5, 1}},
        {"1e400 in an integer list", integerList(), plain(), true, "1e400", 5, 0, "1e401", {2, 3}},
        {"-1e30 in an integer list", integerList(), plain(), true, "-1e30", 0, 0, "0e30", {0, 1}},
    };
    for (const auto& c : cases) {
        // The limits 0 to 1000 hold for each number of a list: 950 plus 100 stops at 1000, and -1
        // plus 1 gives 0. Integer lists do not read exponents, so 1e400 is a 1 and a 400, and a
        // caret at the end changes just the 400.
        Field<std::string> field(c.text.toStdString(), ArrowKeyIncrements::standard(), 0, 1000, nullptr, {}, c.format);
        EXPECT_EQ(field.text, c.text) << c.name;
        ASSERT_TRUE(field.step(c.up, c.modifiers, c.start, c.length)) << c.name;
        // Everything between the numbers is kept as it was, such as the double gap or the letter
        // e. Lists are tidied when editing ends, not on a step.
        EXPECT_EQ(field.text, c.expected) << c.name;
        EXPECT_EQ(field.state.get(), c.expected.toStdString()) << c.name;
        EXPECT_EQ(field.selection, c.selection) << c.name;
    }
    // An integer beyond 64 bits steps to the end of the range.
    Field<std::string> huge("99999999999999999999", ArrowKeyIncrements::standard(), std::nullopt, std::nullopt, nullptr, {},
                            integerList());
    ASSERT_TRUE(huge.step(true, plain()));
    EXPECT_EQ(huge.text, "9223372036854775807");
    // The largest 64-bit integer has 19 digits, one fewer than the text it replaces, so the
    // selection must be measured on the new text.
    EXPECT_EQ(huge.selection, std::make_pair(qsizetype(0), qsizetype(19)));
    // Nothing to step: the key is not handled.
    for (const char* text : {"", "nan inf", "abc"}) {
        Field<std::string> field(text, ArrowKeyIncrements::standard(), std::nullopt, std::nullopt, nullptr, {}, integerList());
        EXPECT_FALSE(field.step(true, plain(), 0, 0)) << text;
    }
}

// Tidying picks out the numbers, drops whatever else was typed and joins them with the delimiter.
// Integer lists round halves away from zero, 1.5 to 2 and -2.5 to -3. They read -1e30 as -1 and
// 30, and cut twenty digits to the largest integer.
TEST_F(StepperDelegate, NumberListsTidyAtTheEnd) {
    struct Case {
        NumberListFormat format;
        std::string typed;
        QString tidied;
    };
    const std::vector<Case> cases{
        {decimalList(), "1, 2.5 x 3", listText({"1", "2.5", "3"})},
        {integerList(), "1.5 -2.5 7", listText({"2", "-3", "7"})},
        {integerList(), "99999999999999999999 nan inf -1e30", listText({"9223372036854775807", "-1", "30"})},
        {integerList(), "abc", ""},
    };
    for (const auto& c : cases) {
        Field<std::string> field("", ArrowKeyIncrements::standard(), std::nullopt, std::nullopt, nullptr, {}, c.format);
        field.type(QString::fromStdString(c.typed));
        // Until editing ends the state holds the raw text, including the parts that tidying will
        // drop.
        EXPECT_EQ(field.state.get(), c.typed);
        field.endEditing();
        EXPECT_EQ(field.text, c.tidied) << c.typed;
        EXPECT_EQ(field.state.get(), c.tidied.toStdString()) << c.typed;
    }
}

// Inserted text turns each run of blanks into one delimiter, and copied text turns delimiters back
// into ordinary spaces for use elsewhere. A list delimited by a comma and a space takes inserted
// text unchanged but still copies with spaces, and a field without a list changes nothing either
// way.
TEST_F(StepperDelegate, InsertedAndCopiedTextSubstitutions) {
    Field<std::string> list("", ArrowKeyIncrements::standard(), std::nullopt, std::nullopt, nullptr, {}, decimalList());
    EXPECT_EQ(list.delegate.substitutedInsertedText("1  2\t3"), listText({"1", "2", "3"}));
    EXPECT_EQ(list.delegate.substitutedInsertedText(" "), fs);
    EXPECT_EQ(list.delegate.substitutedInsertedText("12"), "12");
    EXPECT_EQ(list.delegate.substitutedCopiedText(listText({"1", "2", "3"})), "1 2 3");

    Field<std::string> commas("", ArrowKeyIncrements::standard(), std::nullopt, std::nullopt, nullptr, {},
                              NumberListFormat(NumberListFormat::Numbers::decimals, nullptr, ", "));
    EXPECT_EQ(commas.delegate.substitutedInsertedText("1  2"), "1  2");
    EXPECT_EQ(commas.delegate.substitutedCopiedText("1, 2"), "1 2");

    Field<std::string> plainText("", ArrowKeyIncrements::none(), std::nullopt, std::nullopt, nullptr);
    EXPECT_EQ(plainText.delegate.substitutedInsertedText("a  b"), "a  b");
    EXPECT_EQ(plainText.delegate.substitutedCopiedText(fs), fs);
}

TEST(CharacterPositions, ConvertBetweenUnitsAndCharacters) {
    // e + combining acute (2 units, 1 character), a mathematical zero (2 units), "5".
    const CharacterPositions positions(QString::fromUtf8("e\u0301\U0001D7D85"));
    EXPECT_EQ(positions.character(0), 0);
    EXPECT_EQ(positions.character(2), 1);
    EXPECT_EQ(positions.character(4), 2);
    EXPECT_EQ(positions.character(5), 3);
    // Unit 1 lies inside the first character. By default such a position goes back to the
    // character's start; passing true moves it on to the next one.
    EXPECT_EQ(positions.character(1), 0);
    EXPECT_EQ(positions.character(1, true), 1);
    EXPECT_EQ(positions.utf16(2), 4);
    // The end of a character range is excluded: characters 1 and 2 begin at unit 2 and cover 2 + 1
    // units, which gives a length of 3.
    EXPECT_EQ(positions.utf16Range({1, 3}), std::make_pair(qsizetype(2), qsizetype(3)));
    // Units 1 to 3 start inside the first character and end inside the second. The start moves
    // down and the end up, so partly covered characters are included whole.
    EXPECT_EQ(positions.characterRange(1, 2), (CharacterRange{0, 2}));
}

}  // namespace
}  // namespace kn::ui
