/*
 * Reads and writes font projects and their styles, sums the styles up in one line, and chooses the
 * application that opens a project's file. For a Glyphs project the choice runs from the file's
 * first bytes to a build number, from there to an edition of Glyphs, and then to that edition's
 * preferred installed copy; where a step gives nothing, the desktop's default application is used.
 * Decoding is lenient for names and flags but strict for ids and types. The helpers at the top
 * escape paths for file URLs and check that the bytes read are whole UTF-8 text.
 */
#include "app/projects/font_project.hpp"

#include <algorithm>
#include <cctype>

#include "app/coding/coding.hpp"
#include "app/foundation/tolerant_decoding.hpp"
#include "app/values/linked_file.hpp"
#include "platform/native/desktop/open_with.hpp"
#include "platform/native/files/file_io.hpp"

namespace kn {

namespace {

// "file://" and the path with the characters a URL path cannot hold percent-escaped.
std::string fileUrlText(const url::Url& file) {
    // "/" is kept so that the folders stay separate, and "%" is missing so that a literal percent
    // sign becomes "%25" and is not taken for an escape when read back.
    static const std::string kept = "-._~/!$&'()*+,;=:@";
    std::string text = "file://";
    for (unsigned char c : url::plainPath(file)) {
        if (std::isalnum(c) || kept.find(static_cast<char>(c)) != std::string::npos) {
            text += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            text += '%';
            text += hex[c >> 4];
            text += hex[c & 15];
        }
    }
    return text;
}

// Well-formed UTF-8 without overlong forms, surrogates or values past U+10FFFF.
bool isValidUTF8(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte's top bits give the length: 110 means 2 bytes, 1110 means 3 and 11110
        // means 4. Zero marks a byte that cannot start a character, such as a stray continuation
        // byte.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || at + length > text.size()) return false;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next >> 6) != 2) return false;
            value = (value << 6) | (next & 0x3F);
        }
        // The smallest value that needs each length, indexed by length. C0 80 decodes to 0, below
        // 0x80, and is refused as overlong.
        static constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        at += length;
    }
    return true;
}

// The head of a file read up to a byte count may end inside a character: that last, incomplete
// sequence is dropped (a lead byte followed by fewer continuation bytes than it announces).
void dropCutTrailingSequence(std::string& head) {
    const size_t size = head.size();
    // Three bytes back are enough, as a cut character has at most three of its four bytes. A head
    // ending in E2 82 loses both bytes, since E2 announces three; one ending in E2 82 AC is left
    // whole.
    for (size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(head[size - back]);
        if ((byte >> 6) == 2) continue;  // a continuation byte: look further back
        const size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        if (length > back) head.erase(size - back);
        return;
    }
}

}  // namespace

void FontProject::Style::encode(Encoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("parentID", parentID);
    encoder.encode("styleName", styleName);
    encoder.encode("type", type);
    encoder.encode("active", active);
    encoder.encodeIfPresent("info", info);
}

FontProject::Style FontProject::Style::decode(const Decoder& decoder) {
    Style style;
    style.id = decoder.decode<std::string>("id");
    style.parentID = decoder.decode<Uuid>("parentID");
    style.styleName = decodeIfReadable<std::string>(decoder, "styleName").value_or(FontInfo::defaultStyleName);
    style.type = decoder.decode<StyleType>("type");
    style.active = decoder.decode<bool>("active");
    style.info = decoder.decodeIfPresent<FontInfo>("info");
    return style;
}

const FontProject::Style* FontProject::style(const std::string& styleID) const {
    for (const auto& candidate : styles) {
        // The pointer leads into this project's own list, so it is good only until the list
        // changes or the project goes away. With a repeated id the first style wins.
        if (candidate.id == styleID) return &candidate;
    }
    return nullptr;
}

std::vector<FontProject::Style> FontProject::stylesOfTypes(const std::vector<StyleType>& types) const {
    std::vector<Style> chosen;
    for (const auto& candidate : styles) {
        if (std::find(types.begin(), types.end(), candidate.type) != types.end()) chosen.push_back(candidate);
    }
    return chosen;
}

std::string FontProject::stylesDescription() const {
    const std::string enSpace = "\u2002";
    size_t counted = 0, generic = 0, sources = 0, instances = 0;
    const Style* firstCounted = nullptr;
    const Style* firstInstance = nullptr;
    for (const auto& candidate : styles) {
        // Icon sets and particle settings are no font styles: a project holding nothing else reads
        // as "No Styles".
        if (candidate.type == StyleType::iconSet || candidate.type == StyleType::particleSettings) continue;
        ++counted;
        if (!firstCounted) firstCounted = &candidate;
        if (candidate.type == StyleType::generic) ++generic;
        if (candidate.type == StyleType::source) ++sources;
        if (candidate.type == StyleType::staticInstance) ++instances;
        if (!firstInstance && (candidate.type == StyleType::staticInstance || candidate.type == StyleType::variableInstance)) {
            firstInstance = &candidate;
        }
    }
    const bool glyphs = type == FontProjectType::GlyphsFormat3;
    const std::string sourceWord = glyphs ? "Master" : "Style";
    const std::string instanceWord = glyphs ? "Export" : "Style";
    auto counting = [](size_t count, const std::string& word) {
        return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
    };
    // The cases run from special to general, and the first that fits decides. One generic style
    // gives its own name, three give "3 Styles". A Glyphs project with 2 sources and 3 static
    // instances reaches the last case: "2 Masters", an en space, "3 Exports".
    if (counted == 1 && generic == 1) return firstCounted->styleName;
    if (counted >= 2 && generic >= 2) return std::to_string(counted) + " Styles";
    if (sources == 0) return "No Styles";
    if (sources == 1 && instances == 0) return "1 " + sourceWord + " (" + firstCounted->styleName + ")";
    if (instances == 0) return counting(sources, sourceWord);
    std::string text = counting(sources, sourceWord) + enSpace + counting(instances, instanceWord);
    if (instances == 1 && sources == 1) text += " (" + firstInstance->styleName + ")";
    return text;
}

