#include "app/foundation/link_constants.hpp"

#include "app/foundation/link_addresses.hpp"

namespace kn::links {

std::string websitePage(const std::string& website, const std::string& path) {
    if (!website.starts_with("https://") && !website.starts_with("http://")) return {};
    const size_t host = website.find("://") + 3;
    std::string base = website;
    while (base.size() > host && base.ends_with('/')) base.pop_back();
    if (base.size() <= host) return {};
    return base + path;
}

const std::string& websiteURL() {
    static const std::string address = KN_WEBSITE_URL;
    return address;
}

const std::string& learnURL() {
    static const std::string address = KN_LEARN_URL;
    return address;
}

const std::string& contactAddress() {
    static const std::string address = KN_CONTACT_ADDRESS;
    return address;
}

const std::string& contactEmailURL() {
    static const std::string address = "mailto:" + contactAddress();
    return address;
}

const std::string& faqURL() {
    static const std::string address = websitePage(websiteURL(), "/faq");
    return address;
}

const std::string& termsURL() {
    static const std::string address = websitePage(websiteURL(), "/terms");
    return address;
}

const std::string& globalPageSizesURL() {
    static const std::string address = [] {
        std::string page = websitePage(websiteURL(), "/global-page-sizes");
        return page.empty() ? learnURL() : page;
    }();
    return address;
}

const std::string& supportedOpenTypeFeaturesURL() {
    static const std::string address = websitePage(websiteURL(), "/supported-opentype-features");
    return address;
}

}  // namespace kn::links
