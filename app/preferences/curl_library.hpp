#pragma once
// libcurl, loaded with dlopen when a report is first sent or the update feed first read: it and the
// TLS, Kerberos, LDAP and SSH libraries it brings are not loaded and relocated at every start of
// every program (knprobe, the engine's first call, the application's launch). Only its header is
// used at build time.
#include <curl/curl.h>

namespace kn::curl {

struct Library {
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_perform) easyPerform = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
};

// The library, set up once for the process (curl_global_init); nullptr when it cannot be loaded.
const Library* library();

}  // namespace kn::curl
