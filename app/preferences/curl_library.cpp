#include "app/preferences/curl_library.hpp"

#include <dlfcn.h>

#include <mutex>

#include "platform/native/core/program_module.hpp"

namespace kn::curl {

const Library* library() {
    static std::once_flag once;
    static Library functions;
    static bool loaded = false;
    std::call_once(once, [] {
        void* module = dlopen(KN_LIBCURL_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!module) return;
        using program_module::symbol;
        decltype(&::curl_global_init) globalInit = nullptr;
        const bool complete = symbol(module, "curl_global_init", globalInit) &&
                              symbol(module, "curl_easy_init", functions.easyInit) &&
                              symbol(module, "curl_easy_setopt", functions.easySetopt) &&
                              symbol(module, "curl_easy_perform", functions.easyPerform) &&
                              symbol(module, "curl_easy_getinfo", functions.easyGetinfo) &&
                              symbol(module, "curl_easy_cleanup", functions.easyCleanup) &&
                              symbol(module, "curl_easy_strerror", functions.easyStrerror) &&
                              symbol(module, "curl_slist_append", functions.slistAppend) &&
                              symbol(module, "curl_slist_free_all", functions.slistFreeAll);
        if (!complete || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            dlclose(module);
            return;
        }
        loaded = true;  // the library stays loaded for the life of the process
    });
    return loaded ? &functions : nullptr;
}

}  // namespace kn::curl
