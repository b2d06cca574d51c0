/*
 * Turns the record of one proof font into identities, names and facts, and carries that record to
 * and from documents. sourceIdentity and variantIdentity build the key under which info() asks the
 * font data cache; info() then merges the answer with the project style's facts or the stored
 * ones, and the name methods start from that result. A binary takes precedence over a project
 * style for identity and availability, while fileURL and the file name text built on it prefer the
 * project. The fact methods store nothing, so a change in the project directory or the cache shows
 * at the next call.
 */
#include "app/fonts/proof_font.hpp"

#include <cctype>

#include "app/coding/coding.hpp"
#include "app/fonts/font_data_cache.hpp"
#include "app/foundation/tolerant_decoding.hpp"
#include "app/projects/font_project_directory.hpp"
#include "app/typography/font_variation.hpp"
#include "app/values/coding_user_info.hpp"

namespace kn {

std::string upperCasePathExtension(const url::Url& file) {
    // The extension comes with its dot, so "Text.otf" gives ".otf", loses the first character and
    // ends as "OTF".
    std::string extension = url::Url(url::plainPath(file)).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which a plain char of a non-ASCII name can have.
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

ProofFont ProofFont::file(const url::Url& file) {
    ProofFont font;
    font.binaryURL = file;
    return font;
}

ProofFont ProofFont::projectStyle(const FontProject::Style& style) {
    ProofFont font;
    font.associatedFontProjectStyle = style;
    return font;
}

ProofFont ProofFont::duplicated() const {
    ProofFont copy = *this;
    // The collection finds fonts by id, so a copy that kept the old one could not be told from its
    // source.
    copy.id = Uuid::random();
    copy.allGlyphsUsed.reset();
    // With a binary at hand the copy becomes a plain file font: fileURL then gives the binary
    // instead of the project's file, and later project updates pass it by.
    if (copy.binaryURL) copy.associatedFontProjectStyle.reset();
    return copy;
}

void ProofFont::updateProjectStyle(const std::vector<FontProject::Style>& styles) {
    if (!associatedFontProjectStyle) return;
    for (const auto& style : styles) {
        // Both ids must agree, since a style id is looked up within its project. Without a match
        // the font keeps the style it had.
        if (style.id == associatedFontProjectStyle->id && style.parentID == associatedFontProjectStyle->parentID) {
            associatedFontProjectStyle = style;
            return;
        }
    }
}

void ProofFont::adoptProjectStyleBinary(const std::unordered_map<FontSourceIdentity, url::Url>& binaries) {
    // Asks for the project style's identity and not sourceIdentity(): once a binary is adopted,
    // the latter names the file, and a newer binary for the same style would no longer be found.
    auto identity = projectStyleIdentity();
    if (!identity) return;
    if (auto it = binaries.find(*identity); it != binaries.end()) binaryURL = it->second;
}

void ProofFont::encode(Encoder& encoder) const {
    encoder.encode("active", active);
    // A path is written for plain file fonts only. A binary adopted by a project style is left
    // out, so such a font is read back through its project.
    if (!associatedFontProjectStyle && !fontProjectStyle && binaryURL) {
        encoder.encode("filePath", url::tildeAbbreviatedPath(*binaryURL));
    }
    encoder.encodeIfPresent("info", storedInfo);
    bool familyWritten = false;
    if (!fontProjectStyle) {
        encoder.encodeIfPresent("associatedFontProjectStyle", associatedFontProjectStyle);
    } else {
        encoder.encode("fontProjectStyle", *fontProjectStyle);
        // A record without info carries no family name, so it is written beside the record. The
        // flag keeps the block at the end from writing the same key a second time.
        if (!fontProjectStyle->info) {
            if (auto family = familyName()) {
                encoder.encode("familyName", *family);
                familyWritten = true;
            }
        }
    }
    const bool forProofGen = coding_user_info::encodeForProofGen(encoder.userInfo());
    if (forProofGen) encoder.encode("allGlyphsUsed", allGlyphsUsed.value_or(false));
    if (namedInstanceName && !namedInstanceName->empty()) {
        encoder.encode("namedInstance", *namedInstanceName);
        // The proof engine also gets the axis values as set, which a named instance found by
        // clamping them (wght 1200 drawn as Black at 900) would hide: it says what it clamps.
        if (auto values = fontAttributes.variableAxisValues(); values && forProofGen) {
            encoder.encode("axisValues", axisValuesText(*values));
        }
    } else if (auto values = fontAttributes.variableAxisValues()) {
        // Without an instance name the axis values are the one record of the location, so they are
        // written for documents too.
        encoder.encode("axisValues", axisValuesText(*values));
    }
    if (!info()) {
        if (!familyWritten) encoder.encodeIfPresent("familyName", familyName());
        encoder.encodeIfPresent("styleName", styleName());
    }
}

ProofFont ProofFont::decode(const Decoder& decoder) {
    ProofFont font;
    (void)decoder.keys();  // not an object: the decoder's type mismatch
    font.active = decodeIfReadable<bool>(decoder, "active").value_or(true);
    if (auto path = decoder.decodeIfPresent<std::string>("filePath")) {
        // An empty location leaves binaryURL unset, which the other methods take as "no binary"
        // and not as a file that is missing.
        auto location = url::fromUserPath(*path, false);
        if (!location.empty()) font.binaryURL = std::move(location);
    }
    font.fontProjectStyle = decoder.decodeIfPresent<FontProjectStyleInfo>("fontProjectStyle");
    if (!font.fontProjectStyle) {
        font.associatedFontProjectStyle = decoder.decodeIfPresent<FontProject::Style>("associatedFontProjectStyle");
    }
    font.storedFamilyName = decodeIfReadable<std::string>(decoder, "familyName");
    font.storedStyleName = decodeIfReadable<std::string>(decoder, "styleName");
    // Readable info overrides the separately stored names. The names are copied out first because
    // the info is moved from in the last step.
    if (auto info = decodeIfReadable<FontInfo>(decoder, "info")) {
        font.storedFamilyName = info->familyName;
        font.storedStyleName = info->styleName;
        font.storedInfo = std::move(info);
    } else if (font.fontProjectStyle) {
        std::string candidate;
        // A detached record supplies the names when no info was stored: from its own info if it
        // has one, else just the style name. An empty style name does not replace one read above.
        if (font.fontProjectStyle->info) {
            font.storedFamilyName = font.fontProjectStyle->info->familyName;
            candidate = font.fontProjectStyle->info->styleName;
        } else {
            candidate = font.fontProjectStyle->storedStyleName.value_or("");
        }
        if (!candidate.empty()) font.storedStyleName = candidate;
    }
    if (font.storedInfo) {
        font.fallbackInfo = FallbackFontInfo(*font.storedInfo);
    } else if (font.storedFamilyName || font.storedStyleName) {
        font.fallbackInfo = FallbackFontInfo::names(font.storedFamilyName, font.storedStyleName);
    }
    std::optional<AxisValues> values;
    if (auto text = decodeIfReadable<std::string>(decoder, "axisValues")) values = parseAxisValues(*text);
    // Axis values win over a stored instance name. With values, the name is looked up afresh in
    // the file; with a name alone, the values are looked up from it. Without a binary neither
    // lookup can run, so just the half that was stored is kept.
    if (values && !values->empty()) {
        font.fontAttributes.setVariableAxisValues(values);
        if (font.binaryURL) font.namedInstanceName = kn::namedInstanceName(*values, *font.binaryURL);
    } else if (auto name = decodeIfReadable<std::string>(decoder, "namedInstance"); name && !name->empty()) {
        font.namedInstanceName = *name;
        if (font.binaryURL) font.fontAttributes.setVariableAxisValues(variationOfNamedInstance(*name, *font.binaryURL));
    }
    return font;
}

bool operator==(const ProofFont& a, const ProofFont& b) {
    if (a.binaryURL && b.binaryURL && *a.binaryURL == *b.binaryURL &&
        a.fontAttributes.collectionIndex().value_or(0) == b.fontAttributes.collectionIndex().value_or(0) &&
        a.fontAttributes.variableAxisValues() == b.fontAttributes.variableAxisValues()) {
        return true;
    }
    if (!a.associatedFontProjectStyle || !b.associatedFontProjectStyle) return false;
    const auto& x = *a.associatedFontProjectStyle;
    const auto& y = *b.associatedFontProjectStyle;
    if (x.id == y.id && x.parentID == y.parentID) return true;
    // The directory is asked last, after the id comparison that needs no lookup. It covers one
    // project known under two ids: equal style ids then count as the same style when the project
    // files agree.
    auto px = a.fontProject();
    auto py = b.fontProject();
    if (!px || !py) return false;
    return x.id == y.id && px->fileURL == py->fileURL;
}

bool ProofFont::hasAxisValues() const { return fontAttributes.variableAxisValues().has_value(); }

std::optional<FontProject> ProofFont::fontProject() const {
    if (!associatedFontProjectStyle) return std::nullopt;
    return FontProjectDirectory::shared().project(associatedFontProjectStyle->parentID);
}

bool ProofFont::projectIsOpen() const {
    return associatedFontProjectStyle &&
           FontProjectDirectory::shared().openProject(associatedFontProjectStyle->parentID).has_value();
}

bool ProofFont::projectFileIsMissing() const {
    auto project = fontProject();
    return project && project->fileURL && !url::fileExists(*project->fileURL);
}

bool ProofFont::styleIsMissingFromProject() const {
    if (!associatedFontProjectStyle) return false;
    auto project = fontProject();
    // An unknown project gives false here, so true means that the project was found and lacks the
    // style. Callers test for the unknown project themselves.
    return project && !project->style(associatedFontProjectStyle->id);
}

bool ProofFont::sourceIsAvailable() const {
    // A binary decides alone: if its file is gone, the font is unavailable even when its project
    // is open.
    if (binaryURL) return url::fileExists(*binaryURL);
    if (styleIsMissingFromProject()) return false;
    auto project = fontProject();
    if (!project) return false;
    // A project of this type has to be open to serve as a source; its file being on disk is not
    // enough. Other types need a saved file that exists.
    if (project->type == FontProject::FontProjectType::GlyphsFormat3) return projectIsOpen();
    if (project->fileURL && !url::fileExists(*project->fileURL)) return false;
    return project->fileURL.has_value();
}

std::optional<url::Url> ProofFont::fileURL() const {
    // A project style reports its project's file even after it has adopted a binary.
    if (!associatedFontProjectStyle) return binaryURL;
    auto project = fontProject();
    return project ? project->fileURL : std::nullopt;
}

std::string ProofFont::fileNameDescription() const {
    if (auto file = fileURL()) return url::Url(url::plainPath(*file)).filename().string();
    if (associatedFontProjectStyle && !fontProject()) return "Missing font project";
    if (!associatedFontProjectStyle && !binaryURL) return "Missing font project or file";
    return "Not yet saved";
}

std::optional<FontInfo> ProofFont::info() const {
    std::optional<FontInfo> result;
    const FontInfo* styleInfo =
        associatedFontProjectStyle && associatedFontProjectStyle->info ? &*associatedFontProjectStyle->info : nullptr;
    // Builds the facts in layers. The cache entry for this exact variant comes first, the style's
    // info fills in axes the entry lacks, and without an entry the style's info or else the stored
    // info is used whole.
    if (auto variant = variantIdentity()) result = FontDataCache::shared().variantInfo(*variant);
    if (result) {
        if (styleInfo) {
            // try_emplace leaves existing axes alone. With wght 400 from the cache and wght 700,
            // wdth 100 from the style, the result is wght 400, wdth 100.
            for (const auto& [tag, value] : styleInfo->axisValues) result->axisValues.try_emplace(tag, value);
        }
    } else if (styleInfo) {
        result = *styleInfo;
    } else {
        result = storedInfo;
    }
    if (result) {
        if (auto values = fontAttributes.variableAxisValues()) {
            // The font's own axis values go on last and do overwrite: wght 650 set on the font
            // replaces a wght of 400 from any layer above.
            for (const auto& [tag, value] : *values) result->axisValues[tag] = value;
        }
    }
    return result;
}

std::optional<std::string> ProofFont::familyName(const std::optional<FontInfo>& resolved) const {
    // Takes the information already resolved, so that names() can ask info() once and use it for
    // both names. Without it the order is project, stored name, fallback.
    if (resolved) return resolved->familyName;
    if (auto project = fontProject()) return project->familyName;
    if (storedFamilyName) return storedFamilyName;
    if (fallbackInfo) return fallbackInfo->familyName;
    return std::nullopt;
}

std::optional<std::string> ProofFont::styleName(const std::optional<FontInfo>& resolved) const {
    if (resolved) return resolved->styleName;
    if (associatedFontProjectStyle) return associatedFontProjectStyle->styleName;
    if (storedStyleName) return storedStyleName;
    if (fallbackInfo) return fallbackInfo->styleName;
    return std::nullopt;
}

std::optional<std::string> ProofFont::familyName() const { return familyName(info()); }

std::optional<std::string> ProofFont::styleName() const {
    // At a location set by axis values the face's own style name would mislead, so the answer is
    // the instance name, or none where no instance is known.
    if (hasAxisValues()) return namedInstanceName;
    return styleName(info());
}

std::optional<std::string> ProofFont::displayStyleName() const {
    if (hasAxisValues()) return namedInstanceName.value_or("Custom");
    return styleName();
}

ProofFont::Names ProofFont::names(bool displayStyle) const {
    const auto resolved = info();
    Names names{familyName(resolved), std::nullopt};
    if (hasAxisValues()) {
        names.style = displayStyle ? namedInstanceName.value_or("Custom") : namedInstanceName;
    } else {
        names.style = styleName(resolved);
    }
    return names;
}

std::string ProofFont::displayName() const {
    // A location without an instance name has no style here, so the family stands alone; the word
    // "Custom" appears only when the displayed style is asked for. With neither name the file's
    // description is used.
    auto [family, style] = names();
    if (!family && !style) return fileNameDescription();
    if (family && style) return *family + " " + *style;
    return family ? *family : *style;
}

std::optional<std::string> ProofFont::kindDescription() const {
    if (!associatedFontProjectStyle) {
        if (!binaryURL) return std::nullopt;
        return upperCasePathExtension(*binaryURL);
    }
    using Type = FontProject::StyleType;
    const Type styleType = associatedFontProjectStyle->type;
    auto project = fontProject();
    // When the project is unknown its type is inferred from the style: a generic style is taken as
    // UFO, the others as Glyphs. "UFO" is returned before the switch, so the style type no longer
    // matters for it.
    const auto projectType = project ? project->type
                                     : (styleType == Type::generic ? FontProject::FontProjectType::UFO
                                                                   : FontProject::FontProjectType::GlyphsFormat3);
    if (projectType == FontProject::FontProjectType::UFO) return "UFO";
    switch (styleType) {
        case Type::source: return "Master";
        case Type::staticInstance:
        case Type::variableInstance: return "Export";
        case Type::iconSet: return "Icon Set";
        case Type::particleSettings: return "Particle";
        case Type::generic: return "Style";
    }
    return std::nullopt;
}

std::string ProofFont::description() const {
    std::string text;
    if (auto kind = kindDescription()) text += "Type:  " + *kind + "\n";
    if (auto resolved = info()) text += resolved->description() + "\n";
    return text + fileNameDescription();
}

std::optional<FontSourceIdentity> ProofFont::sourceIdentity() const {
    if (binaryURL) return FontSourceIdentity::binaryFile(*binaryURL);
    return projectStyleIdentity();
}

std::optional<FontSourceIdentity> ProofFont::projectStyleIdentity() const {
    if (!associatedFontProjectStyle) return std::nullopt;
    return FontSourceIdentity::projectStyle(associatedFontProjectStyle->parentID, associatedFontProjectStyle->id);
}

std::optional<FontVariantIdentity> ProofFont::variantIdentity() const {
    auto source = sourceIdentity();
    if (!source) return std::nullopt;
    // An unset face becomes 0 and unset axes an empty map, so equal variants give equal cache keys
    // however they were recorded.
    return FontVariantIdentity{*source, fontAttributes.collectionIndex().value_or(0),
                               fontAttributes.variableAxisValues().value_or(AxisValues{})};
}

ProofFont::ProofFont() = default;
ProofFont::ProofFont(const ProofFont& other) = default;
ProofFont::ProofFont(ProofFont&& other) noexcept = default;
ProofFont& ProofFont::operator=(const ProofFont& other) = default;
ProofFont& ProofFont::operator=(ProofFont&& other) noexcept = default;
ProofFont::~ProofFont() = default;

}  // namespace kn
