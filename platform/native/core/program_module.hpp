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

// Opens the system's shared library `soname` (found as the dynamic loader finds libraries) when
// `bind` finds its functions in it; it then stays loaded for the life of the process. nullptr when
// it cannot be loaded or lacks a function (it is closed again).
void* openSystemLibrary(const char* soname, const std::function<bool(void*)>& bind);

// The address of the module's function `name`, nullptr when it has none.
void* address(void* module, const char* name);

// Sets `function` to the module's function `name`; whether the module has it.
template <class Function>
bool symbol(void* module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(address(module, name));
    return function != nullptr;
}

// The functions of the system library `soname`, which `bind` sets from the module (answering
// whether it found them all), loaded and bound once for the process at the first call; nullptr
// when the library cannot be loaded or lacks a function. One table type is one library.
template <class Functions>
const Functions* systemLibrary(const char* soname, bool (*bind)(void* module, Functions& functions)) {
    static const Functions* const loaded = [&]() -> const Functions* {
        static Functions functions;
        const bool bound = openSystemLibrary(soname, [&](void* module) { return bind(module, functions); });
        return bound ? &functions : nullptr;
    }();
    return loaded;
}

}  // namespace kn::program_module
