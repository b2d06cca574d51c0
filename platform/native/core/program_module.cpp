#include "platform/native/core/program_module.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kn::program_module {

namespace {

std::vector<std::string> places(const char* fileName, const char* buildPath, const void* anchor) {
    std::vector<std::string> candidates;
    Dl_info info{};
    if (dladdr(anchor, &info) && info.dli_fname && *info.dli_fname) {
        std::error_code error;
        const auto self = std::filesystem::canonical(info.dli_fname, error);
        if (!error) {
            const auto folder = self.parent_path();
            candidates.push_back((folder.parent_path() / "lib" / "kerniva" / fileName).string());
            candidates.push_back((folder.parent_path().parent_path() / fileName).string());
        }
    }
    candidates.emplace_back(buildPath);
    return candidates;
}

}  // namespace

void* open(const char* fileName, const char* buildPath, const void* anchor, const std::function<bool(void*)>& bind) {
    for (const auto& candidate : places(fileName, buildPath, anchor)) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) continue;
        if (bind(module)) return module;
        dlclose(module);
    }
    return nullptr;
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
