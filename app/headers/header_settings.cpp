/*
 * Reads, edits and writes the page header's choices while keeping its name and date flags
 * consistent. The setters adjust related flags at once; decode reads each key as an optional
 * first, so that its repairs can tell a missing flag from an explicit false. For showDateTime and
 * showPageNumber none means on, for showProofFileName it means off, so the effective state comes
 * from the matching IsOn functions. The provider of the user's date format is shared by the whole
 * process under a mutex, and decode asks it only when no format was read and the fallback is
 * allowed.
 */
#include "app/headers/header_settings.hpp"

#include <mutex>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/values/coding_user_info.hpp"

namespace kn {

namespace header_settings {

namespace {
std::mutex providerMutex;
// The local static is built on first use, so a provider can be set during start-up whatever the
// order in which globals are initialised. Hold providerMutex while using the reference.
UserPreferredDateFormat& provider() {
    static UserPreferredDateFormat value;
    return value;
}
}  // namespace

void setUserPreferredDateFormat(UserPreferredDateFormat newProvider) {
    std::lock_guard lock(providerMutex);
    provider() = std::move(newProvider);
}

std::optional<DateFormatSettings> userPreferredDateFormat() {
    UserPreferredDateFormat current;
    {
        std::lock_guard lock(providerMutex);
        // The copy is called after the lock is released. Under the lock, a provider that came back
        // to one of these functions would lock the same std::mutex twice on one thread, which is
        // not allowed.
        current = provider();
    }
    return current ? current() : std::nullopt;
}

}  // namespace header_settings

void HeaderSettings::setProofFileNameIsOn(bool on) {
    if (on) {
        showProofFileName = true;
        return;
    }
    showProofFileName.reset();
    if (!showFamilyName && !showFileName) showFamilyName = true;
}

// Turning the family name on clears the file name. Turning it off when no other name is on brings
// in the proof file name, so that the header keeps a name.
void HeaderSettings::setFamilyNameIsOn(bool on) {
    showFamilyName = on;
    if (on) {
        showFileName = false;
    } else if (!showFileName && !proofFileNameIsOn()) {
        showProofFileName = true;
    }
}

// Mirrors setFamilyNameIsOn with the two names swapped, so a change to the rule belongs in both.
void HeaderSettings::setFileNameIsOn(bool on) {
    showFileName = on;
    if (on) {
        showFamilyName = false;
    } else if (!showFamilyName && !proofFileNameIsOn()) {
        showProofFileName = true;
    }
}

void HeaderSettings::setDateTimeIsOn(bool on) {
    if (!on) {
        showDateTime = false;
    } else if (dateFormat.includesAnything()) {
        // Reset rather than set to true: none already means shown, and encodeIfPresent then leaves
        // the key out.
        showDateTime.reset();
    } else {
        dateFormat = DateFormatSettings::yearMonthDay();
        showDateTime = true;
    }
}

void HeaderSettings::setPageNumberIsOn(bool on) {
    if (on) {
        showPageNumber.reset();
    } else {
        showPageNumber = false;
    }
}

void HeaderSettings::setDateFormat(const DateFormatSettings& format) {
    const DateFormatSettings previous = dateFormat;
    dateFormat = format;
    dateFormatDidChange(previous);
}

void HeaderSettings::dateFormatDidChange(const DateFormatSettings& previous) {
    // The flag moves only when the format changes between empty and filled. Going from one filled
    // format to another leaves a hidden date hidden.
    if (previous.includesAnything() && !dateFormat.includesAnything()) {
        showDateTime = false;
    } else if (!previous.includesAnything() && dateFormat.includesAnything()) {
        showDateTime = true;
    }
}

HeaderSettings HeaderSettings::decode(const Decoder& decoder) {
    auto proofFileName = decoder.decodeIfPresent<bool>("showProofFileName");
    auto fileName = decoder.decodeIfPresent<bool>("showFileName");
    auto familyName = decoder.decodeIfPresent<bool>("showFamilyName");
    const auto styleName = decoder.decodeIfPresent<bool>("showStyleName");
    const auto version = decoder.decodeIfPresent<bool>("showVersion");
    const auto designer = decoder.decodeIfPresent<bool>("showDesigner");
    const auto sectionName = decoder.decodeIfPresent<bool>("showSectionName");
    auto dateTime = decoder.decodeIfPresent<bool>("showDateTime");
    const auto pageNumber = decoder.decodeIfPresent<bool>("showPageNumber");
    const auto localize = decoder.decodeIfPresent<bool>("localizeDate");
    auto format = decoder.decodeIfPresent<DateFormatSettings>("dateFormat");
    const bool fallback = coding_user_info::fallbackToUserDefault(decoder.userInfo());

    HeaderSettings value;
    // The family name follows the file name when missing.
    value.showFileName = fileName.value_or(false);
    value.showFamilyName = familyName.value_or(!value.showFileName);

    // A read format that includes nothing hides the date, or becomes year, month and day when the
    // date is explicitly shown.
    if (format && !format->includesAnything()) {
        // Both changes go to the local copies, so this has to run before they are stored in value.
        // An explicit false keeps the empty format as it is.
        if (!dateTime) {
            dateTime = false;
        } else if (*dateTime) {
            format = DateFormatSettings::yearMonthDay();
        }
    }

    if (value.showFileName && value.showFamilyName) {
        // The style flag settles which name stays: an explicit true keeps the family name, while
        // false or missing keeps the file name.
        if (styleName == true) {
            value.showFileName = false;
        } else {
            value.showFamilyName = false;
        }
    }

    value.showStyleName = styleName.value_or(true);
    // Both names are off only when showFamilyName was read as false and showFileName was false or
    // missing. With showStyleName true the family name then comes back on; with it false or
    // missing, the file name does. A proof file name that is on suffices, and nothing is repaired.
    if (proofFileName != true && !value.showFileName && !value.showFamilyName) {
        if (!styleName) {
            value.showFileName = true;
            value.showStyleName = true;
        } else if (*styleName) {
            value.showFamilyName = true;
        } else {
            value.showFileName = true;
        }
    }

    value.showProofFileName = proofFileName;
    value.showVersion = version.value_or(false);
    value.showDesigner = designer.value_or(true);
    value.showSectionName = sectionName.value_or(true);
    value.showDateTime = dateTime;
    value.showPageNumber = pageNumber;
    value.localizeDate = localize.value_or(true);
    // With no format read and the fallback off, value keeps the format that a new
    // DateFormatSettings starts with.
    if (format) {
        value.dateFormat = *format;
    } else if (fallback) {
        value.dateFormat = header_settings::userPreferredDateFormat().value_or(DateFormatSettings::allParts());
    }
    return value;
}

void HeaderSettings::encode(Encoder& encoder) const {
    encoder.encodeIfPresent("showProofFileName", showProofFileName);
    encoder.encode("showFileName", showFileName);
    encoder.encode("showFamilyName", showFamilyName);
    encoder.encode("showStyleName", showStyleName);
    encoder.encode("showVersion", showVersion);
    encoder.encode("showDesigner", showDesigner);
    encoder.encode("showSectionName", showSectionName);
    encoder.encodeIfPresent("showDateTime", showDateTime);
    encoder.encodeIfPresent("showPageNumber", showPageNumber);
    encoder.encode("localizeDate", localizeDate);
    encoder.encode("dateFormat", dateFormat);
}

std::string HeaderSettings::summary() const {
    std::vector<std::pair<bool, const char*>> identity{{proofFileNameIsOn(), "Proof"}, {showFileName, "Font File"},
                                                       {showFamilyName, "Family"}, {showStyleName, "Style"},
                                                       {showDesigner, "Designer"}, {showVersion, "Version"}};
    std::vector<std::string> words;
    int count = 0;
    const char* only = nullptr;
    for (const auto& [on, name] : identity) {
        if (!on) continue;
        ++count;
        if (!only) only = name;
    }
    // A single fact is named itself, several are folded together: family name alone gives
    // "Family", family and style names give "Font Info". With none on, this part is left out.
    if (count >= 2) {
        words.emplace_back("Font Info");
    } else if (count == 1) {
        words.emplace_back(only);
    }
    if (showSectionName) words.emplace_back("Section");
    if (dateTimeIsOn()) words.emplace_back(dateFormat.includesOnlyTime() ? "Time" : "Date");
    if (pageNumberIsOn()) words.emplace_back("Page");
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : ", ") + word;
    return text;
}

std::string HeaderSettings::debugDescription() const {
    auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    auto optional = [&](const std::optional<bool>& value) {
        return value ? "Optional(" + flag(*value) + ")" : std::string("nil");
    };
    return "showProofFileName: " + optional(showProofFileName) + "\nshowFileName: " + flag(showFileName) +
           "\nshowFamilyName: " + flag(showFamilyName) + "\nshowStyleName: " + flag(showStyleName) +
           "\nshowVersion: " + flag(showVersion) + "\nshowDesigner: " + flag(showDesigner) +
           "\nshowSectionName: " + flag(showSectionName) + "\nshowDateTime: " + optional(showDateTime) +
           "\nshowPageNumber: " + optional(showPageNumber) + "\nlocalizeDate: " + flag(localizeDate) +
           "\ndateFormat: " + dateFormat.debugDescription();
}

}  // namespace kn
