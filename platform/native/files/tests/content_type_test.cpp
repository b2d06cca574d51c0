/*
 * Checks how ContentType maps filename extensions, identifiers and leading bytes to types, and how
 * types conform to one another. Extensions are looked up first on their own; then
 * contentTypeOfFile is run on real files, folders and links in a temporary folder, where the
 * extension, the kind of item and, without an extension, the content decide the result. Finally
 * sniffContentType is given short byte strings directly, with no file involved.
 */
#include <gtest/gtest.h>

#include "platform/native/files/content_type.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

TEST(ContentType, ExtensionsMapToIdentifiersWithConformance) {
    struct Case {
        const char* extension;
        const char* identifier;
        bool font, text, image, pdf;
    };
    // "OTF" and "JPEG" are in capitals on purpose: the lookup ignores case, so "jpg" and "JPEG"
    // both have to give public.jpeg. The four flags are exact expectations, so a row with all of
    // them false, such as docx, also proves that the type claims none of these groups.
    const Case cases[] = {
        {"ttf", "public.truetype-ttf-font", true, false, false, false},
        {"OTF", "public.opentype-font", true, false, false, false},
        {"ttc", "public.truetype-collection-font", true, false, false, false},
        {"otc", "public.opentype-collection-font", true, false, false, false},
        {"woff", "org.w3.woff", true, false, false, false},
        {"woff2", "org.w3.woff2", true, false, false, false},
        {"dfont", "com.apple.truetype-datafork-suitcase-font", true, false, false, false},
        {"txt", "public.plain-text", false, true, false, false},
        {"md", "net.daringfireball.markdown", false, true, false, false},
        {"csv", "public.comma-separated-values-text", false, true, false, false},
        {"rtf", "public.rtf", false, true, false, false},
        {"rtfd", "com.apple.rtfd", false, false, false, false},
        {"docx", "org.openxmlformats.wordprocessingml.document", false, false, false, false},
        {"doc", "com.microsoft.word.doc", false, false, false, false},
        {"jpg", "public.jpeg", false, false, true, false},
        {"JPEG", "public.jpeg", false, false, true, false},
        {"png", "public.png", false, false, true, false},
        {"tif", "public.tiff", false, false, true, false},
        {"webp", "org.webmproject.webp", false, false, true, false},
        {"heic", "public.heic", false, false, true, false},
        {"icns", "com.apple.icns", false, false, true, false},
        {"ico", "com.microsoft.ico", false, false, true, false},
        {"pdf", "com.adobe.pdf", false, false, false, true},
        {"knproof", "com.kerniva.proof", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        ContentType type = ContentType::forFilenameExtension(c.extension);
        EXPECT_EQ(type.identifier(), c.identifier);
        EXPECT_EQ(type.conforms(ContentType::font()), c.font);
        EXPECT_EQ(type.conforms(ContentType::text()), c.text);
        EXPECT_EQ(type.conforms(ContentType::image()), c.image);
        EXPECT_EQ(type.conforms(ContentType::pdf()), c.pdf);
        EXPECT_TRUE(type.conforms(type));
        // The lookup by identifier has to lead back to an equal type; a lookup that finds nothing
        // fails here too, as an empty optional equals no type.
        EXPECT_EQ(ContentType::fromIdentifier(c.identifier), type);
    }
    EXPECT_TRUE(ContentType::rtfd().conforms(ContentType::package()));
    EXPECT_TRUE(ContentType::rtfd().conforms(ContentType::directory()));
    // Conformance runs one way only: the ttf row above conforms to font, but the general font type
    // does not conform to ttf.
    EXPECT_FALSE(ContentType::font().conforms(ContentType::forFilenameExtension("ttf")));
}

TEST(ContentType, UnknownExtensionsAndIdentifiers) {
    ContentType unknown = ContentType::forFilenameExtension("xyz");
    EXPECT_TRUE(unknown.isDynamic());
    EXPECT_TRUE(unknown.conforms(ContentType::data()));
    EXPECT_FALSE(unknown.conforms(ContentType::text()));
    // A dynamic type's identifier can be stored and read back to an equal type, while an
    // identifier that is merely unknown gives no type at all.
    EXPECT_EQ(ContentType::fromIdentifier(unknown.identifier()), unknown);
    EXPECT_EQ(ContentType::fromIdentifier("com.example.nothing"), std::nullopt);
    EXPECT_EQ(ContentType::fromIdentifier(""), std::nullopt);
}

TEST(ContentType, FilesAreTypedByExtensionAndOnlyExtensionlessFilesBySniffing) {
    test::TemporaryFolder folder;
    // A PDF header in a .txt file is still text: the extension decides.
    test::writeFile(folder / "looks-like.txt", "%PDF-1.7\n");
    test::writeFile(folder / "document", "%PDF-1.7\n");
    // The length is passed because the text holds a zero byte: without it the string would end
    // after "OTTO", 4 bytes instead of 6. The same goes for "binary" below, which would end after
    // 2 of its 4 bytes.
    test::writeFile(folder / "font", std::string("OTTO\0\x0b", 6));
    test::writeFile(folder / "notes", "plain words, caf\xc3\xa9\n");
    test::writeFile(folder / "binary", std::string("\x01\x02\x00\xff", 4));
    std::filesystem::create_directory(folder / "Letter.rtfd");
    // Of the two folders, only the .rtfd one takes its type from the extension; a folder named
    // like a font stays a plain folder.
    std::filesystem::create_directory(folder / "Folder.ttf");
    std::filesystem::create_symlink(folder / "missing", folder / "dangling.otf");

    EXPECT_EQ(contentTypeOfFile(folder / "looks-like.txt"), ContentType::plainText());
    EXPECT_EQ(contentTypeOfFile(folder / "document"), ContentType::pdf());
    EXPECT_EQ(contentTypeOfFile(folder / "font")->identifier(), "public.opentype-font");
    EXPECT_EQ(contentTypeOfFile(folder / "notes"), ContentType::plainText());
    EXPECT_EQ(contentTypeOfFile(folder / "binary"), ContentType::data());
    EXPECT_EQ(contentTypeOfFile(folder / "Letter.rtfd"), ContentType::rtfd());
    EXPECT_EQ(contentTypeOfFile(folder / "Folder.ttf"), ContentType::folder());
    EXPECT_EQ(contentTypeOfFile(folder / "dangling.otf"), std::nullopt);
    EXPECT_EQ(contentTypeOfFile(folder / "absent.ttf"), std::nullopt);
    EXPECT_EQ(contentTypeOfFile(test::dejaVuPath("DejaVuSans.ttf"))->identifier(), "public.truetype-ttf-font");
}

TEST(ContentType, SniffsCommonSignatures) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view head;
        const char* identifier;
    };
    // The sv suffix keeps zero bytes: the first head is 6 bytes long, but as a C string it would
    // be empty. The heic literal is split in two because "f" is a hex digit and would otherwise be
    // read as part of the \x18 escape.
    const Case cases[] = {
        {"\x00\x01\x00\x00\x00\x10"sv, "public.truetype-ttf-font"},
        {"ttcf\x00\x01"sv, "public.truetype-collection-font"},
        {"wOF2abcd"sv, "org.w3.woff2"},
        {"\x89PNG\r\n\x1a\n...."sv, "public.png"},
        {"\xFF\xD8\xFF\xE0"sv, "public.jpeg"},
        {"RIFF\x10\x00\x00\x00WEBPVP8 "sv, "org.webmproject.webp"},
        {"\x00\x00\x00\x18" "ftypheic"sv, "public.heic"},
        {"{\\rtf1\\ansi"sv, "public.rtf"},
        {""sv, "public.data"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sniffContentType(c.head).identifier(), c.identifier);
    }
}

}  // namespace
}  // namespace kn
