#include "platform/native/text/hyphen_patterns.hpp"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kn::text {

// Reading follows libhyphen's own loader step by step, so that a file reads the same in both,
// down to its quirks: lines are read in pieces of at most MAX_CHARS - 1 bytes (the first line, the
// character set, of MAX_NAME - 1), a longer line is skipped, "%" starts a comment, NEXTLEVEL starts
// the second level, and a file without one gets libhyphen's default first level (hyphens and
// apostrophes), whose second level is the file's patterns.

namespace hyphen_loading {

// The bytes of a pattern file read the way `fgets` reads a stream.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : bytes_(bytes) {}

    // The next piece of at most size - 1 bytes, up to and with a newline; false at the end. The
    // piece is given NUL-terminated in `buffer`, as fgets leaves it.
    bool next(char* buffer, size_t size) {
        if (ended_ || at_ >= bytes_.size() || size < 2) {
            if (at_ >= bytes_.size()) ended_ = true;
            return false;
        }
        size_t n = 0;
        while (n + 1 < size) {
            if (at_ >= bytes_.size()) {
                ended_ = true;  // a read past the end, which sets the stream's end flag
                break;
            }
            const char c = bytes_[at_++];
            buffer[n++] = c;
            if (c == '\n') break;
        }
        buffer[n] = '\0';
        return true;
    }

    // Drops the rest of the line, as `fgetc` up to a newline or the end does.
    void skipLine() {
        while (true) {
            if (at_ >= bytes_.size()) {
                ended_ = true;
                return;
            }
            if (bytes_[at_++] == '\n') return;
        }
    }

    bool ended() const { return ended_; }

private:
    std::string_view bytes_;
    size_t at_ = 0;
    bool ended_ = false;
};

struct BuildState {
    const std::string* match = nullptr;
    const std::string* repl = nullptr;
    signed char replindex = 0;
    signed char replcut = 0;
    std::vector<HyphenTrans> transitions;
};

}  // namespace hyphen_loading

using hyphen_loading::BuildState;
using hyphen_loading::LineReader;

struct HyphenPatterns::Level {
    std::vector<BuildState> building;
    std::deque<std::string> strings;  // matches, replacements and the no-hyphen list, kept in place
    std::vector<HyphenState> states;
    std::vector<HyphenTrans> transitions;
    std::string* nohyphen = nullptr;

    Level() { building.emplace_back(); }

    const std::string* keep(std::string text) { return &strings.emplace_back(std::move(text)); }

    // The state of the word, made with the states of its prefixes where they are new.
    int stateOf(const char* word) {
        int state = 0;
        for (const char* c = word; *c; ++c) {
            int next = -1;
            for (const HyphenTrans& transition : building[static_cast<size_t>(state)].transitions) {
                if (transition.ch == *c) {
                    next = transition.new_state;
                    break;
                }
            }
            if (next < 0) {
                next = static_cast<int>(building.size());
                building.emplace_back();
                building[static_cast<size_t>(state)].transitions.push_back(HyphenTrans{*c, next});
            }
            state = next;
        }
        return state;
    }
};

HyphenPatterns::~HyphenPatterns() = default;

