/*
 * Checks how proof settings are read from JSON, kept as the user's defaults and turned into header
 * date text. Data runs from JSON through read() into settings, or from settings through
 * saveAsUserPreferred() into a defaults store and back through userPreferred(). Order matters
 * within a test, because a decode can take missing header values from what was saved before it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/coding/coding.hpp"
#include "app/proof/proof_settings.hpp"
#include "app/values/coding_user_info.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

class ProofSettingsTest : public testing::Test {
protected:
    ScopedStandardUserDefaults defaults;
    ScopedLocaleOverride locale{"en_US"};

    // Without a fallback the key stays out of userInfo, and saved values may fill gaps; an entry
    // holding false stops that.
    static ProofSettings read(const std::string& text, std::optional<std::any> fallback = std::nullopt) {
        JSONDecoder decoder;
        if (fallback) decoder.userInfo[coding_user_info::fallbackToUserDefaultKey] = *fallback;
        return decoder.decode<ProofSettings>(text);
    }
};

TEST_F(ProofSettingsTest, DefaultsOfAnEmptyObject) {
    for (const char* text : {"{}", R"({"units":null,"pageSize":null,"header":null})"}) {
        const auto settings = read(text);
        EXPECT_TRUE(settings.removeEmptyGlyphs);
        EXPECT_EQ(settings.units, UnitSettings::localeDefault());
        EXPECT_EQ(settings.pageSize.width, Measurement::inches(11));
        EXPECT_EQ(settings.pageSize.height, Measurement::inches(8.5));
        EXPECT_EQ(settings.pageSize.width.unit, GraphicLengthUnit::inches);
        EXPECT_FALSE(settings.exportedFiles.exportFolder);
        EXPECT_EQ(settings.header, HeaderSettings{});
        EXPECT_EQ(settings.labels.fontSize.unit, settings.units.typography);
    }
    // A value of the wrong type is an error and is not replaced by the default.
    EXPECT_THROW(read(R"({"removeEmptyGlyphs":3})"), DecodingError);
}

TEST_F(ProofSettingsTest, LengthsFollowTheUnits) {
    const auto settings = read(
        R"({"units":{"layout":"mm","typography":"in"},"pageSize":{"width":72,"height":144},"labels":{"fontSize":36,"font":"X","currentFont":false}})");
    // Plain numbers are read as points and converted to the unit of their kind: 72 points become
    // 25.4 mm for the page, 36 points become 0.5 inch for the labels.
    EXPECT_EQ(settings.pageSize.width.unit, GraphicLengthUnit::millimeters);
    EXPECT_NEAR(settings.pageSize.width.value, 25.4, 1e-9);
    EXPECT_EQ(settings.labels.fontSize.unit, GraphicLengthUnit::inches);
    EXPECT_NEAR(settings.labels.fontSize.value, 0.5, 1e-9);
}

TEST_F(ProofSettingsTest, SavedDefaultsAndTheDateFormatFallback) {
    EXPECT_FALSE(ProofSettings::userPreferred());
    ProofSettings saved;
    saved.removeEmptyGlyphs = false;
    saved.header.dateFormat.includeYear = false;
    // The folder is not kept with the saved settings. It has its own default, which
    // userPreferred() fills in once that is set.
    saved.exportedFiles.exportFolder = LinkedFile{url::Url("/tmp/elsewhere")};
    saved.saveAsUserPreferred();
    const auto preferred = ProofSettings::userPreferred();
    ASSERT_TRUE(preferred);
    EXPECT_FALSE(preferred->removeEmptyGlyphs);
    EXPECT_FALSE(preferred->exportedFiles.exportFolder);
    EXPECT_FALSE(read("{}").header.dateFormat.includeYear);
    // A string is not a boolean, so the saved format still applies; a real false brings back the
    // built-in format with the year.
    EXPECT_FALSE(read("{}", std::string("no")).header.dateFormat.includeYear);
    EXPECT_TRUE(read("{}", false).header.dateFormat.includeYear);

    ExportedFileSettings::setDefaultExportFolder(LinkedFile{url::Url("/tmp/Proofs")});
    EXPECT_EQ(ProofSettings::userPreferred()->exportedFiles.exportFolder->url, url::Url("/tmp/Proofs"));
}

TEST(ProofSettingsDefaultTest, ASettingsFileThatCannotBeWrittenKeepsThePreviousDefault) {
    test::TemporaryFolder folder;
    ScopedStandardUserDefaults defaults(folder / "config" / "settings.json");
    ProofSettings first;
    first.exportedFiles.fileName = "First";
    first.saveAsUserPreferred();

    // A plain file takes the folder's name, so config/settings.json cannot be created; the failed
    // save must not replace the first default.
    std::filesystem::remove_all(folder / "config");
    test::writeFile(folder / "config", "blocker");
    ProofSettings second;
    second.exportedFiles.fileName = "Second";
    EXPECT_THROW(second.saveAsUserPreferred(), Error);
    ASSERT_TRUE(ProofSettings::userPreferred());
    EXPECT_EQ(ProofSettings::userPreferred()->exportedFiles.fileName, "First");
}

TEST_F(ProofSettingsTest, MigratingTheExportFolder) {
    const std::string legacy =
        R"({"exportedFiles":{"fileName":"P","exportFolder":"/tmp/Old"},"removeEmptyGlyphs":true})";
    // Stored as raw bytes, because saveAsUserPreferred() would drop the folder that the migration
    // has to find.
    defaults.store().setData(ProofSettings::userDefaultsKey, Blob{std::vector<uint8_t>(legacy.begin(), legacy.end())});
    ProofSettings::migrateDefaultExportFolder();
    EXPECT_EQ(ExportedFileSettings::defaultExportFolder()->url, url::Url("/tmp/Old"));
    // Decoded settings would show the folder again from its own default, so the stored bytes are
    // searched instead.
    const auto data = defaults.store().data(ProofSettings::userDefaultsKey);
    EXPECT_EQ(std::string(data->bytes.begin(), data->bytes.end()).find("/tmp/Old"), std::string::npos);
}

class FixedDate {
public:
    FixedDate(const char* epoch, const char* zone) {
        set("KN_FIXED_DATE_EPOCH", epoch);
        set("KN_FIXED_DATE_TZ", zone);
    }
    ~FixedDate() {
        unsetenv("KN_FIXED_DATE_EPOCH");
        unsetenv("KN_FIXED_DATE_TZ");
    }

private:
    // A null value means "not set", which setenv cannot express, so the variable is removed.
    static void set(const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
};

TEST_F(ProofSettingsTest, HeaderDate) {
    ProofSettings settings;
    settings.header.localizeDate = false;
    // Without a zone, time 0 falls on the afternoon before 1970, eight hours behind UTC. An
    // unknown zone gives January 1, so it does not use that default. A leading space, a trailing
    // letter, inf or nan leaves the date unfixed.
    const struct {
        const char* epoch;
        const char* zone;
        const char* expected;  // none: not fixed
    } cases[] = {
        {"0", nullptr, "Dec 31, 1969"},
        {"0", "Europe/Berlin", "Jan 1, 1970"},
        {"0", "Not/AZone", "Jan 1, 1970"},
        {"1.5e9", "UTC", "Jul 14, 2017"},
        {" 0", nullptr, nullptr},
        {"0x", nullptr, nullptr},
        {"inf", nullptr, nullptr},
        {"nan", nullptr, nullptr},
        {nullptr, "UTC", nullptr},
    };
    for (const auto& c : cases) {
        FixedDate fixed(c.epoch, c.zone);
        EXPECT_EQ(ProofSettings::fixedHeaderDate().has_value(), c.expected != nullptr) << (c.epoch ? c.epoch : "none");
        const auto text = settings.headerDateString();
        if (c.expected) {
            EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        } else {
            // A rejected number that was still read as 0 would show up here as 1969.
            EXPECT_EQ(text.find("1969"), std::string::npos) << text;
        }
    }
    FixedDate fixed("0", nullptr);
    EXPECT_NE(settings.headerDateString().find("4:00"), std::string::npos);
    settings.header.showDateTime = false;
    EXPECT_EQ(settings.headerDateString(), "");
    // Cleared so that the empty text below comes from the date format with its parts off, not from
    // the false set above.
    settings.header.showDateTime = std::nullopt;
    settings.header.dateFormat = DateFormatSettings{false, false, false, false, false};
    EXPECT_EQ(settings.headerDateString(), "");
}

}  // namespace
}  // namespace kn
