#pragma once
// The keys of all font data: a font source (a font file by its canonical path, or a style of an
// open font project) and a variant of it (a face of a collection at a design-space location).
// Texts compare and hash under canonical equivalence; axis maps hash independent of their order;
// negative zero equals zero.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "app/foundation/url_extensions.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn {

class FontSourceIdentity {
public:
    struct BinaryFile {
        std::string canonicalPath;
    };
    struct ProjectStyle {
        Uuid projectID;
        std::string styleID;
    };

    static FontSourceIdentity binaryFile(const url::Url& file) { return FontSourceIdentity(BinaryFile{url::canonicalPath(file)}); }
    static FontSourceIdentity binaryFilePath(std::string canonicalPath) {
        return FontSourceIdentity(BinaryFile{std::move(canonicalPath)});
    }
    static FontSourceIdentity projectStyle(const Uuid& projectID, std::string styleID) {
        return FontSourceIdentity(ProjectStyle{projectID, std::move(styleID)});
    }

    const BinaryFile* asBinaryFile() const { return std::get_if<BinaryFile>(&value_); }
    const ProjectStyle* asProjectStyle() const { return std::get_if<ProjectStyle>(&value_); }

    // "binaryFile(Name.otf)" or "projectStyle(1A2B3C4D..., style: ID)".
    std::string description() const;
    size_t hash() const;
    friend bool operator==(const FontSourceIdentity& a, const FontSourceIdentity& b);

    // Copied, moved and destroyed in font_identities.cpp: inline, every unit that copied one compiled the
    // variant's machinery for itself.
    FontSourceIdentity(const FontSourceIdentity& other);
    FontSourceIdentity(FontSourceIdentity&& other) noexcept;
    FontSourceIdentity& operator=(const FontSourceIdentity& other);
    FontSourceIdentity& operator=(FontSourceIdentity&& other) noexcept;
    ~FontSourceIdentity();

private:
    explicit FontSourceIdentity(std::variant<BinaryFile, ProjectStyle> value) : value_(std::move(value)) {}
    std::variant<BinaryFile, ProjectStyle> value_;
};

struct FontVariantIdentity {
    FontSourceIdentity source;
    int64_t fontCollectionIndex = 0;
    std::map<std::string, double> variableAxisValues;

    // "FontVariant(binaryFile(Family.ttc), collectionIndex: 2, axes: [wght=700.0])".
    std::string description() const;
    size_t hash() const;
    friend bool operator==(const FontVariantIdentity& a, const FontVariantIdentity& b);
};

}  // namespace kn

template <>
struct std::hash<kn::FontSourceIdentity> {
    size_t operator()(const kn::FontSourceIdentity& identity) const noexcept { return identity.hash(); }
};

template <>
struct std::hash<kn::FontVariantIdentity> {
    size_t operator()(const kn::FontVariantIdentity& identity) const noexcept { return identity.hash(); }
};
