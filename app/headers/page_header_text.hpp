#pragma once
// The texts of the page header: the font information of a page (proof name, font file or family,
// style, version, designer) written from the header settings, the right-hand date and page
// number, and the spacing shared by everything that lays the header out.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/coding/raw_value.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/foundation/proof_header.hpp"
#include "app/headers/header_settings.hpp"
#include "platform/native/core/error.hpp"
#include "platform/native/text/attributed_string.hpp"

namespace kn {

struct ProofFont;

namespace ProofHeader {

// The items of a header, in their declaration order.
enum class Component { fontFileName, familyName, proofFileName, styleName, designerName, version, sectionName };

// Every component but sectionName, in declaration order.
const std::vector<Component>& fontInfoComponents();

// Spacing in points. itemGap: the least gap between header parts that stand side by side.
// ruleGap: the gap below the header's text lines when the space above a section's content is
// worked out (not the larger headerGap above, which is the whole gap of a page with a header).
// lineGap: between the two lines of a multi-line header.
inline constexpr double itemGap = 10;
inline constexpr double componentSpacing = itemGap;
inline constexpr double ruleGap = 6;
inline constexpr double lineGap = 3;

// The separator between the proof name and the rest, and between the date and the page number.
inline constexpr std::string_view separator = "  \u00B7  ";

// The font-information text of a header. `font` null: the proof name alone. `proofName` none:
// "Untitled Proof". Reports ProofHeaderError::missingFontInfo when the font's information cannot
// be resolved and then gives the proof name.
std::string makeText(const HeaderSettings& settings, const ProofFont* font,
                     const std::optional<std::string>& proofName = std::nullopt, bool multipleFamilies = false,
                     bool multipleFiles = false, const std::set<Component>& excluding = {});

// The right-hand text: the date text and the page number, joined by the separator when both are
// there.
std::string joinPageNumber(const std::string& text, int64_t pageNumber, bool show);

// A header text as the renderers draw it: exactly the font and the foreground colour black over the
// whole text.
text::AttributedString attributedString(const std::string& text, const text::FontRef& font);

// The font's file name as a header shows it: the project file of a project style ("Missing font
// project", "Not yet saved"), else the font file ("Missing font project or file").
std::string fontFileName(const ProofFont& font);

}  // namespace ProofHeader

// The information of a proof font was not available while a header text was written.
class ProofHeaderError : public Error, public WithoutOwnMessage {
public:
    enum class Case { missingFontInfo };
    static ProofHeaderError missingFontInfo() { return ProofHeaderError(); }

private:
    ProofHeaderError();
};

template <>
struct RawValues<ProofHeader::Component> {
    using C = ProofHeader::Component;
    static constexpr std::string_view typeName = "ProofHeader.Component";
    static constexpr std::array table{
        std::pair{C::fontFileName, std::string_view("fontFileName")},
        std::pair{C::familyName, std::string_view("familyName")},
        std::pair{C::proofFileName, std::string_view("proofFileName")},
        std::pair{C::styleName, std::string_view("styleName")},
        std::pair{C::designerName, std::string_view("designerName")},
        std::pair{C::version, std::string_view("version")},
        std::pair{C::sectionName, std::string_view("sectionName")}};
};

}  // namespace kn
