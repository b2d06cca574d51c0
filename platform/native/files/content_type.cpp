/*
 * Maps filename extensions, identifiers and leading file bytes to content types, and answers which
 * types lie above a given one. One fixed table holds the identifiers, their parents and their
 * extensions; two indexes, built on first use, point into it. A ContentType carries only its
 * identifier, so questions about parents, extensions or MIME type go back to the table through
 * that string. An extension outside the table still gets a type, whose identifier carries the
 * extension itself behind a prefix. For a path, the kind of item is settled first, then its
 * extension, and the contents are read only when a regular file has no extension.
 */
#include "platform/native/files/content_type.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <cctype>

#include "platform/native/files/file_error.hpp"
#include "platform/native/files/file_io.hpp"

namespace kn {

namespace {

struct TypeEntry {
    const char* identifier;
    // Direct parents only; collectAncestors follows them upwards, so a type further up need not be
    // repeated here.
    std::vector<std::string> parents;
    // Lower case and without the dot, because lookups use a lowercased key. The first one is what
    // preferredFilenameExtension returns, so the order matters: public.jpeg gives "jpeg", not
    // "jpg".
    std::vector<std::string> extensions;
    const char* mimeType = nullptr;
};

// Built once and never changed afterwards, which the indexes rely on: they keep pointers to its
// entries. Parents are looked up by name when needed, so an entry may stand before or after its
// parents.
const std::vector<TypeEntry>& typeTable() {
    static const std::vector<TypeEntry> table = {
        {"public.item", {}, {}},
        {"public.content", {}, {}},
        {"public.composite-content", {"public.content"}, {}},
        {"public.data", {"public.item"}, {}},
        {"public.directory", {"public.item"}, {}},
        {"public.folder", {"public.directory"}, {}},
        {"com.apple.package", {"public.directory"}, {}},
        {"public.symlink", {"public.item"}, {}},
        {"public.text", {"public.data", "public.content"}, {}},
        {"public.plain-text", {"public.text"}, {"txt", "text"}},
        {"public.utf8-plain-text", {"public.plain-text"}, {}},
        {"public.utf16-plain-text", {"public.plain-text"}, {}},
        {"public.source-code", {"public.plain-text"}, {}},
        {"public.script", {"public.source-code"}, {}},
        {"public.python-script", {"public.script"}, {"py"}},
        {"public.shell-script", {"public.script"}, {"sh"}},
        {"net.daringfireball.markdown", {"public.plain-text"}, {"md", "markdown"}},
        {"public.delimited-values-text", {"public.text"}, {}},
        {"public.comma-separated-values-text", {"public.delimited-values-text"}, {"csv"}},
        {"public.tab-separated-values-text", {"public.delimited-values-text"}, {"tsv"}},
        {"public.html", {"public.text"}, {"html", "htm"}},
        {"public.xml", {"public.text"}, {"xml"}},
        {"public.json", {"public.text"}, {"json"}},
        {"public.rtf", {"public.text"}, {"rtf"}},
        {"com.apple.rtfd", {"com.apple.package", "public.composite-content"}, {"rtfd"}},
        {"public.zip-archive", {"public.data"}, {"zip"}},
        {"org.openxmlformats.openxml", {"public.zip-archive"}, {}},
        {"org.openxmlformats.wordprocessingml.document",
         {"org.openxmlformats.openxml", "public.composite-content"}, {"docx"}},
        {"com.microsoft.word.doc", {"public.data", "public.composite-content"}, {"doc"}},
        {"com.adobe.pdf", {"public.data", "public.composite-content"}, {"pdf"}},
        {"public.image", {"public.data", "public.content"}, {}},
        {"public.jpeg", {"public.image"}, {"jpeg", "jpg", "jpe"}},
        {"public.png", {"public.image"}, {"png"}},
        {"public.tiff", {"public.image"}, {"tiff", "tif"}},
        {"org.webmproject.webp", {"public.image"}, {"webp"}},
        {"public.heif-standard", {"public.image"}, {}},
        {"public.heic", {"public.heif-standard"}, {"heic"}},
        {"com.apple.icns", {"public.image"}, {"icns"}},
        {"com.microsoft.ico", {"public.image"}, {"ico"}},
        {"public.font", {"public.data", "public.content"}, {}},
        {"public.truetype-font", {"public.font"}, {}},
        {"public.truetype-ttf-font", {"public.truetype-font"}, {"ttf"}},
        {"public.opentype-font", {"public.font"}, {"otf"}},
        {"public.truetype-collection-font", {"public.font"}, {"ttc"}},
        {"public.opentype-collection-font", {"public.font"}, {"otc"}},
        {"org.w3.woff", {"public.font"}, {"woff"}},
        {"org.w3.woff2", {"public.font"}, {"woff2"}},
        {"com.apple.truetype-datafork-suitcase-font", {"public.font"}, {"dfont"}},
        {"com.kerniva.proof", {"public.data", "public.content"}, {"knproof"}, "application/x-kerniva-proof"},
    };
    return table;
}

// std::less<> lets a string_view be looked up without first building a std::string.
const std::map<std::string, const TypeEntry*, std::less<>>& entriesByIdentifier() {
    static const auto map = [] {
        std::map<std::string, const TypeEntry*, std::less<>> result;
        for (const auto& entry : typeTable()) result.emplace(entry.identifier, &entry);
        return result;
    }();
    return map;
}

const std::map<std::string, const TypeEntry*, std::less<>>& entriesByExtension() {
    static const auto map = [] {
        std::map<std::string, const TypeEntry*, std::less<>> result;
        for (const auto& entry : typeTable()) {
            // emplace keeps the first entry for a key, so if two types listed the same extension,
            // the one earlier in the table would win.
            for (const auto& extension : entry.extensions) result.emplace(extension, &entry);
        }
        return result;
    }();
    return map;
}

// Marks types made from an extension the table lacks. No identifier in the table may begin with
// it, since isDynamic and collectAncestors judge by the prefix alone.
constexpr std::string_view dynamicPrefix = "dyn.ext.";

std::string lowercased(std::string_view text) {
    std::string result(text);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 0x7F can give.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Walks the parents depth first, appending each identifier once. For docx the order is the docx
// type, org.openxmlformats.openxml, public.zip-archive, public.data, public.item,
// public.composite-content, public.content.
void collectAncestors(const std::string& identifier, std::vector<std::string>& out) {
    // Several types are reached by more than one path. This check keeps the list free of
    // duplicates, and would also end the recursion if the table ever held a cycle.
    if (std::find(out.begin(), out.end(), identifier) != out.end()) return;
    out.push_back(identifier);
    // Dynamic types have no table entry, so their single parent is supplied here; public.item then
    // follows through public.data.
    if (identifier.starts_with(dynamicPrefix)) {
        collectAncestors("public.data", out);
        return;
    }
    auto it = entriesByIdentifier().find(identifier);
    if (it == entriesByIdentifier().end()) return;
    for (const auto& parent : it->second->parents) collectAncestors(parent, out);
}

// Judges a possibly truncated start of a file: the bytes must have the form of UTF-8 and hold no
// control characters beyond tab, line feed, carriage return and form feed. An empty input passes,
// so the caller has to deal with that case.
bool isUtf8Text(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0) return false;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
            ++i;
            continue;
        }
        // Sequence length from the lead byte: 0xE2 gives 3, 0xC3 gives 2. Stray continuation bytes
        // (0x80 to 0xBF) and 0xC0 and 0xC1, which could only start overlong forms, give 0 and are
        // refused; above 0xF4 lie no Unicode characters.
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length == 0 || c > 0xF4) return false;
        // With 512 bytes and a three-byte lead at index 510, 510 + 3 exceeds 512: the character is
        // taken as incomplete, not as invalid.
        if (i + length > bytes.size()) return true;  // cut off by the sniffing window
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

// Table identifiers match exactly, letter case included. A dynamic one needs at least one
// character after the prefix.
std::optional<ContentType> ContentType::fromIdentifier(std::string_view identifier) {
    if (entriesByIdentifier().count(identifier)) return ContentType(std::string(identifier));
    if (identifier.starts_with(dynamicPrefix) && identifier.size() > dynamicPrefix.size()) {
        return ContentType(std::string(identifier));
    }
    return std::nullopt;
}

// "JPG" becomes "jpg" and gives public.jpeg; "Xyz" gives "dyn.ext.xyz". Lowercasing before the
// prefix is added makes files that differ only in the case of an unknown extension compare equal.
ContentType ContentType::forFilenameExtension(std::string_view extension) {
    std::string key = lowercased(extension);
    auto it = entriesByExtension().find(key);
    if (it != entriesByExtension().end()) return ContentType(it->second->identifier);
    return ContentType(std::string(dynamicPrefix) + key);
}

// The relation runs upwards only: public.jpeg conforms to public.image, but not the reverse.
bool ContentType::conforms(const ContentType& other) const {
    auto ancestors = conformingIdentifiers();
    return std::find(ancestors.begin(), ancestors.end(), other.identifier_) != ancestors.end();
}

bool ContentType::isDynamic() const { return identifier_.starts_with(dynamicPrefix); }

std::vector<std::string> ContentType::conformingIdentifiers() const {
    std::vector<std::string> result;
    collectAncestors(identifier_, result);
    return result;
}

std::optional<std::string> ContentType::preferredFilenameExtension() const {
    auto it = entriesByIdentifier().find(identifier_);
    if (it == entriesByIdentifier().end() || it->second->extensions.empty()) return std::nullopt;
    return it->second->extensions.front();
}

std::optional<std::string> ContentType::preferredMIMEType() const {
    auto it = entriesByIdentifier().find(identifier_);
    if (it == entriesByIdentifier().end() || !it->second->mimeType) return std::nullopt;
    return std::string(it->second->mimeType);
}

// Precondition: the identifier is in the table, because the result of find is dereferenced
// unchecked. A new accessor below therefore needs its table entry first. The references stay valid
// while the program runs, as the map is not changed once made.
const ContentType& ContentType::known(std::string_view identifier) {
    // Each constant is made once; the table is fixed, so the lookup always succeeds.
    static std::map<std::string, ContentType, std::less<>> made = [] {
        std::map<std::string, ContentType, std::less<>> result;
        for (const auto& entry : typeTable()) result.emplace(entry.identifier, ContentType(entry.identifier));
        return result;
    }();
    return made.find(identifier)->second;
}

const ContentType& ContentType::item() { return known("public.item"); }
const ContentType& ContentType::content() { return known("public.content"); }
const ContentType& ContentType::compositeContent() { return known("public.composite-content"); }
const ContentType& ContentType::data() { return known("public.data"); }
const ContentType& ContentType::directory() { return known("public.directory"); }
const ContentType& ContentType::folder() { return known("public.folder"); }
const ContentType& ContentType::package() { return known("com.apple.package"); }
const ContentType& ContentType::symbolicLink() { return known("public.symlink"); }
const ContentType& ContentType::text() { return known("public.text"); }
const ContentType& ContentType::plainText() { return known("public.plain-text"); }
const ContentType& ContentType::utf8PlainText() { return known("public.utf8-plain-text"); }
const ContentType& ContentType::rtf() { return known("public.rtf"); }
const ContentType& ContentType::rtfd() { return known("com.apple.rtfd"); }
const ContentType& ContentType::docx() { return known("org.openxmlformats.wordprocessingml.document"); }
const ContentType& ContentType::doc() { return known("com.microsoft.word.doc"); }
const ContentType& ContentType::pdf() { return known("com.adobe.pdf"); }
const ContentType& ContentType::image() { return known("public.image"); }
const ContentType& ContentType::jpeg() { return known("public.jpeg"); }
const ContentType& ContentType::png() { return known("public.png"); }
const ContentType& ContentType::tiff() { return known("public.tiff"); }
const ContentType& ContentType::webP() { return known("org.webmproject.webp"); }
const ContentType& ContentType::heic() { return known("public.heic"); }
const ContentType& ContentType::icns() { return known("com.apple.icns"); }
const ContentType& ContentType::ico() { return known("com.microsoft.ico"); }
const ContentType& ContentType::font() { return known("public.font"); }
const ContentType& ContentType::proof() { return known("com.kerniva.proof"); }

// Tests run from specific to general. The signatures must precede the text test, since several of
// them, such as "%PDF-" and "{\rtf", are printable and would otherwise pass as plain text.
ContentType sniffContentType(std::string_view head) {
    struct Signature {
        std::string_view bytes;
        size_t offset;
        const char* identifier;
    };
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero bytes: "\x00\x01\x00\x00"sv has length 4, whereas a conversion
    // from a plain C string would stop at the first zero, and the resulting empty signature would
    // match every input.
    static const Signature signatures[] = {
        {"\x00\x01\x00\x00"sv, 0, "public.truetype-ttf-font"},
        {"true"sv, 0, "public.truetype-ttf-font"},
        {"OTTO"sv, 0, "public.opentype-font"},
        {"ttcf"sv, 0, "public.truetype-collection-font"},
        {"wOFF"sv, 0, "org.w3.woff"},
        {"wOF2"sv, 0, "org.w3.woff2"},
        {"%PDF-"sv, 0, "com.adobe.pdf"},
        {"\x89PNG\r\n\x1a\n"sv, 0, "public.png"},
        {"\xFF\xD8\xFF"sv, 0, "public.jpeg"},
        {"II*\x00"sv, 0, "public.tiff"},
        {"MM\x00*"sv, 0, "public.tiff"},
        {"icns"sv, 0, "com.apple.icns"},
        {"\x00\x00\x01\x00"sv, 0, "com.microsoft.ico"},
        {"{\\rtf"sv, 0, "public.rtf"},
    };
    for (const auto& signature : signatures) {
        if (head.size() >= signature.offset + signature.bytes.size() &&
            head.substr(signature.offset, signature.bytes.size()) == signature.bytes) {
            // Dereferenced without a check, so each identifier in the signature list must also be
            // in the type table.
            return *ContentType::fromIdentifier(signature.identifier);
        }
    }
    // Bytes 4 to 7 hold a size that differs between files, so the two marks are compared
    // separately. "RIFF" alone is not enough, as WAV and AVI files begin with it too.
    if (head.size() >= 12 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WEBP") {
        return ContentType::webP();
    }
    // The first four bytes are the size of the box, so the mark stands at offset 4 and the brand
    // at 8. Brands not listed, such as those of MP4 files, go on to the tests below.
    if (head.size() >= 12 && head.substr(4, 4) == "ftyp") {
        std::string_view brand = head.substr(8, 4);
        if (brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis") return ContentType::heic();
    }
    // The emptiness test matters: isUtf8Text accepts no bytes at all, yet an empty file is to be
    // public.data.
    if (!head.empty() && isUtf8Text(head)) return ContentType::plainText();
    return ContentType::data();
}

std::optional<ContentType> contentTypeOfFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // Only the last suffix counts: "a.tar.gz" gives "gz". A name such as ".profile" has no
    // extension by the rules of std::filesystem, so that file is typed by its contents.
    std::string extension = path.filename().extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    if (S_ISDIR(info.st_mode)) {
        if (!extension.empty()) {
            ContentType type = ContentType::forFilenameExtension(extension);
            // "Note.rtfd" as a folder is com.apple.rtfd. A folder named "a.txt" or "a.xyz" stays
            // public.folder, because neither public.plain-text nor a dynamic type lies below
            // com.apple.package.
            if (type.conforms(ContentType::package())) return type;
        }
        return ContentType::folder();
    }
    // Devices, pipes and sockets stop here, before anything could open them.
    if (!S_ISREG(info.st_mode)) return ContentType::item();
    // The extension decides without the file being opened, so a file that cannot be read still
    // gets a type if its name has one.
    if (!extension.empty()) return ContentType::forFilenameExtension(extension);
    try {
        return sniffContentType(files::readRegularFileStart(path, 512));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

}  // namespace kn