namespace hyphen_loading {

int leadingNumber(const char* text) { return std::atoi(text); }

void chomp(char* s) {
    // The trailing line end of a replacement that has no positions.
    size_t length = std::strlen(s);
    while (length > 0 && (s[length - 1] == '\n' || s[length - 1] == '\r')) s[--length] = '\0';
}

// One line of patterns or options into the level (libhyphen's hnj_hyphen_load_line).
void loadLine(char* buf, HyphenDict& dict, HyphenPatterns::Level& level) {
    if (std::strncmp(buf, "LEFTHYPHENMIN", 13) == 0) {
        dict.lhmin = static_cast<char>(leadingNumber(buf + 13));
        return;
    }
    if (std::strncmp(buf, "RIGHTHYPHENMIN", 14) == 0) {
        dict.rhmin = static_cast<char>(leadingNumber(buf + 14));
        return;
    }
    if (std::strncmp(buf, "COMPOUNDLEFTHYPHENMIN", 21) == 0) {
        dict.clhmin = static_cast<char>(leadingNumber(buf + 21));
        return;
    }
    if (std::strncmp(buf, "COMPOUNDRIGHTHYPHENMIN", 22) == 0) {
        dict.crhmin = static_cast<char>(leadingNumber(buf + 22));
        return;
    }
    if (std::strncmp(buf, "NOHYPHEN", 8) == 0) {
        const char* space = buf + 8;
        while (*space == ' ' || *space == '\t') ++space;
        std::string list(space);
        // A later list takes the place of an earlier one, and so does its count (libhyphen adds
        // the counts up and then reads entries past the end of the one list it keeps).
        dict.nohyphenl = 0;
        // The last byte (the line's end) goes; each comma after the first byte parts two entries.
        if (!list.empty()) {
            list.back() = '\0';
            for (size_t i = list.size() - 1; i-- > 1;) {
                if (list[i] == ',') {
                    ++dict.nohyphenl;
                    list[i] = '\0';
                }
            }
        }
        list.push_back('\0');
        level.nohyphen = &level.strings.emplace_back(std::move(list));
        return;
    }

    char word[MAX_CHARS];
    char pattern[MAX_CHARS + 1];
    int j = 0;
    pattern[j] = '0';
    char* repl = std::strchr(buf, '/');
    signed char replindex = 0;
    signed char replcut = 0;
    const std::string* replacement = nullptr;
    if (repl) {
        char* index = std::strchr(repl + 1, ',');
        *repl = '\0';
        if (index) {
            char* index2 = std::strchr(index + 1, ',');
            *index = '\0';
            if (index2) {
                *index2 = '\0';
                replindex = static_cast<signed char>(static_cast<signed char>(std::atoi(index + 1)) - 1);
                replcut = static_cast<signed char>(std::atoi(index2 + 1));
            }
        } else {
            chomp(repl + 1);
            replindex = 0;
            replcut = static_cast<signed char>(std::strlen(buf));
        }
        replacement = level.keep(repl + 1);
    }
    for (int i = 0; static_cast<unsigned char>(buf[i]) > static_cast<unsigned char>(' '); ++i) {
        if (buf[i] >= '0' && buf[i] <= '9') {
            pattern[j] = buf[i];
        } else {
            word[j] = buf[i];
            pattern[++j] = '0';
        }
    }
    word[j] = '\0';
    pattern[j + 1] = '\0';

    int i = 0;
    if (!replacement) {
        while (pattern[i] == '0') ++i;  // leading zeroes say nothing
    } else {
        if (*word == '.') ++i;
        if (dict.utf8) {
            // The replacement's character positions in bytes.
            int pu = -1;  // character position
            int ps = -1;  // the character position it starts at
            const size_t length = std::strlen(word);
            for (size_t pc = (*word == '.') ? 1 : 0; pc < length + 1; ++pc) {
                if ((static_cast<unsigned char>(word[pc]) >> 6) != 2) ++pu;
                if (ps < 0 && replindex == pu) {
                    ps = replindex;
                    replindex = static_cast<signed char>(pc);
                }
                if (ps >= 0 && pu - ps == replcut) {
                    replcut = static_cast<signed char>(pc - static_cast<size_t>(replindex));
                    break;
                }
            }
            if (*word == '.') --replindex;
        }
    }

    const int state = level.stateOf(word);
    BuildState& built = level.building[static_cast<size_t>(state)];
    built.match = level.keep(pattern + i);
    built.repl = replacement;
    built.replindex = replindex;
    built.replcut = replcut ? replcut : static_cast<signed char>(std::strlen(word));
}

}  // namespace hyphen_loading

std::unique_ptr<HyphenPatterns> HyphenPatterns::load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return nullptr;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) return nullptr;
    return parse(bytes.str());
}

