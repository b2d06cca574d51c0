#pragma once
// Descriptors and styles over the fixture fonts of the layout engine tests.
#include <string>

#include "app/layout/text_box_style.hpp"
#include "tests/support/test_support.hpp"

namespace kn::test {

// KnLayoutMono.ttf: every glyph 500 units of 1000 wide, ascender 800, descender 200, no line gap.
inline FontStyleDescriptor fileDescriptor(const std::string& fixture, double size = 10, unsigned faceIndex = 0) {
    FontStyleDescriptor descriptor;
    descriptor.id = Uuid::random();
    descriptor.source = FontSource::fileAtPath(fixturePath(fixture), faceIndex);
    descriptor.fontSize = size;
    return descriptor;
}

inline FontStyleDescriptor monoDescriptor(double size = 10) { return fileDescriptor("KnLayoutMono.ttf", size); }

inline TextBoxStyle monoStyle(double size = 10, double lineHeightMultiple = 1.2) {
    TextBoxStyle style;
    style.fontDescriptor = monoDescriptor(size);
    style.lineHeightMultiple = lineHeightMultiple;
    style.alignment = CTTextAlignment::left;
    return style;
}

// Whether two values feed a hasher alike.
template <class T>
bool hashAlike(const T& a, const T& b) {
    Hasher ha;
    a.hash(ha);
    Hasher hb;
    b.hash(hb);
    return ha.finalize() == hb.finalize();
}

}  // namespace kn::test
