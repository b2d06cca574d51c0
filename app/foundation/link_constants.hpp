#pragma once
// The product's addresses that the Help menu and the about, terms, start and editor windows open:
// the website and some of its pages, the learning site and the contact mail link. The website,
// learning site and contact address are set by the build (KN_WEBSITE_URL, KN_LEARN_URL,
// KN_CONTACT_ADDRESS); the pages are paths under the website's address.
#include <string>

namespace kn::links {

const std::string& websiteURL();
const std::string& learnURL();
// "mailto:" and the contact address.
const std::string& contactEmailURL();
// The contact address as text.
const std::string& contactAddress();
const std::string& faqURL();
const std::string& termsURL();
// The page of page sizes; the learning site when the website gives no address to append to.
const std::string& globalPageSizesURL();
const std::string& supportedOpenTypeFeaturesURL();

// The page at the path under the website's address ("https://site" + "/faq"); none (empty) when
// the website's address is no http or https address.
std::string websitePage(const std::string& website, const std::string& path);

}  // namespace kn::links
