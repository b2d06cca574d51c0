/*
 * Builds, reads, writes and stores the settings that cover a whole proof, and makes the date text
 * of page headers. Construction and decoding both settle the units first, then derive default
 * labels and page size from them. The user's saved default is JSON under one user-defaults key;
 * reading it switches the fallback to saved defaults off, since decoding a missing header may
 * itself ask for them. The export folder is stripped on saving and put back from its own default
 * on reading.
 */
#include "app/proof/proof_settings.hpp"

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/units/page_size_preset.hpp"
#include "app/values/coding_user_info.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {

namespace {

// The header decoder takes the date format of the saved default settings through this provider.
const bool dateFormatProviderInstalled = [] {
    // The lambda reads the saved settings at each call, so a default saved later in the run is
    // seen too.
    header_settings::setUserPreferredDateFormat([]() -> std::optional<DateFormatSettings> {
        if (auto saved = ProofSettings::userPreferred()) return saved->header.dateFormat;
        return std::nullopt;
    });
    return true;
}();

LabelSettings defaultLabels(const UnitSettings& units) {
    LabelSettings labels = LabelSettings::defaultSettings(units.typography);
    labels.fontSize = LabelSettings::defaultFontSize()[units.typography];
    return labels;
}

// A whole C-locale floating-point number: no leading blank, nothing after it, finite.
std::optional<double> parseEpoch(const char* text) {
    // strtod skips leading white space by itself, so a blank in front has to be refused by hand.
    if (!text || !*text || std::isspace(static_cast<unsigned char>(*text))) return std::nullopt;
    // Created once and kept for the life of the process; with it a decimal comma in the user's
    // locale does not change how the number reads.
    static const locale_t posix = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    const double value = strtod_l(text, &end, posix);
    // "1700000000.5" passes; "12x" stops at the x; "inf", "nan" and an overflowing "1e999" do
    // parse but are not finite.
    if (end == text || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

// Members are initialised in declaration order: units stands before pageSize, which may therefore
// use it, but after labels, which is why the labels are set in the body.
ProofSettings::ProofSettings()
    : units(UnitSettings::localeDefault()), pageSize(defaultPageSize(units.layout)) {
    (void)dateFormatProviderInstalled;
    labels = defaultLabels(units);
    exportedFiles.exportFolder = ExportedFileSettings::defaultExportFolder();
}

SizeMeasurement ProofSettings::defaultPageSize(GraphicLengthUnit layoutUnit) {
    const auto& preset = PageSizePreset::localeDefault(layoutUnit);
    return preset.size().convertedWithoutEpsilon(layoutUnit).oriented(PageOrientation::landscape);
}

ProofSettings ProofSettings::decode(const Decoder& decoder) {
    (void)dateFormatProviderInstalled;
    const bool fallback = coding_user_info::fallbackToUserDefault(decoder.userInfo());
    auto exportedFiles = decoder.decodeIfPresent<ExportedFileSettings>("exportedFiles");
    auto removeEmptyGlyphs = decoder.decodeIfPresent<bool>("removeEmptyGlyphs");
    auto header = decoder.decodeIfPresent<HeaderSettings>("header");
    auto labels = decoder.decodeIfPresent<LabelSettings>("labels");
    auto units = decoder.decodeIfPresent<UnitSettings>("units");
    auto pageSize = decoder.decodeIfPresent<SizeMeasurement>("pageSize");

    ProofSettings settings;
    settings.units = units.value_or(UnitSettings::localeDefault());
    // Without the key, this replaces what the constructor filled in, the default export folder
    // included.
    settings.exportedFiles = exportedFiles.value_or(ExportedFileSettings{});
    settings.removeEmptyGlyphs = removeEmptyGlyphs.value_or(true);
    if (header) {
        settings.header = *header;
    } else {
        settings.header = HeaderSettings{};
        // userPreferred() decodes with this flag off. Otherwise a saved default without a header
        // would ask for itself again without end.
        if (fallback) {
            if (auto saved = userPreferred()) settings.header.dateFormat = saved->header.dateFormat;
        }
    }
    settings.labels = labels ? *labels : defaultLabels(settings.units);
    settings.pageSize = pageSize.value_or(defaultPageSize(settings.units.layout));
    // Conversion comes last so that stored and default values both end in the units in effect: a
    // page stored as 11 inches wide under a millimetre layout becomes 279.4 mm.
    settings.pageSize.convert(settings.units.layout);
    settings.labels.fontSize.convertWithEpsilon(settings.units.typography);
    return settings;
}

void ProofSettings::encode(Encoder& encoder) const {
    encoder.encode("exportedFiles", exportedFiles);
    encoder.encode("removeEmptyGlyphs", removeEmptyGlyphs);
    encoder.encode("header", header);
    encoder.encode("labels", labels);
    encoder.encode("units", units);
    encoder.encode("pageSize", pageSize);
}

std::optional<ProofSettings> ProofSettings::userPreferred() {
    const auto data = UserDefaults::standard().data(userDefaultsKey);
    if (!data) return std::nullopt;
    JSONDecoder decoder;
    decoder.userInfo[coding_user_info::fallbackToUserDefaultKey] = false;
    std::optional<ProofSettings> settings;
    try {
        settings = decoder.decode<ProofSettings>(std::string(data->bytes.begin(), data->bytes.end()));
    } catch (const std::exception& error) {
        console::printLine(std::string("Error decoding user-preferred proof settings:\n ") + error.what());
        return std::nullopt;
    }
    // The separate default wins. When there is none, a folder still kept inside the saved value
    // stays in place, and migrateDefaultExportFolder() depends on that.
    if (auto folder = ExportedFileSettings::defaultExportFolder()) settings->exportedFiles.exportFolder = folder;
    return settings;
}

void ProofSettings::saveAsUserPreferred() const {
    ProofSettings copy = *this;
    // Only the copy loses its folder; the settings being saved keep theirs.
    copy.exportedFiles.exportFolder = std::nullopt;
    const std::string text = sharedJSONEncoder().encode(copy);
    if (!UserDefaults::standard().setData(userDefaultsKey, Blob{std::vector<uint8_t>(text.begin(), text.end())})) {
        throw Error("ProofSettings", 0, "The settings file could not be written.");
    }
}

void ProofSettings::migrateDefaultExportFolder() {
    auto saved = userPreferred();
    if (!saved) return;
    if (ExportedFileSettings::defaultExportFolder()) return;
    // The folder is stored under its own default before the saved settings are rewritten without
    // it. If that rewrite fails, the folder is already kept, and the failure is only printed.
    ExportedFileSettings::setDefaultExportFolder(saved->exportedFiles.exportFolder);
    try {
        saved->saveAsUserPreferred();
    } catch (const std::exception& error) {
        console::printLine(std::string("Issue preparing proof settings for user defaults. ") + error.what());
    }
}

std::string ProofSettings::debugDescription() const {
    return "exportedFiles: \n" + exportedFiles.debugDescription() + "\nremoveEmptyGlyphs: " +
           (removeEmptyGlyphs ? "true" : "false") + "\nheader: \n" + header.debugDescription() + "\nlabels: \n" +
           labels.debugDescription() + "\nunits: \n" + units.debugDescription() +
           "\npageSize: " + pageSize.formattedDescription();
}

std::optional<ProofSettings::FixedDate> ProofSettings::fixedHeaderDate() {
    const auto seconds = parseEpoch(std::getenv("KN_FIXED_DATE_EPOCH"));
    if (!seconds) return std::nullopt;
    const char* zone = std::getenv("KN_FIXED_DATE_TZ");
    return FixedDate{Date::fromUnixTime(*seconds), TimeZone(zone ? zone : "America/Los_Angeles")};
}

std::string ProofSettings::headerDateString() const {
    if (!header.dateTimeIsOn()) return "";
    const Locale locale = header.localizeDate ? Locale::current() : Locale("en_US");
    const auto style = header.dateFormat.formatStyle(locale);
    if (!style) return "";
    // The fixed time zone goes with the fixed date only; the running clock is formatted in the
    // style's own zone.
    if (const auto fixed = fixedHeaderDate()) return style->withTimeZone(fixed->timeZone).format(fixed->date);
    // The clock itself: Date::now() would take a fixed epoch that this header refused.
    const std::chrono::duration<double> sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return style->format(Date::fromUnixTime(sinceEpoch.count()));
}

ProofSettings::ProofSettings(const ProofSettings& other) = default;
ProofSettings::ProofSettings(ProofSettings&& other) noexcept = default;
ProofSettings& ProofSettings::operator=(const ProofSettings& other) = default;
ProofSettings& ProofSettings::operator=(ProofSettings&& other) noexcept = default;
ProofSettings::~ProofSettings() = default;

}  // namespace kn
