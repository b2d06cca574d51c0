/*
 * Builds small documents in memory or in a temporary folder, hands them to the readers and
 * compares the exact text or the failure that comes back. RTF and plain text mostly go in as byte
 * strings, while Word documents are packed into real zip archives, so the archive and XML steps
 * run as well. Tables of cases drive most format checks; an expected text of none means that the
 * reader has to fail. The limits are tested close to their edge and far past it, together with the
 * message they give.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include "platform/native/documents/documents.hpp"
#include "tests/support/test_support.hpp"

using namespace kn::documents;
using kn::test::TemporaryFolder;
using kn::test::writeFile;

namespace {

// ASSERT in a helper leaves only the helper, not the calling test. ZIP_TRUNCATE lets a test write
// the same path again.
void writeZip(const std::filesystem::path& path, const std::string& entry, const std::string& contents) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // The final 0 leaves the buffer with the caller. libzip reads it no earlier than zip_close, so
    // contents has to live until then.
    zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
    ASSERT_GE(zip_file_add(archive, entry.c_str(), source, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(archive), 0);
}

// The prolog goes between the XML declaration and the root element, the one place where a DOCTYPE
// may stand.
std::string docxBody(const std::string& body, const std::string& prolog = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>" + prolog +
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" + body +
           "</w:body></w:document>";
}

}  // namespace

TEST(RtfReader, KeepsTheCharactersOfTheText) {
    struct Case {
        const char* rtf;
        const char* text;
    } cases[] = {
        {R"({\rtf1\ansi\ansicpg1252 Caf\'e9\par Z})", "Caf\xC3\xA9\nZ"},
        {R"({\rtf1\uc1 Euro \u8364? sign\line next\tab end})", "Euro \xE2\x82\xAC sign\xE2\x80\xA8next\tend"},
        {R"({\rtf1\uc2 \u8364??x})", "\xE2\x82\xACx"},
        {R"({\rtf1{\fonttbl{\f0 Helvetica;}}{\colortbl;\red0\green0\blue0;}{\*\generator Me;}{\info{\title T}}A})",
         "A"},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}} {\header H}B\sect C})", "link B\nC"},
        {R"({\rtf1 {\pict\pngblip 89504e47}x\{y\}\\z})", "x{y}\\z"},
        {R"({\rtf1\ansi\ansicpg1251 \'c0})", "\xD0\x90"},
        {R"({\rtf1 \u-10179?\u-8704?})", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        auto result = readRtf(c.rtf);
        ASSERT_TRUE(result.text) << c.rtf;
        EXPECT_EQ(*result.text, c.text) << c.rtf;
    }
}

TEST(RtfReader, FailsOnNoRtfAndPastTheNestingCap) {
    EXPECT_FALSE(readRtf("plain").text);
    EXPECT_FALSE(readRtf("}").text);
    // One group plus 100,000 more runs past the cap of 512, while the next line opens 101 groups
    // and closes all 101.
    EXPECT_FALSE(readRtf("{\\rtf1 " + std::string(100000, '{')).text);
    EXPECT_TRUE(readRtf("{\\rtf1 " + std::string(100, '{') + "x" + std::string(101, '}')).text);
}

TEST(DocumentReader, WorksOutTheFormatFromTheBytes) {
    TemporaryFolder folder;
    writeFile(folder / "a.rtf", R"({\rtf1 Hello\par World})");
    // The extension does not matter: the bytes decide.
    writeFile(folder / "rtf.docx", R"({\rtf1 Really rich})");
    std::filesystem::create_directory(folder / "b.rtfd");
    writeFile(folder / "b.rtfd" / "TXT.rtf", R"({\rtf1 In a folder})");
    // The w:tab in the paragraph properties is outside a run and must give no tab. Deleted text
    // and the PAGE instruction are left out too. Three paragraphs end in three line feeds, of
    // which the reader drops the last, so the text ends in "1\n".
    writeZip(folder / "c.docx", "word/document.xml",
             docxBody("<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
                      "<w:r><w:t>A</w:t><w:tab/><w:t xml:space=\"preserve\">B </w:t><w:br/><w:t>C</w:t></w:r></w:p>"
                      "<w:p><w:r><w:t>x</w:t><w:noBreakHyphen/><w:softHyphen/></w:r>"
                      "<w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
                      "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>"
                      "<w:r><w:t>1</w:t></w:r></w:p><w:p/>"));
    // Starts with the zip signature, so it is the archive library that has to refuse it.
    writeFile(folder / "d.docx", "PK\x03\x04 not really a zip");
    // The OLE2 signature followed by filler: recognised as a format, yet without a document
    // inside.
    writeFile(folder / "e.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, 'x'));
    writeFile(folder / "f.rtf", "Just text");

    struct Case {
        const char* name;
        std::optional<std::string> text;
    } cases[] = {
        {"a.rtf", "Hello\nWorld"},
        {"rtf.docx", "Really rich"},
        {"b.rtfd", "In a folder"},
        {"c.docx", "A\tB \xE2\x80\xA8" "C\nx\xE2\x80\x91\xC2\xAD" "1\n"},
        {"d.docx", std::nullopt},
        {"e.doc", std::nullopt},
        {"f.rtf", std::nullopt},
        {"missing.rtf", std::nullopt},
    };
    for (const auto& c : cases) {
        auto result = readRichDocument(folder / c.name);
        // Compares the optionals, so an unexpected text and an unexpected failure both show up
        // here.
        EXPECT_EQ(result.text, c.text) << c.name;
        if (!c.text) {
            EXPECT_FALSE(result.error.empty()) << c.name;
        }
    }
}

TEST(DocumentReader, DocxFollowsNoDtdAndExpandsNoEntity) {
    TemporaryFolder folder;
    writeFile(folder / "secret.txt", "SECRET");
    // One entity points at a local file, which a ban on network access alone would not stop; the
    // other is plain internal text.
    const std::string prolog = "<!DOCTYPE w:document [<!ENTITY xxe SYSTEM \"file://" + (folder / "secret.txt").string() +
                               "\"><!ENTITY big \"bigbigbig\">]>";
    writeZip(folder / "x.docx", "word/document.xml",
             docxBody("<w:p><w:r><w:t>a&xxe;b&big;c</w:t></w:r></w:p>", prolog));
    auto result = readDocx(folder / "x.docx");
    // The document has to be read despite its DTD, or the two searches below would have no text to
    // look at.
    ASSERT_TRUE(result.text);
    EXPECT_EQ(result.text->find("SECRET"), std::string::npos);
    EXPECT_EQ(result.text->find("bigbig"), std::string::npos);
}

TEST(DocumentReader, DocxWithoutDocumentPartFails) {
    TemporaryFolder folder;
    writeZip(folder / "x.docx", "word/other.xml", docxBody(""));
    EXPECT_FALSE(readDocx(folder / "x.docx").text);
}

TEST(DocumentReader, DocxPastItsLimitsFailsAndSaysWhy) {
    TemporaryFolder folder;
    // Gives the paragraph the attributes a0, a1 and so on, then the extra ones. 1022 of them plus
    // q and r make 1024, exactly the cap, which still passes.
    const auto paragraph = [](int attributes, const std::string& extra) {
        std::string tag = "<w:p";
        for (int i = 0; i < attributes; ++i) tag += " a" + std::to_string(i) + "=\"1\"";
        return tag + extra + "><w:r><w:t>x</w:t></w:r></w:p>";
    };
    // Quoted "=" and ">", comments and processing instructions hold no attributes.
    writeZip(folder / "most.docx", "word/document.xml",
             docxBody("<!-- a=1 b=2 --><?pi c=3?>" + paragraph(1022, " q='=>=' r=\"a=b>\"")));
    EXPECT_EQ(readDocx(folder / "most.docx").text, "x");
    const std::string tooMany = "\xE2\x80\x9D couldn\xE2\x80\x99t be opened. An element has more than 1024 attributes.";
    // 1025 is the first count that fails.
    for (const int count : {1025, 20000}) {
        writeZip(folder / "many.docx", "word/document.xml", docxBody(paragraph(count, "")));
        const auto result = readDocx(folder / "many.docx");
        EXPECT_FALSE(result.text) << count;
        EXPECT_EQ(result.error, "The file \xE2\x80\x9C" "many.docx" + tooMany);
    }
    // A small archive whose text unpacks past 64 MB is not unpacked.
    writeZip(folder / "big.docx", "word/document.xml", docxBody(std::string(65u << 20, ' ')));
    // The body of 65 MiB of spaces packs to under 1 MiB, so the refusal below can only come from
    // the unpacked size.
    EXPECT_LT(std::filesystem::file_size(folder / "big.docx"), 1u << 20);
    EXPECT_EQ(readDocx(folder / "big.docx").error,
              "The file \xE2\x80\x9C" "big.docx\xE2\x80\x9D couldn\xE2\x80\x99t be opened. Its text is larger "
              "than 64 MB when unpacked.");
}

TEST(PlainText, EncodingsAreDetected) {
    struct Case {
        // Bytes holding NUL are built with an explicit length, since a plain literal would end at
        // the first NUL. The mark FF FE 00 00 also begins with the UTF-16 mark FF FE, so the
        // longer one has to win for that case to give "A".
        std::string bytes;
        std::optional<std::string> text;
    } cases[] = {
        {"Hello\nW\xC3\xB6rld\r\n", "Hello\nW\xC3\xB6rld\r\n"},
        {"\xEF\xBB\xBFmarked", "marked"},
        {std::string("\xFF\xFE" "A\0\xE9\0", 6), "A\xC3\xA9"},
        {std::string("\xFE\xFF\0A\0\xE9", 6), "A\xC3\xA9"},
        {std::string("\xFF\xFE\0\0A\0\0\0", 8), "A"},
        {std::string("\0\0\xFE\xFF\0\0\0A", 8), "A"},
        {std::string("A\0B\0", 4), std::nullopt},  // UTF-16 without a mark is no text
        {"Caf\xE9 cr\xE8me br\xFBl\xE9" "e \x80", "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e \xE2\x82\xAC"},
        {"\x81", std::nullopt},  // unmapped in Windows-1252
        {"", ""},
    };
    for (const auto& c : cases) {
        // The name serves only the message; no file is opened.
        auto result = decodePlainText(c.bytes, "t.txt");
        EXPECT_EQ(result.text, c.text) << c.bytes;
        if (!c.text) {
            EXPECT_EQ(result.error, "The file \xE2\x80\x9Ct.txt\xE2\x80\x9D couldn\xE2\x80\x99t be opened because the "
                                    "text encoding of its contents can\xE2\x80\x99t be determined.");
        }
    }
}

TEST(PlainText, UnreadableFileFails) {
    auto result = readPlainText("/nonexistent/file.txt");
    EXPECT_FALSE(result.text);
    // The literal is split after \x9C because the f of the file name would otherwise be read as
    // another hexadecimal digit.
    EXPECT_EQ(result.error, "The file \xE2\x80\x9C" "file.txt\xE2\x80\x9D couldn\xE2\x80\x99t be opened.");
}
