// Cairo's PDF font writer reads a face whose drawing copy is kept on disk as it reads one held in
// memory: it embeds the same font program (not a Type 3 stand-in), and the PDFs are the same.
#include <gtest/gtest.h>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/native/fonts/embedded_face.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "platform/native/fonts/stored_face_bytes.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

cairo_status_t appendToText(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A PDF page with every glyph of the face, its creation date left out.
std::string pdfOfEveryGlyph(const FreeTypeFace& face) {
    std::string pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendToText, &pdf, 600, 800);
    cairo_t* cr = cairo_create(surface);
    cairo_font_face_t* fontFace = cairo_ft_font_face_create_for_ft_face(face.face(), FreeTypeFace::loadFlags);
    cairo_set_font_face(cr, fontFace);
    cairo_set_font_size(cr, 10);
    std::vector<cairo_glyph_t> glyphs;
    for (long glyph = 0; glyph < face.face()->num_glyphs; ++glyph) {
        glyphs.push_back({static_cast<unsigned long>(glyph), 10.0 + static_cast<double>(glyph % 50) * 11,
                          20.0 + static_cast<double>(glyph / 50 % 70) * 11});
    }
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(fontFace);
    return std::regex_replace(pdf, std::regex("/CreationDate \\([^)]*\\)"), "");
}

TEST(StoredFacePdf, FontWriterEmbedsTheSameFont) {
    const test::TemporaryFolder folder;
    struct Case {
        const char* font;
        const char* program;  // the font file entry of the embedded font
    };
    for (const Case& c : {Case{"kn-cff.otf", "/FontFile3"}, Case{"DejaVuSans.ttf", "/FontFile2"}}) {
        SCOPED_TRACE(c.font);
        const auto path = std::string(c.font) == "DejaVuSans.ttf" ? test::dejaVuPath(c.font) : test::fixturePath(c.font);
        const auto file = FontFile::open(path);
        ASSERT_TRUE(file);
        const Font font = file->descriptors()[0].font(12);
        const auto inMemory = font.freeTypeFace();
        ASSERT_TRUE(inMemory && inMemory->isValid());
        const EmbeddedFace copy = rewriteFace(font.harfBuzzFace(), hb_face_get_glyph_count(font.harfBuzzFace()));
        ASSERT_TRUE(copy.data);
        const auto stored = StoredFaceBytes::store(copy.data, copy.length, {folder.path()});
        ASSERT_TRUE(stored);
        const FreeTypeFace fromDisk(stored, 0, {});
        ASSERT_TRUE(fromDisk.isValid());

        const std::string fromMemoryPdf = pdfOfEveryGlyph(*inMemory);
        const std::string fromDiskPdf = pdfOfEveryGlyph(fromDisk);
        EXPECT_NE(fromDiskPdf.find(c.program), std::string::npos);
        EXPECT_EQ(fromDiskPdf.find("/Type3"), std::string::npos);
        EXPECT_TRUE(fromDiskPdf == fromMemoryPdf);
    }
}

}  // namespace
}  // namespace kn

namespace kn {
namespace {

// The unnamed files open in the process (drawing copies kept on disk).
int unnamedFiles() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error).string();
        count += !error && target.find(" (deleted)") != std::string::npos;
    }
    return count;
}

// A big face's drawing copy, kept on disk, outlives the fonts of its file: the file opened again
// (the next export of a proof) draws from the same copy instead of writing another.
TEST(StoredFacePdf, BigFaceIsNotRewrittenWhenItsFileIsOpenedAgain) {
    const std::filesystem::path cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    if (!std::filesystem::exists(cjk)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
    if (StoredFaceBytes::defaultFolders().empty()) GTEST_SKIP() << "no folder on disk for drawing copies";
    const auto draw = [&cjk] {
        const auto file = FontFile::open(cjk);
        ASSERT_TRUE(file);
        const auto font = file->font(0, 12);
        ASSERT_TRUE(font);
        const auto face = font->freeTypeFace();
        ASSERT_TRUE(face && face->isValid());
    };
    const int before = unnamedFiles();
    draw();
    const int kept = unnamedFiles();
    draw();
    EXPECT_GT(kept, 0);  // the copy, with no font of its file open
    EXPECT_LE(kept, before + 1);
    EXPECT_EQ(unnamedFiles(), kept);  // and no other made
}

}  // namespace
}  // namespace kn
