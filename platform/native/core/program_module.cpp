/*
 * Finds shared libraries and opens them with dlopen. For the program's own modules, place() goes
 * from an address to the file that holds it and on to that installation's library folder. Both
 * open functions pass the loaded module to `bind` and close it again when `bind` refuses.
 */
#include "platform/native/core/program_module.hpp"

#include <dlfcn.h>

#include <string>
#include <system_error>

#include "platform/native/core/installation.hpp"

namespace kn::program_module {

namespace fs = std::filesystem;

std::optional<fs::path> libraryFolderFor(const fs::path& file) {
    if (const auto prefix = installation::rootFor(file)) return *prefix / "lib" / "kerniva";
    return std::nullopt;
}

std::optional<fs::path> place(const char* fileName, const void* anchor) {
    const auto self = installation::fileHolding(anchor);
    if (!self) return std::nullopt;
    const auto folder = libraryFolderFor(*self);
    if (!folder) return std::nullopt;
    return *folder / fileName;
}

void* open(const char* fileName, const void* anchor, const std::function<bool(void*)>& bind, std::string* problem) {
    const auto candidate = place(fileName, anchor);
    auto fail = [&](const std::string& why) -> void* {
        if (problem) *problem = why;
        return nullptr;
    };
    if (!candidate) {
        return fail(std::string("The module ") + fileName +
                    " is missing: the program does not lie in an installation (its bin or lib/kerniva folder).");
    }
    std::error_code error;
    // With an error code, a path that cannot be examined counts as missing instead of throwing.
    if (!fs::is_regular_file(*candidate, error))
        return fail(std::string("The module ") + fileName + " is missing: there is no " + candidate->string() + ".");
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps
    // the module's symbols from serving libraries loaded afterwards.
    void* module = dlopen(candidate->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // Read once into a variable, because dlerror() clears the message it returns.
        const char* why = dlerror();
        return fail(std::string("The module ") + candidate->string() + " cannot be loaded" +
                    (why ? std::string(": ") + why : std::string()) + ".");
    }
    if (bind(module)) return module;
    // Addresses that `bind` has already stored must not be used after this.
    dlclose(module);
    return fail(std::string("The module ") + candidate->string() + " lacks functions the program needs.");
}

void* openSystemLibrary(const char* soname, const std::function<bool(void*)>& bind) {
    void* module = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!module) return nullptr;
    if (bind(module)) return module;
    dlclose(module);
    return nullptr;
}

void* address(void* module, const char* name) { return dlsym(module, name); }

}  // namespace kn::program_module
