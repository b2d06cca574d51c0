// Lays out a text with options taken from the input: size, container width and height, alignment,
// line height, tracking, hyphenation and language. Input: nine bytes of options, then the text.
#include <limits>

#include "fuzz/fuzz_support.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/text/hyphenator.hpp"
#include "platform/native/text/text_layout.hpp"

namespace {
const char* const languages[] = {"en_US", "de_DE", "ar", "ja", "tr_TR"};
}  // namespace

// The hyphenation dictionaries are loaded once a process (a megabyte for German): not a cost of any
// one input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const char* language : languages) (void)kn::text::Hyphenator::forLanguage(language);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto dejaVu = kn::FontFile::open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    static const kn::text::TextAlignment alignments[] = {kn::text::TextAlignment::left, kn::text::TextAlignment::right,
                                                         kn::text::TextAlignment::center,
                                                         kn::text::TextAlignment::justified,
                                                         kn::text::TextAlignment::natural};
    if (!dejaVu) return 0;
    kn::fuzz::Input input(data, size);
    const double pointSize = input.number(0.5, 200);
    const size_t widthChoice = input.byte();
    const double width = widthChoice == 0 ? std::numeric_limits<double>::infinity() : widthChoice * 4.0;
    const double height = input.byte() * 8.0;
    kn::text::TextAttributes attributes;
    attributes.font = dejaVu->font(0, pointSize);
    kn::text::ParagraphStyle style;
    style.alignment = alignments[input.choice(std::size(alignments))];
    style.lineHeightMultiple = input.number(0, 3);
    style.hyphenationFactor = input.byte() & 1;
    attributes.paragraphStyle = style;
    attributes.tracking = input.number(-20, 20);
    attributes.language = languages[input.choice(std::size(languages))];
    const std::string text = input.rest();

    kn::text::TextContainer container;
    container.size = {width, height};
    kn::text::TextLayout layout(kn::text::AttributedString::fromUtf8(text, attributes), container);
    layout.enumerateLayoutFragments([](kn::text::TextLayoutFragment& fragment) {
        (void)fragment.layoutFragmentFrame();
        for (const auto& line : fragment.textLineFragments()) (void)line.typographicBounds();
        return true;
    });
    (void)layout.usedRect();
    return 0;
}
