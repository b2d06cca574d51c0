#pragma once
// A libhyphen dictionary read from its pattern file by a loader of our own, which builds the same
// automaton as `hnj_hyphen_load` (the same states for the same strings, with their matches,
// replacements, transitions and fallbacks, and the same options and second level) for
// `hnj_hyphen_hyphenate3` to use. libhyphen's loader looks every prefix and suffix of a pattern
// up in a hash table of fixed size, so a large dictionary loads in seconds (German: 280,000 states,
// about 4.5 s); this one walks the trie it builds and takes about a fortieth of that.
#include <hyphen.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kn::text {

class HyphenPatterns {
public:
    // The dictionary of the pattern file; null when it cannot be read.
    static std::unique_ptr<HyphenPatterns> load(const std::filesystem::path& path);
    // The dictionary of a pattern file's bytes.
    static std::unique_ptr<HyphenPatterns> parse(std::string_view bytes);

    ~HyphenPatterns();
    HyphenPatterns(const HyphenPatterns&) = delete;
    HyphenPatterns& operator=(const HyphenPatterns&) = delete;

    // The dictionary as libhyphen reads it; it lives as long as this object and is never given to
    // `hnj_hyphen_free`.
    HyphenDict* dictionary() { return levels_.front().get(); }

    struct Level;  // one level's states, transitions and strings

private:
    HyphenPatterns() = default;
    std::vector<std::unique_ptr<HyphenDict>> levels_;  // the first level first
    std::vector<std::unique_ptr<Level>> storage_;      // what the levels point into
};

}  // namespace kn::text
