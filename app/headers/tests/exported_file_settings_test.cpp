/*
 * Tests how the settings for an exported file are read, written and described, and how the default
 * export folder is kept in the user defaults. Reading is lenient inside the object: a value of the
 * wrong type or an unknown name gives way to the default instead of failing.
 */
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/headers/exported_file_settings.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

ExportedFileSettings readSettings(const char* json) { return sharedJSONDecoder().decode<ExportedFileSettings>(json); }

TEST(ExportedFileSettingsTest, TolerantReading) {
    EXPECT_EQ(readSettings("{}"), ExportedFileSettings{});
    // Here the number, the word for a flag, the unknown placement and the null are all passed
    // over. The key addTimestamp is read as addDate, so that flag ends up true.
    const auto value = readSettings(R"({"fileName": 3, "addStyleName": "yes", "addTimestamp": true, "addTime": false,
                               "dynamicInfoPlacement": "elsewhere", "addPDFNumber": null, "multiplePDFs": true})");
    EXPECT_EQ(value.fileName, "Font Proof");
    EXPECT_FALSE(value.addStyleName);
    EXPECT_TRUE(value.addDate);
    EXPECT_FALSE(value.addTime);
    EXPECT_EQ(value.dynamicInfoPlacement, ExportedFileSettings::FileNameAdditionPlacement::suffix);
    EXPECT_TRUE(value.multiplePDFs);
    EXPECT_EQ(readSettings(R"({"fileName": "", "dynamicInfoPlacement": "prefix"})").fileName, "");
    EXPECT_EQ(readSettings(R"({"dynamicInfoPlacement": "prefix"})").dynamicInfoPlacement,
              ExportedFileSettings::FileNameAdditionPlacement::prefix);
    // The leniency ends at the outermost value, which has to be an object.
    EXPECT_THROW(readSettings("[]"), DecodingError);
}

TEST(ExportedFileSettingsTest, WrittenAndReadBack) {
    ExportedFileSettings value;
    value.fileName = "Proof";
    value.addPDFNumber = false;
    value.exportFolder = LinkedFile{url::fromUserPath("~/Desktop/Proofs")};
    const std::string text = sharedJSONEncoder().encode(value);
    // The folder is written as a plain string in its short form with the tilde, not as an object
    // or an expanded path.
    EXPECT_NE(text.find(R"("exportFolder":"~/Desktop/Proofs")"), std::string::npos);
    EXPECT_EQ(sharedJSONDecoder().decode<ExportedFileSettings>(text), value);
}

TEST(ExportedFileSettingsTest, PlacementWrittenOnlyWhenItIsPrefix) {
    // Files written earlier carry the suffix placement explicitly; they read back the same.
    const auto suffix = readSettings(R"({"dynamicInfoPlacement": "suffix"})");
    EXPECT_EQ(suffix, ExportedFileSettings{});
    // Suffix is the default, so its key is left out and a missing key reads back as suffix.
    // Changing the default would change the meaning of files already written.
    EXPECT_EQ(sharedJSONEncoder().encode(suffix).find("dynamicInfoPlacement"), std::string::npos);
    auto prefix = suffix;
    prefix.dynamicInfoPlacement = ExportedFileSettings::FileNameAdditionPlacement::prefix;
    const std::string text = sharedJSONEncoder().encode(prefix);
    EXPECT_NE(text.find(R"("dynamicInfoPlacement":"prefix")"), std::string::npos);
    EXPECT_EQ(readSettings(text.c_str()), prefix);
}

TEST(ExportedFileSettingsTest, DebugDescriptionHasSixLines) {
    ExportedFileSettings value;
    // These three are set to show that the description leaves them out: the expected text is that
    // of the default settings.
    value.addPDFNumber = true;
    value.multiplePDFs = true;
    value.dynamicInfoPlacement = ExportedFileSettings::FileNameAdditionPlacement::prefix;
    EXPECT_EQ(value.debugDescription(),
              "fileName: Font Proof\naddStyleName: false\naddFamilyName: false\naddDate: false\naddTime: false\n"
              "exportFolder: None");
    value.addDate = true;
    value.exportFolder = LinkedFile{url::fromUserPath("~/Proofs")};
    EXPECT_EQ(value.debugDescription(),
              "fileName: Font Proof\naddStyleName: false\naddFamilyName: false\naddDate: true\naddTime: false\n"
              "exportFolder: ~/Proofs");
}

TEST(ExportedFileSettingsTest, DefaultExportFolderInTheUserDefaults) {
    ScopedStandardUserDefaults defaults;
    EXPECT_FALSE(ExportedFileSettings::defaultExportFolder());
    const LinkedFile folder{url::fromUserPath("~/Exports")};
    ExportedFileSettings::setDefaultExportFolder(folder);
    const auto stored = UserDefaults::standard().data("exportFolder");
    ASSERT_TRUE(stored);
    // The stored bytes are JSON, so the quotation marks belong to the value.
    EXPECT_EQ(std::string(stored->bytes.begin(), stored->bytes.end()), "\"~/Exports\"");
    EXPECT_EQ(ExportedFileSettings::defaultExportFolder(), folder);
    // A plain string under the same key, without JSON quotation marks, is accepted as a folder
    // too.
    UserDefaults::standard().setString("exportFolder", "~/Legacy");
    EXPECT_EQ(ExportedFileSettings::defaultExportFolder()->description(), "~/Legacy");
    // Setting no folder brings back the state from before the first call.
    ExportedFileSettings::setDefaultExportFolder(std::nullopt);
    EXPECT_FALSE(ExportedFileSettings::defaultExportFolder());
}

}  // namespace
}  // namespace kn
