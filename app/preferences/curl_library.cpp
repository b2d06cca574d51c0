#include "app/preferences/curl_library.hpp"

#include "platform/native/core/program_module.hpp"

namespace kn::curl {

const Library* library() {
    static const Library* const loaded = [] () -> const Library* {
        static Library functions;
        using program_module::symbol;
        decltype(&::curl_global_init) globalInit = nullptr;
        const bool bound = program_module::openSystemLibrary(KN_LIBCURL_SONAME, [&](void* module) {
            return symbol(module, "curl_global_init", globalInit) && symbol(module, "curl_easy_init", functions.easyInit) &&
                   symbol(module, "curl_easy_setopt", functions.easySetopt) &&
                   symbol(module, "curl_easy_perform", functions.easyPerform) &&
                   symbol(module, "curl_easy_getinfo", functions.easyGetinfo) &&
                   symbol(module, "curl_easy_cleanup", functions.easyCleanup) &&
                   symbol(module, "curl_easy_strerror", functions.easyStrerror) &&
                   symbol(module, "curl_slist_append", functions.slistAppend) &&
                   symbol(module, "curl_slist_free_all", functions.slistFreeAll) &&
                   globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        });
        return bound ? &functions : nullptr;
    }();
    return loaded;
}

}  // namespace kn::curl
