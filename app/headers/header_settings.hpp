#pragma once
// Which facts the page header of every page shows (proof and font names, section, date and page
// number) and how its date is written. Reading repairs inconsistent flag combinations, and the
// editing operations keep the same invariants:
// - the font file name and the family name are never both on;
// - at least one of proof file name, font file name and family name is on;
// - a shown date includes at least one part.
#include <functional>
#include <optional>
#include <string>

#include "app/headers/date_format_settings.hpp"

namespace kn {

class Encoder;
class Decoder;

struct HeaderSettings {
    std::optional<bool> showProofFileName;  // true or absent (off)
    bool showFileName = false;
    bool showFamilyName = true;
    bool showStyleName = true;
    bool showVersion = false;
    bool showDesigner = true;
    bool showSectionName = true;
    std::optional<bool> showDateTime;    // absent or true: shown
    std::optional<bool> showPageNumber;  // absent or true: shown
    bool localizeDate = true;
    DateFormatSettings dateFormat;

    // Effective flags and their editing operations.
    bool dateTimeIsOn() const { return showDateTime.value_or(true); }
    bool pageNumberIsOn() const { return showPageNumber.value_or(true); }
    bool proofFileNameIsOn() const { return showProofFileName == true; }
    bool fileNameIsOn() const { return showFileName; }
    bool familyNameIsOn() const { return showFamilyName; }
    void setProofFileNameIsOn(bool on);
    void setFamilyNameIsOn(bool on);
    void setFileNameIsOn(bool on);
    void setDateTimeIsOn(bool on);
    void setPageNumberIsOn(bool on);
    // Assigns the format and switches the date off when it became empty, on when it stopped being.
    void setDateFormat(const DateFormatSettings& format);
    void dateFormatDidChange(const DateFormatSettings& previous);

    // Every key optional; see the repair rules in the implementation. With the decoder's
    // "fallbackToUserDefault" (default true), a missing date format comes from the user's default
    // proof settings.
    static HeaderSettings decode(const Decoder& decoder);
    void encode(Encoder& encoder) const;

    // "Font Info, Section, Date, Page" and the like.
    std::string summary() const;
    // One line per field: "showFileName: false" ...
    std::string debugDescription() const;

    friend bool operator==(const HeaderSettings&, const HeaderSettings&) = default;
};

namespace header_settings {
// Where the date format of the user's default proof settings comes from (set by the proof
// settings); unset or giving none, a header read without a date format includes all five parts.
using UserPreferredDateFormat = std::function<std::optional<DateFormatSettings>()>;
void setUserPreferredDateFormat(UserPreferredDateFormat provider);
std::optional<DateFormatSettings> userPreferredDateFormat();
}  // namespace header_settings

}  // namespace kn