std::unique_ptr<HyphenPatterns> HyphenPatterns::parse(std::string_view bytes) {
    using hyphen_loading::loadLine;
    std::unique_ptr<HyphenPatterns> result(new HyphenPatterns);
    LineReader reader(bytes);
    bool nextlevel = false;
    char buf[MAX_CHARS];
    for (int k = 0; k < 2; ++k) {
        auto dict = std::make_unique<HyphenDict>();
        auto level = std::make_unique<Level>();
        std::memset(dict.get(), 0, sizeof(HyphenDict));
        if (k == 0) {
            if (reader.next(dict->cset, sizeof dict->cset)) {
                for (char& c : dict->cset) {
                    if (c == '\r' || c == '\n') c = '\0';
                }
            } else {
                dict->cset[0] = '\0';
            }
            dict->utf8 = std::strcmp(dict->cset, "UTF-8") == 0;
        } else {
            std::memcpy(dict->cset, result->levels_[0]->cset, sizeof dict->cset);
            dict->cset[sizeof dict->cset - 1] = '\0';
            dict->utf8 = result->levels_[0]->utf8;
        }

        if (k == 0 || nextlevel) {
            while (reader.next(buf, sizeof buf)) {
                if (std::strncmp(buf, "NEXTLEVEL", 9) == 0) {
                    nextlevel = true;
                    break;
                }
                if (buf[0] != '%') loadLine(buf, *dict, *level);
            }
        } else {
            // libhyphen's default first level: no hyphenation next to hyphens and apostrophes, and
            // a break after each.
            const bool utf8 = result->levels_[0]->utf8;
            const char* lines[] = {utf8 ? "NOHYPHEN ',\xe2\x80\x93,\xe2\x80\x99,-\n" : "NOHYPHEN ',-\n", "1-1\n", "1'1\n",
                                   utf8 ? "1\xe2\x80\x93" "1\n" : nullptr, utf8 ? "1\xe2\x80\x99" "1\n" : nullptr};
            for (const char* line : lines) {
                if (!line) continue;
                std::strncpy(buf, line, sizeof buf - 1);
                buf[sizeof buf - 1] = '\0';
                loadLine(buf, *dict, *level);
            }
        }

        // Each state falls back to the state of its longest proper suffix that is one: the
        // states are the prefixes of the patterns, so the suffix links of the trie, found breadth
        // first from the shorter states.
        std::vector<BuildState>& building = level->building;
        std::vector<int> fallback(building.size(), -1);
        std::vector<int> queue;
        queue.reserve(building.size());
        queue.push_back(0);
        for (size_t head = 0; head < queue.size(); ++head) {
            const int from = queue[head];
            for (const HyphenTrans& transition : building[static_cast<size_t>(from)].transitions) {
                int link = 0;
                for (int back = fallback[static_cast<size_t>(from)]; back >= 0; back = fallback[static_cast<size_t>(back)]) {
                    int found = -1;
                    for (const HyphenTrans& t : building[static_cast<size_t>(back)].transitions) {
                        if (t.ch == transition.ch) {
                            found = t.new_state;
                            break;
                        }
                    }
                    if (found >= 0) {
                        link = found;
                        break;
                    }
                }
                fallback[static_cast<size_t>(transition.new_state)] = link;
                queue.push_back(transition.new_state);
            }
        }

        size_t transitionCount = 0;
        for (const BuildState& state : building) transitionCount += state.transitions.size();
        level->transitions.reserve(transitionCount);
        level->states.resize(building.size());
        for (size_t s = 0; s < building.size(); ++s) {
            const BuildState& from = building[s];
            HyphenState& to = level->states[s];
            to.match = from.match ? const_cast<char*>(from.match->c_str()) : nullptr;
            to.repl = from.repl ? const_cast<char*>(from.repl->c_str()) : nullptr;
            to.replindex = from.replindex;
            to.replcut = from.replcut;
            to.fallback_state = fallback[s];
            to.num_trans = static_cast<int>(from.transitions.size());
            to.trans = from.transitions.empty() ? nullptr : level->transitions.data() + level->transitions.size();
            level->transitions.insert(level->transitions.end(), from.transitions.begin(), from.transitions.end());
        }
        std::vector<BuildState>().swap(building);
        dict->num_states = static_cast<int>(level->states.size());
        dict->states = level->states.data();
        if (level->nohyphen) dict->nohyphen = level->nohyphen->data();
        result->levels_.push_back(std::move(dict));
        result->storage_.push_back(std::move(level));
    }

    HyphenDict& first = *result->levels_[0];
    HyphenDict& second = *result->levels_[1];
    if (nextlevel) {
        first.nextlevel = &second;
        return result;
    }
    // The file's patterns are the second level under the default first one.
    second.nextlevel = &first;
    second.lhmin = first.lhmin;
    second.rhmin = first.rhmin;
    second.clhmin = first.clhmin ? first.clhmin : (first.lhmin ? first.lhmin : 3);
    second.crhmin = first.crhmin ? first.crhmin : (first.rhmin ? first.rhmin : 3);
    std::swap(result->levels_[0], result->levels_[1]);
    return result;
}

}  // namespace kn::text
