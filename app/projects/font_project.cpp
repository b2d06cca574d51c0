#include "app/projects/font_project.hpp"

#include <cctype>

#include "app/foundation/coding/coding.hpp"
#include "app/foundation/tolerant_decoding.hpp"
#include "app/proof/values/linked_file.hpp"

namespace kn {

namespace {

// "file://" and the path with the characters a URL path cannot hold percent-escaped.
std::string fileUrlText(const url::Url& file) {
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
        if (candidate.id == styleID) return &candidate;
    }
    return nullptr;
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
    project.hasUnsavedChanges = decodeIfReadable<bool>(decoder, "hasUnsavedChanges").value_or(true);
    project.freshSnapshotRequestID = decodeIfReadable<std::string>(decoder, "freshSnapshot");
    project.styles = decoder.decode<LossyDecodableList<Style>>("styles").elements;
    if (auto file = decoder.decodeIfPresent<LinkedFile>("fileURL")) project.fileURL = file->url;
    return project;
}

}  // namespace kn
