#pragma once
// Modules of the programs loaded when first needed (the PDF and image readers). A module is looked
// for in one place only: the library folder of the installation that holds the program or library
// asking for it, PREFIX/lib/kerniva. The installation is known by where that file lies: a program
// in PREFIX/bin or PREFIX/libexec/kerniva, the platform library in PREFIX/lib/kerniva, the drawing
// library's Python core in PREFIX/lib/kerniva/python/drawBot. A build tree has the same layout, so a build's programs load
// the build's modules. Nothing outside the installation is tried: a copied program or one whose
// installation lacks the module does not load a file of that name from elsewhere.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kn::program_module {

// The installation's library folder for the program or library at `file` (PREFIX/lib/kerniva),
// none when the file lies in no folder of the layout above.
std::optional<std::filesystem::path> libraryFolderFor(const std::filesystem::path& file);

// The place where the module `fileName` belongs for the program or library that holds `anchor`;
// none when that file lies outside an installation's layout.
std::optional<std::filesystem::path> place(const char* fileName, const void* anchor);

// Opens the module `fileName` from its place when it loads and `bind` finds its functions (it
// answers whether it found them all). The module stays loaded for the life of the process. nullptr
// when it cannot be loaded; `problem` then says which module is missing and where it was looked for.
void* open(const char* fileName, const void* anchor, const std::function<bool(void*)>& bind,
           std::string* problem = nullptr);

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
