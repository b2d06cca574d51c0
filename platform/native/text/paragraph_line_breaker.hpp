#pragma once
// Break opportunities of text that breaks at spaces only, which needs no ICU break iterator.
#include <cstddef>
#include <string_view>

namespace kn::text::detail {

// Whether a paragraph (with its terminator) holds only characters among which, by the Unicode line
// breaking rules, a line may break after spaces before a letter and nowhere else: letters of line
// break class AL, the space, infix separators (, . : ;) and closing parentheses. Such a paragraph
// needs no break iterator.
bool breaksAtSpacesOnly(std::u16string_view paragraph);
// In such a paragraph, the first break opportunity after `from`: after a space, before a letter;
// the paragraph's length when none is left.
size_t nextSpaceBreak(std::u16string_view paragraph, size_t from);

}  // namespace kn::text::detail
