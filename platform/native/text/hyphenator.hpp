#pragma once
// Hyphenation points of words from Debian's hyphenation dictionaries (libhyphen), one dictionary
// per language, loaded once and shared by every thread.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kn::text {

class Hyphenator {
public:
    // The hyphenator of a language ("de_DE", "en-US", "de"); null when no dictionary serves it.
    static std::shared_ptr<const Hyphenator> forLanguage(const std::string& language);
    // The dictionary folder (default /usr/share/hyphen).
    static std::string dictionaryFolder();

    ~Hyphenator();
    Hyphenator(const Hyphenator&) = delete;
    Hyphenator& operator=(const Hyphenator&) = delete;

    // The positions (UTF-16 offsets into the word, 0 < p < length) before which the word may be
    // hyphenated, in increasing order. The word is letters only.
    std::vector<size_t> hyphenationPoints(std::u16string_view word) const;

private:
    struct Dictionary;
    explicit Hyphenator(std::unique_ptr<Dictionary> dictionary);
    std::unique_ptr<Dictionary> dictionary_;
};

}  // namespace kn::text
