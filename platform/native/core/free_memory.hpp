#pragma once
// Memory the process's heap holds free, handed back to the system after work that let much of it
// go (a drawing copy made, pages drawn), before work that needs memory of its own (fonts written,
// a PDF read whole): otherwise the heap keeps it beside what that work takes.
#include <cstddef>

namespace kn::free_memory {

// Free memory up to this much stays with the process: handing it back would only have the next
// work fault the same pages in again.
inline constexpr size_t keptBytes = 8 * 1024 * 1024;

// Hands the heap's free memory back when it holds more than keptBytes free. Counting the free
// memory walks every free block of the heap (a third of a millisecond after 50 pages of text).
void giveBack();

}  // namespace kn::free_memory
