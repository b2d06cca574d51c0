/*
 * Resolves libcurl's functions from the system library at run time and hands them out as a table
 * of pointers whose types come from the curl header.
 */
#include "app/preferences/curl_library.hpp"

#include "platform/native/core/program_module.hpp"

namespace kn::curl {

const Library* library() {
    return program_module::systemLibrary<Library>(KN_LIBCURL_SONAME, [](void* module, Library& f) {
        using program_module::symbol;
        decltype(&::curl_global_init) globalInit = nullptr;
        // The chain stops at the first missing symbol, so curl_global_init runs only after the
        // pointers are filled; its failure too makes the set-up return false.
        return symbol(module, "curl_global_init", globalInit) && symbol(module, "curl_easy_init", f.easyInit) &&
               symbol(module, "curl_easy_setopt", f.easySetopt) && symbol(module, "curl_easy_perform", f.easyPerform) &&
               symbol(module, "curl_easy_getinfo", f.easyGetinfo) &&
               symbol(module, "curl_easy_cleanup", f.easyCleanup) &&
               symbol(module, "curl_easy_strerror", f.easyStrerror) &&
               symbol(module, "curl_slist_append", f.slistAppend) &&
               symbol(module, "curl_slist_free_all", f.slistFreeAll) && globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
}

}  // namespace kn::curl
