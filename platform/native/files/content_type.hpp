#pragma once
// Content types in place of the platform's uniform type identifiers: a table from file extension
// to type identifier, with the conformance hierarchy (a type conforms to itself and to every type
// above it). Files without an extension are recognised by their first bytes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

class ContentType {
public:
    // The type of a known identifier, or of a dynamic identifier ("dyn." ...) made by
    // forFilenameExtension; none for any other text.
    static std::optional<ContentType> fromIdentifier(std::string_view identifier);
    // The type of files with this extension (without the dot, any letter case). An extension the
    // table does not know gives a dynamic type that conforms to public.data.
    static ContentType forFilenameExtension(std::string_view extension);

    const std::string& identifier() const { return identifier_; }
    // Whether this type is the other one or lies below it.
    bool conforms(const ContentType& other) const;
    bool isDynamic() const;
    // The identifiers this type conforms to, itself first.
    std::vector<std::string> conformingIdentifiers() const;
    // The first extension of the type in the table; none for abstract and dynamic types.
    std::optional<std::string> preferredFilenameExtension() const;
    // The MIME type of the application's own document types; none for other types.
    std::optional<std::string> preferredMIMEType() const;

    friend bool operator==(const ContentType& a, const ContentType& b) { return a.identifier_ == b.identifier_; }
    friend bool operator<(const ContentType& a, const ContentType& b) { return a.identifier_ < b.identifier_; }

    // Abstract types.
    static const ContentType& item();             // public.item
    static const ContentType& content();          // public.content
    static const ContentType& compositeContent(); // public.composite-content
    static const ContentType& data();             // public.data
    static const ContentType& directory();        // public.directory
    static const ContentType& folder();           // public.folder
    static const ContentType& package();          // com.apple.package
    static const ContentType& symbolicLink();     // public.symlink
    // Texts and documents.
    static const ContentType& text();             // public.text
    static const ContentType& plainText();        // public.plain-text
    static const ContentType& utf8PlainText();    // public.utf8-plain-text
    static const ContentType& rtf();              // public.rtf
    static const ContentType& rtfd();             // com.apple.rtfd (a folder package)
    static const ContentType& docx();             // org.openxmlformats.wordprocessingml.document
    static const ContentType& doc();              // com.microsoft.word.doc
    static const ContentType& pdf();              // com.adobe.pdf
    // Images.
    static const ContentType& image();            // public.image
    static const ContentType& jpeg();
    static const ContentType& png();
    static const ContentType& tiff();
    static const ContentType& webP();
    static const ContentType& heic();
    static const ContentType& icns();
    static const ContentType& ico();
    // Fonts.
    static const ContentType& font();             // public.font
    // The application's proof documents (.knproof).
    static const ContentType& proof();            // com.kerniva.proof

private:
    explicit ContentType(std::string identifier) : identifier_(std::move(identifier)) {}
    static const ContentType& known(std::string_view identifier);

    std::string identifier_;
};

// The content type of the file or folder at the path (symbolic links followed): a folder is
// public.folder unless its extension names a package type; a file is typed by its extension, and
// a file without extension by its first bytes. None when the item cannot be read.
std::optional<ContentType> contentTypeOfFile(const std::filesystem::path& path);

// The type of file contents by their first bytes (a file without extension): fonts, PDF, images,
// RTF, then UTF-8 text; public.data otherwise.
ContentType sniffContentType(std::string_view head);

}  // namespace kn