std::optional<int64_t> FontProject::glyphsAppVersion() const {
    if (type != FontProjectType::GlyphsFormat3 || !fileURL) return std::nullopt;
    // A folder's file URL ends in "/", which would leave the path without an extension.
    std::filesystem::path file = url::plainPath(*fileURL);
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    // A package is a folder, and its version is looked for in the "fontinfo.plist" inside it. The
    // extension is lowercased first, so ".GlyphsPackage" is found as well.
    if (extension == ".glyphspackage") file /= "fontinfo.plist";
    return appVersion(file);
}

std::optional<FontEditor> FontProject::glyphsEditor() const {
    const auto version = glyphsAppVersion();
    if (!version) return std::nullopt;
    // Build 3865 still gives Glyphs 3, and 3866 is the first to give Glyphs 4.
    return *version > 3865 ? FontEditor::glyphs4 : FontEditor::glyphs3;
}

std::optional<std::string> FontProject::openInFontEditor() const {
    if (!fileURL || !url::fileExists(*fileURL)) return std::nullopt;
    std::string extension = std::filesystem::path(url::plainPath(*fileURL)).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension != ".glyphs" && extension != ".glyphspackage" && extension != ".ufo") return std::nullopt;
    const std::filesystem::path file = url::plainPath(*fileURL);
    std::optional<std::filesystem::path> application;
    // The application stays unset for a UFO, for a version that does not read and for an edition
    // that is not installed; all of these go to the default application.
    if (const auto editor = glyphsEditor()) application = font_editor::preferredInstallationURL(*editor);
    std::string problem;
    const bool opened = application ? desktop::openFiles({file}, *application, &problem)
                                    : desktop::openWithDefaultApplication(file, &problem);
    if (opened) return std::nullopt;
    return problem.empty() ? std::string("No application on this desktop opens it") : problem;
}

std::optional<int64_t> FontProject::appVersion(const std::filesystem::path& glyphsFile) {
    std::string head;
    try {
        // A project file is named by the plug-in's record: a pipe in its place is never waited on.
        head = files::readRegularFileStart(glyphsFile, 1024);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Only a full read can have cut a character. A shorter file that ends inside one is malformed
    // and fails the check below.
    const bool filled = head.size() == 1024;
    // Only the 1024 bytes are read, so the last character may be cut in two.
    if (filled) dropCutTrailingSequence(head);
    if (head.empty() || !isValidUTF8(head)) return std::nullopt;
    // The first `.appVersion = "digits"`, blanks allowed around "=".
    std::optional<std::string> digits;
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // A match that turns out malformed does not end the search: it goes on one character further
    // until a complete entry is found or the head ends.
    for (size_t at = head.find(".appVersion"); at != std::string::npos && !digits; at = head.find(".appVersion", at + 1)) {
        // 11 is the length of ".appVersion". What follows must be blanks or "=", so a longer key
        // that begins the same way is passed over.
        size_t i = at + 11;
        while (i < head.size() && isSpace(head[i])) ++i;
        if (i == head.size() || head[i++] != '=') continue;
        while (i < head.size() && isSpace(head[i])) ++i;
        if (i == head.size() || head[i++] != '"') continue;
        const size_t first = i;
        while (i < head.size() && isDigit(head[i])) ++i;
        // The closing quote must lie within the head. Without this, "3901" cut after "39" would
        // read as build 39 and choose the wrong edition.
        if (i == first || i == head.size() || head[i] != '"') continue;
        digits = head.substr(first, i - first);
    }
    if (!digits) return std::nullopt;
    try {
        return static_cast<int64_t>(std::stoll(*digits));
    } catch (const std::exception&) {
        return std::nullopt;  // beyond 64 bits
    }
}

void FontProject::encode(Encoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("type", type);
    encoder.encode("familyName", familyName);
    if (fileURL) encoder.encode("fileURL", fileUrlText(*fileURL));
    encoder.encode("styles", styles);
    encoder.encode("hasUnsavedChanges", hasUnsavedChanges);
    encoder.encodeIfPresent("freshSnapshot", freshSnapshotRequestID);
}

FontProject FontProject::decode(const Decoder& decoder) {
    FontProject project;
    project.id = decoder.decode<Uuid>("id");
    project.type = decoder.decode<FontProjectType>("type");
    project.familyName = decodeIfReadable<std::string>(decoder, "familyName").value_or(FontInfo::defaultFamilyName);
    // A record that does not say counts as unsaved, unlike a newly made FontProject, whose flag
    // starts as false.
    project.hasUnsavedChanges = decodeIfReadable<bool>(decoder, "hasUnsavedChanges").value_or(true);
    project.freshSnapshotRequestID = decodeIfReadable<std::string>(decoder, "freshSnapshot");
    project.styles = decoder.decode<LossyDecodableList<Style>>("styles").elements;
    if (auto file = decoder.decodeIfPresent<LinkedFile>("fileURL")) project.fileURL = file->url;
    return project;
}

}  // namespace kn
