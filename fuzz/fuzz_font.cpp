// Opens a font file and reads its font information, glyph character map and lexicon.
#include "app/typography/font_info.hpp"
#include "app/typography/font_lexicon.hpp"
#include "app/typography/glyph_character_map.hpp"
#include "fuzz/fuzz_support.hpp"
#include "platform/native/fonts/font_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// One run with a sound font before the timed ones: the libraries' first use is no input's cost.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto font = kn::fuzz::fileBytes(kn::fuzz::dejaVuSans);
    LLVMFuzzerTestOneInput(font.data(), font.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kn::fuzz::quietStandardOutput();
    const auto file = kn::FontFile::fromData(std::vector<uint8_t>(data, data + size), "fuzz.ttf");
    size_t entries = 0;
    for (const auto& descriptor : file->descriptors()) {
        if (++entries > 4) break;
        const kn::Font font = descriptor.font(12);
        const kn::Font units = font.atUnitsPerEmSize();
        const kn::FontInfo info(units, "fuzz.ttf");
        (void)info;
        (void)kn::GlyphCharacterMap::fromFont(units);
        (void)kn::FontLexicon::build(font, kn::Uuid(), "fuzz.ttf");
    }
    return 0;
}
