/*
 * Gives font sources and variants their equality, hash and log text, so that they can serve as
 * keys of unordered maps. Paths and style IDs compare by Unicode canonical equivalence, and the
 * hashes follow the same rule, since equal keys must hash alike. A variant builds on its source's
 * equality, hash and text, then adds the collection index and axis values.
 */
#include "app/fonts/font_identities.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/native/core/hashing.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Canonical equivalence, with the plain comparison where it decides alone.
bool sameText(const std::string& a, const std::string& b) {
    if (a == b) return true;
    // Differing texts are settled here only if both are ASCII. One ASCII side is not enough: the
    // Kelvin sign U+212A is canonically equal to "K".
    if (isAscii(a) && isAscii(b)) return false;
    return unicode::canonicallyEqual(a, b);
}

size_t textHash(const std::string& text) {
    // "é" as U+00E9 and as "e" plus U+0301 compare equal, so both are hashed in composed form.
    // ASCII text is its own composed form and skips the conversion.
    return isAscii(text) ? std::hash<std::string>{}(text) : std::hash<std::string>{}(unicode::nfc(text));
}

// The shortest text that reads back the same; whole numbers keep one decimal place ("700.0").
std::string shortestDecimal(double value) {
    if (value == 0) value = 0;  // no "-0.0"
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // 700 comes out as "700" and becomes "700.0"; 62.5 already has a point, and an exponent form
    // such as "1e+30" is left alone.
    if (std::isfinite(value) && text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

bool operator==(const FontSourceIdentity& a, const FontSourceIdentity& b) {
    if (a.value_.index() != b.value_.index()) return false;
    // Both hold the same kind from here on, so b's pointer needs no check of its own.
    if (const auto* file = a.asBinaryFile()) return sameText(file->canonicalPath, b.asBinaryFile()->canonicalPath);
    const auto* x = a.asProjectStyle();
    const auto* y = b.asProjectStyle();
    return x->projectID == y->projectID && sameText(x->styleID, y->styleID);
}

size_t FontSourceIdentity::hash() const {
    size_t seed = 0;
    hashing::combine(seed, static_cast<int>(value_.index()));
    if (const auto* file = asBinaryFile()) {
        hashing::combineRaw(seed, textHash(file->canonicalPath));
    } else {
        const auto* style = asProjectStyle();
        hashing::combine(seed, style->projectID.uuidString());
        hashing::combineRaw(seed, textHash(style->styleID));
    }
    return seed;
}

std::string FontSourceIdentity::description() const {
    if (const auto* file = asBinaryFile()) {
        // Only the file name is shown: "/Fonts/A.ttf" gives "binaryFile(A.ttf)", and a path
        // without a slash is shown whole.
        const auto slash = file->canonicalPath.rfind('/');
        return "binaryFile(" + file->canonicalPath.substr(slash == std::string::npos ? 0 : slash + 1) + ")";
    }
    const auto* style = asProjectStyle();
    // The project ID is cut to 8 characters, so this text is for reading, not for telling projects
    // apart.
    return "projectStyle(" + style->projectID.uuidString().substr(0, 8) + "..., style: " + style->styleID + ")";
}

bool operator==(const FontVariantIdentity& a, const FontVariantIdentity& b) {
    if (!(a.source == b.source) || a.fontCollectionIndex != b.fontCollectionIndex) return false;
    if (a.variableAxisValues.size() != b.variableAxisValues.size()) return false;
    // With equal sizes, finding each of a's axes in b is enough; b can have no extra one.
    for (const auto& [tag, value] : a.variableAxisValues) {
        auto it = b.variableAxisValues.find(tag);
        if (it == b.variableAxisValues.end() || !(it->second == value)) return false;
    }
    return true;
}

size_t FontVariantIdentity::hash() const {
    size_t seed = source.hash();
    hashing::combine(seed, static_cast<long long>(fontCollectionIndex));
    size_t axes = 0;
    for (const auto& [tag, value] : variableAxisValues) {
        size_t entry = 0;
        hashing::combine(entry, tag);
        hashing::combine(entry, value);
        // XOR gives the same result in whatever order the axes are visited, so equal variants hash
        // alike.
        axes ^= entry;
    }
    hashing::combineRaw(seed, axes);
    return seed;
}

std::string FontVariantIdentity::description() const {
    std::string text = "FontVariant(" + source.description();
    if (fontCollectionIndex != 0) text += ", collectionIndex: " + std::to_string(fontCollectionIndex);
    if (!variableAxisValues.empty()) {
        std::vector<std::string> entries;
        for (const auto& [tag, value] : variableAxisValues) entries.push_back(tag + "=" + shortestDecimal(value));
        // Sorting makes the text independent of the map's order: wght 700 and wdth 87.5 read
        // "axes: [wdth=87.5, wght=700.0]".
        std::sort(entries.begin(), entries.end());
        text += ", axes: [";
        for (size_t i = 0; i < entries.size(); ++i) text += (i ? ", " : "") + entries[i];
        text += "]";
    }
    return text + ")";
}

FontSourceIdentity::FontSourceIdentity(const FontSourceIdentity& other) = default;
FontSourceIdentity::FontSourceIdentity(FontSourceIdentity&& other) noexcept = default;
FontSourceIdentity& FontSourceIdentity::operator=(const FontSourceIdentity& other) = default;
FontSourceIdentity& FontSourceIdentity::operator=(FontSourceIdentity&& other) noexcept = default;
FontSourceIdentity::~FontSourceIdentity() = default;

}  // namespace kn
