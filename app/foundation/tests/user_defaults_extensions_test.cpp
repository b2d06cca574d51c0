/*
 * Checks that the user_defaults readers tell an absent key, which gives no value, from a stored
 * one, which gives its conversion to the requested type. The first two tests pass a store of their
 * own; the last uses the forms without a store argument and fills the standard store through a
 * scoped object.
 */
#include <gtest/gtest.h>

#include "app/foundation/user_defaults_extensions.hpp"

namespace kn {
namespace {

TEST(UserDefaultsExtensions, AbsentKeysGiveNoValue) {
    UserDefaults defaults;
    EXPECT_FALSE(user_defaults::hasValue(defaults, "never"));
    EXPECT_EQ(user_defaults::optionalInteger(defaults, "never"), std::nullopt);
    EXPECT_EQ(user_defaults::optionalDouble(defaults, "never"), std::nullopt);
    EXPECT_EQ(user_defaults::optionalBool(defaults, "never"), std::nullopt);
    EXPECT_EQ(user_defaults::optionalString(defaults, "never"), std::nullopt);
}

// A stored 0, 0.0 or false must come back as a value, not as none, or callers would apply their
// default over a setting that was really made. Text converts too: "12" reads as 12 and as true,
// and "abc" as 0.
TEST(UserDefaultsExtensions, StoredZeroFalseAndOtherKindsGiveTheirConversion) {
    UserDefaults defaults;
    defaults.setInteger("zero", 0);
    defaults.setDouble("zeroDouble", 0.0);
    defaults.setBool("no", false);
    defaults.setString("text", "12");
    defaults.setString("word", "abc");
    EXPECT_EQ(user_defaults::optionalInteger(defaults, "zero"), 0);
    EXPECT_EQ(user_defaults::optionalDouble(defaults, "zeroDouble"), 0.0);
    EXPECT_EQ(user_defaults::optionalBool(defaults, "no"), false);
    EXPECT_EQ(user_defaults::optionalInteger(defaults, "text"), 12);
    EXPECT_EQ(user_defaults::optionalInteger(defaults, "word"), 0) << "a stored text never gives no value";
    EXPECT_EQ(user_defaults::optionalBool(defaults, "text"), true);
    EXPECT_EQ(user_defaults::optionalString(defaults, "zero"), "0");
    EXPECT_TRUE(user_defaults::hasValue(defaults, "no"));
}

TEST(UserDefaultsExtensions, ClassFormsReadTheStandardStore) {
    // The scoped object is declared first and lives to the end of the test, so the reads and the
    // write below fall within its lifetime.
    ScopedStandardUserDefaults scoped;
    EXPECT_EQ(user_defaults::optionalInteger("latestAppVersion"), std::nullopt);
    scoped.store().setInteger("latestAppVersion", 417);
    EXPECT_EQ(user_defaults::optionalInteger("latestAppVersion"), 417);
    EXPECT_EQ(user_defaults::optionalDouble("latestAppVersion"), 417.0);
    EXPECT_EQ(user_defaults::optionalBool("latestAppVersion"), true);
    EXPECT_EQ(user_defaults::optionalString("latestAppVersion"), "417");
    EXPECT_TRUE(user_defaults::hasValue("latestAppVersion"));
}

}  // namespace
}  // namespace kn
