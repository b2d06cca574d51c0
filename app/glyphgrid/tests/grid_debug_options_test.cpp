// Debug options as raw texts and as a user default (always of a temporary store).
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/glyphgrid/grid_debug_options.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

using GridLayout::DebugOptions;

TEST(DebugOptions, RawValueWritesOnlyTheFlagsThatAreOn) {
    EXPECT_EQ(DebugOptions::none.rawValue(), "{}");
    EXPECT_EQ((DebugOptions{false, true}).rawValue(), R"({"showFixedColumnsAndRows":true})");
    EXPECT_EQ(DebugOptions::all.rawValue(), R"({"showReservedSpace":true,"showFixedColumnsAndRows":true})");
    EXPECT_EQ(DebugOptions::fromRawValue("{}"), DebugOptions::none);
    EXPECT_EQ(DebugOptions::fromRawValue(DebugOptions::all.rawValue()), DebugOptions::all);
    EXPECT_EQ(DebugOptions::fromRawValue(R"({"showReservedSpace": false})"), DebugOptions::none);

    testing::internal::CaptureStdout();
    // Unreadable text gives no value instead of default options, and the message repeats the text
    // as it was passed.
    EXPECT_FALSE(DebugOptions::fromRawValue("not json"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not create DebugOptions from raw string: not json\n");
}

TEST(DebugOptions, UserDefaultReadsTextOnly) {
    // Must exist before the first read, so that the reads and writes below go to the temporary
    // store and not to the real settings.
    ScopedStandardUserDefaults defaults;
    EXPECT_FALSE(DebugOptions::userDefault());
    defaults.store().setString(DebugOptions::userDefaultsKey, R"({"showReservedSpace":true})");
    EXPECT_EQ(DebugOptions::userDefault(), (DebugOptions{true, false}));
    // Replaces the text under the same key. A value of another type counts as no setting at all.
    defaults.store().setInteger(DebugOptions::userDefaultsKey, 1);
    EXPECT_FALSE(DebugOptions::userDefault());

    defaults.store().setString(DebugOptions::userDefaultsKey, "{broken");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(DebugOptions::userDefault());
    const std::string output = testing::internal::GetCapturedStdout();
    // Only the start is compared, because the decoder's own error text follows it.
    EXPECT_EQ(output.rfind("Error decoding grid layout debug options from defaults:\n ", 0), 0u) << output;
    // No value lets a caller choose its own fallback. The broken text is read again here, after
    // the capture has ended.
    EXPECT_EQ(DebugOptions::userDefault().value_or(DebugOptions::none), DebugOptions::none);
}

}  // namespace
}  // namespace kn
