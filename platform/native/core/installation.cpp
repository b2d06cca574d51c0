#include "platform/native/core/installation.hpp"

#include <link.h>

#include <cstdint>
#include <string>
#include <system_error>

namespace kn::installation {

namespace fs = std::filesystem;

namespace {

struct Search {
    std::uintptr_t address = 0;
    bool found = false;
    bool isProgram = false;
    std::string name;
};

// Whether one of the object's loaded segments holds the address.
int findObject(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (search->address < start || search->address - start >= segment.p_memsz) continue;
        search->found = true;
        // The program itself is listed first and without a name: the loader knows it only by
        // argv[0], which need not be a path at all.
        search->isProgram = info->dlpi_name == nullptr || *info->dlpi_name == '\0';
        if (!search->isProgram) search->name = info->dlpi_name;
        return 1;
    }
    return 0;
}

std::optional<fs::path> resolved(const fs::path& file) {
    std::error_code error;
    auto path = fs::canonical(file, error);
    if (error) return std::nullopt;
    return path;
}

// A marker in this library's own code: root() answers for whichever object this file was linked into.
const char anchor = 0;

}  // namespace

std::optional<fs::path> programFile() { return resolved("/proc/self/exe"); }

std::optional<fs::path> fileHolding(const void* address) {
    Search search;
    search.address = reinterpret_cast<std::uintptr_t>(address);
    dl_iterate_phdr(findObject, &search);
    if (!search.found) return std::nullopt;
    if (search.isProgram) return programFile();
    return resolved(search.name);
}

std::optional<fs::path> rootFor(const fs::path& file) {
    const fs::path folder = file.parent_path();
    if (folder.filename() == "bin") return folder.parent_path();
    if (folder.filename() == "kerniva" && folder.parent_path().filename() == "libexec")
        return folder.parent_path().parent_path();
    // The platform library, PREFIX/lib/kerniva/libkn_platform.so
    if (folder.filename() == "kerniva" && folder.parent_path().filename() == "lib")
        return folder.parent_path().parent_path();
    // PREFIX/lib/kerniva/python/drawBot
    const fs::path python = folder.parent_path();
    const fs::path library = python.parent_path();
    if (folder.filename() == "drawBot" && python.filename() == "python" && library.filename() == "kerniva" &&
        library.parent_path().filename() == "lib") {
        return library.parent_path().parent_path();
    }
    return std::nullopt;
}

std::optional<fs::path> root() {
    // The program and its libraries do not move while they run: the place is found once.
    static const std::optional<fs::path> found = []() -> std::optional<fs::path> {
        const auto self = fileHolding(&anchor);
        if (!self) return std::nullopt;
        if (auto prefix = rootFor(*self)) return prefix;
        return self->parent_path().parent_path();
    }();
    return found;
}

std::optional<fs::path> libraryFolder() {
    if (const auto prefix = root()) return *prefix / "lib" / "kerniva";
    return std::nullopt;
}

std::optional<fs::path> libexecFolder() {
    if (const auto prefix = root()) return *prefix / "libexec" / "kerniva";
    return std::nullopt;
}

std::optional<fs::path> resourceFolder() {
    if (const auto prefix = root()) return *prefix / "share" / "kerniva";
    return std::nullopt;
}

}  // namespace kn::installation
