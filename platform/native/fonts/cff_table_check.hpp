#pragma once
// The check of a 'CFF ' table before it is handed to FreeType and Cairo's PDF font writer. Cairo
// reads the table trusting its structure: a Top DICT without a Private DICT is a NULL read, a
// charstring that calls a subroutine the font lacks an assertion that ends the program. The check
// walks what those readers walk: the INDEXes (offsets in order and inside the table), every DICT
// (operands a stack holds and the operators take, no operands left at its end, the offsets and
// counts of the operators that lead to other structures), a Private DICT for every font DICT (the
// Top DICT, or each font DICT of a CID-keyed font's FDArray), the charset, Encoding and FDSelect,
// and every glyph's charstring run through the Type 2 rules (stack depth, operand counts, stems
// before hint masks and masks of the size their stems give, subroutine calls inside their INDEX,
// an endchar at the end), and read once more as Cairo's subsetter reads it, which may take a sound
// mask at another length: refused only where that reading calls a subroutine the font lacks.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kn::cff_check {

// Why the 'CFF ' table of `length` bytes at `data` cannot be handed on, as "the Top DICT names no
// Private DICT" or "glyph 13's charstring calls a local subroutine that does not exist"; none when
// it is sound.
std::optional<std::string> tableProblem(const uint8_t* data, size_t length);
// The same without the charstrings: what is wrong with the table's structures alone.
std::optional<std::string> structureProblem(const uint8_t* data, size_t length);

}  // namespace kn::cff_check
