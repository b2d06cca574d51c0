#pragma once
// Modules of the programs loaded when first needed (the PDF and image readers): each lies in the
// programs' library folder, lib/kerniva beside the bin folder of the programs, and two folders up
// from the drawing library's Python core (lib/kerniva/python/drawBot); a build tree's programs also
// find it where the build wrote it.
#include <functional>

namespace kn::program_module {

// Opens the first place of the module `fileName` that loads and whose functions `bind` finds (it
// answers whether it found them all). The places are taken from the program or library that holds
// `anchor`, then `buildPath`. The module stays loaded for the life of the process; nullptr when no
// place has it.
void* open(const char* fileName, const char* buildPath, const void* anchor, const std::function<bool(void*)>& bind);

}  // namespace kn::program_module
