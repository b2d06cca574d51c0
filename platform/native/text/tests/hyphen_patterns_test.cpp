// Our pattern loader against libhyphen's own: the same automaton (states by their strings, with
// matches, replacements, transitions, fallbacks, options and levels) for the installed
// dictionaries and for made pattern files full of the format's corners, and the same hyphenation
// of words by hnj_hyphen_hyphenate3.
#include <gtest/gtest.h>
#include <hyphen.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/native/text/hyphen_patterns.hpp"
#include "tests/support/test_support.hpp"

namespace kn::text {
namespace {

namespace fs = std::filesystem;

// Gives both sides of a comparison a value, so that two null pointers are equal while null and the
// empty string stay different; comparing the pointers themselves would fail for equal strings.
std::string text(const char* s) { return s ? std::string(s) : std::string("<null>"); }

// The no-hyphen list as its entries.
std::vector<std::string> noHyphenEntries(const HyphenDict& dict) {
    // A null list gives no entries, and its count is then not read.
    std::vector<std::string> entries;
    if (!dict.nohyphen) return entries;
    const char* at = dict.nohyphen;
    // The entries lie back to back, each ended by a zero byte, and nohyphenl is the index of the
    // last one rather than their number: at 2, three entries are read.
    for (int i = 0; i <= dict.nohyphenl; ++i) {
        entries.emplace_back(at);
        at += std::strlen(at) + 1;
    }
    return entries;
}

// Looks through the transitions in order, since the two loaders need not list them alike. Null
// means that the state has no transition on this byte.
const HyphenTrans* transitionOn(const HyphenState& state, char ch) {
    for (int i = 0; i < state.num_trans; ++i) {
        if (state.trans[i].ch == ch) return &state.trans[i];
    }
    return nullptr;
}

// State numbers may differ between the two dictionaries, so states are paired by the string that
// leads to them. A failed ASSERT leaves only this function; the caller goes on unless it asks for
// fatal failures.
void expectSameLevel(const HyphenDict& theirs, const HyphenDict& ours, const std::string& where) {
    EXPECT_EQ(theirs.lhmin, ours.lhmin) << where;
    EXPECT_EQ(theirs.rhmin, ours.rhmin) << where;
    EXPECT_EQ(theirs.clhmin, ours.clhmin) << where;
    EXPECT_EQ(theirs.crhmin, ours.crhmin) << where;
    EXPECT_EQ(theirs.nohyphenl, ours.nohyphenl) << where;
    EXPECT_EQ(noHyphenEntries(theirs), noHyphenEntries(ours)) << where;
    EXPECT_STREQ(theirs.cset, ours.cset) << where;
    EXPECT_EQ(theirs.utf8, ours.utf8) << where;
    ASSERT_EQ(theirs.num_states, ours.num_states) << where;
    // Breadth first from the empty string: each of their states and ours of the same string.
    std::vector<int> mapped(static_cast<size_t>(theirs.num_states), -1);
    // Sized once and never grown, which keeps the reference s below valid while other strings are
    // filled in.
    std::vector<std::string> strings(static_cast<size_t>(theirs.num_states));
    std::vector<int> queue{0};
    mapped[0] = 0;
    // The queue grows inside the loop, so it is walked by index; push_back would invalidate
    // iterators.
    for (size_t head = 0; head < queue.size(); ++head) {
        const int t = queue[head];
        const int o = mapped[static_cast<size_t>(t)];
        const HyphenState& a = theirs.states[t];
        const HyphenState& b = ours.states[o];
        const std::string& s = strings[static_cast<size_t>(t)];
        ASSERT_EQ(text(a.match), text(b.match)) << where << " state \"" << s << "\"";
        ASSERT_EQ(text(a.repl), text(b.repl)) << where << " state \"" << s << "\"";
        // The place and length of a replacement are compared only where there is a match; on other
        // states a difference in them passes.
        if (a.match) {
            EXPECT_EQ(a.replindex, b.replindex) << where << " state \"" << s << "\"";
            EXPECT_EQ(a.replcut, b.replcut) << where << " state \"" << s << "\"";
        }
        // Any negative number of ours counts as no fallback. Otherwise their number is translated
        // first: if their state 5 is paired with our 9, a fallback to 5 must be a fallback to 9 in
        // ours.
        if (a.fallback_state < 0) {
            EXPECT_LT(b.fallback_state, 0) << where << " state \"" << s << "\"";
        } else {
            // A fallback is a shorter string, reached before.
            ASSERT_GE(mapped[static_cast<size_t>(a.fallback_state)], 0) << where << " state \"" << s << "\"";
            EXPECT_EQ(mapped[static_cast<size_t>(a.fallback_state)], b.fallback_state) << where << " state \"" << s << "\"";
        }
        // With equal counts, finding each of their transitions among ours is enough, in whatever
        // order either side keeps them.
        ASSERT_EQ(a.num_trans, b.num_trans) << where << " state \"" << s << "\"";
        for (int i = 0; i < a.num_trans; ++i) {
            const HyphenTrans& ta = a.trans[i];
            const HyphenTrans* tb = transitionOn(b, ta.ch);
            // Cast to int so that bytes outside ASCII can be read in the message; where char is
            // signed, 0xE9 prints as -23.
            ASSERT_NE(tb, nullptr) << where << " state \"" << s << "\" on " << int(ta.ch);
            // Each state may be entered once only, so that one string names it. A second way in,
            // or one back to the start state, which is paired from the beginning, fails here.
            ASSERT_EQ(mapped[static_cast<size_t>(ta.new_state)], -1) << where;
            mapped[static_cast<size_t>(ta.new_state)] = tb->new_state;
            strings[static_cast<size_t>(ta.new_state)] = s + ta.ch;
            queue.push_back(ta.new_state);
        }
    }
    // As no state is queued twice, this size means that the walk reached all of their states.
    EXPECT_EQ(queue.size(), static_cast<size_t>(theirs.num_states)) << where;
}

void expectSameDictionary(const HyphenDict* theirs, const HyphenDict* ours, const std::string& where) {
    ASSERT_NE(theirs, nullptr) << where;
    ASSERT_NE(ours, nullptr) << where;
    expectSameLevel(*theirs, *ours, where + " (first level)");
    // Both have a second level or neither does, so the dereference of ours below needs no check of
    // its own.
    ASSERT_EQ(theirs->nextlevel == nullptr, ours->nextlevel == nullptr) << where;
    if (!theirs->nextlevel) return;
    expectSameLevel(*theirs->nextlevel, *ours->nextlevel, where + " (second level)");
    // Of a third level only the presence is compared, not the contents.
    EXPECT_EQ(theirs->nextlevel->nextlevel == nullptr, ours->nextlevel->nextlevel == nullptr) << where;
}

// What one call gives back, copied out so that two results compare with ==. The three vectors stay
// empty when the call hands out no replacements, which differs from a list of empty ones.
struct Hyphenation {
    std::string hyphens;
    std::vector<std::string> rep;
    std::vector<int> pos, cut;
    int failed = 0;
    bool operator==(const Hyphenation&) const = default;
};

Hyphenation hyphenate(HyphenDict* dict, const std::string& word) {
    Hyphenation result;
    // libhyphen asks for five bytes more than the word has. The '0' filling gives both
    // dictionaries the same starting bytes.
    std::vector<char> hyphens(word.size() + 5, '0');
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    // The null argument declines the hyphenated word as text. The four 2s are the least distances
    // from the left and right ends of the word and of the parts of a compound.
    result.failed = hnj_hyphen_hyphenate3(dict, word.c_str(), static_cast<int>(word.size()), hyphens.data(), nullptr, &rep,
                                          &pos, &cut, 2, 2, 2, 2);
    // Reads up to the terminator, but never more characters than the word has bytes.
    result.hyphens.assign(hyphens.data(), std::strlen(hyphens.data()) < word.size() ? std::strlen(hyphens.data()) : word.size());
    // The replacement strings and the three arrays belong to the caller and come from malloc. A
    // null entry, a byte without a replacement, is kept as an empty string so that positions still
    // line up.
    if (rep) {
        for (size_t i = 0; i < word.size(); ++i) {
            result.rep.push_back(rep[i] ? rep[i] : "");
            result.pos.push_back(pos ? pos[i] : 0);
            result.cut.push_back(cut ? cut[i] : 0);
            std::free(rep[i]);
        }
        std::free(rep);
    }
    std::free(pos);
    std::free(cut);
    return result;
}

TEST(HyphenPatterns, ReadsTheInstalledDictionariesAsLibhyphenDoes) {
    std::set<fs::path> files;
    std::error_code error;
    // With the error code a missing folder gives an empty range instead of an exception, and the
    // test is skipped. Canonical paths in a set make several links to one dictionary a single run.
    for (const auto& entry : fs::directory_iterator("/usr/share/hyphen", error)) {
        if (entry.path().extension() == ".dic") files.insert(fs::canonical(entry.path(), error));
    }
    if (files.empty()) GTEST_SKIP() << "no hyphenation dictionary is installed";
    // The accented letters are single Latin-1 bytes, whatever the dictionary's character set. The
    // literal is split after \xdf because the e that follows would be read as another hex digit.
    const std::vector<std::string> words = {"donaudampfschifffahrtsgesellschaft", "rechtsschutzversicherungsgesellschaften",
                                            "hyphenation", "schriftgestalterinnen", "typography", "au\xdf" "ergew\xf6hnlich",
                                            "ca-nary", "it's", "aaaaaaaaaa", "xyzzy"};
    for (const fs::path& file : files) {
        HyphenDict* theirs = hnj_hyphen_load(file.c_str());
        auto ours = HyphenPatterns::load(file);
        ASSERT_NE(ours, nullptr) << file;
        expectSameDictionary(theirs, ours->dictionary(), file.string());
        for (const auto& word : words) EXPECT_EQ(hyphenate(theirs, word), hyphenate(ours->dictionary(), word)) << file << " " << word;
        hnj_hyphen_free(theirs);
    }
}

// A pattern file of random lines in the format's every form: options, no-hyphen lists, comments,
// replacements with and without positions, a second level or none, lines too long, blank ones,
// line ends of both kinds and a last line without one.
std::string madePatternFile(std::mt19937& random) {
    // Gives 0 to n - 1, so n must be at least 1. All choices draw on one generator: adding or
    // removing a draw changes every file made after it.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const bool utf8 = pick(2) == 0;
    const std::vector<std::string> letters = utf8 ? std::vector<std::string>{"a", "b", "c", "\xc3\xa9", "\xc3\x9f", "-", "'"}
                                                  : std::vector<std::string>{"a", "b", "c", "\xe9", "\xdf", "-", "'"};
    // The length counts letters, not bytes or digits. word(3) may give ".a1bc2.": a dot for the
    // word's start, a digit before b, a last digit and a dot for the word's end.
    const auto word = [&](int length) {
        std::string w = pick(4) == 0 ? "." : "";
        for (int i = 0; i < length; ++i) {
            if (pick(3) == 0) w += static_cast<char>('0' + pick(10));
            w += letters[static_cast<size_t>(pick(static_cast<int>(letters.size())))];
        }
        if (pick(3) == 0) w += static_cast<char>('0' + pick(10));
        if (pick(5) == 0) w += ".";
        return w;
    };
    std::string file;
    // Drawn apart from the letters' encoding, so a UTF-8 header may stand over Latin-1 bytes and
    // the reverse; only case 3 follows the letters.
    switch (pick(5)) {
        case 0: file = "UTF-8\n"; break;
        case 1: file = "ISO8859-1\r\n"; break;
        case 2: file = "a-character-set-name-too-long-for-its-field\n"; break;
        case 3: file = utf8 ? "UTF-8\n" : "ISO8859-15\n"; break;
        default: file = "\n"; break;
    }
    const int lines = 1 + pick(60);
    bool nextLevel = false;
    bool noHyphen = false;  // libhyphen keeps counting the entries of an earlier list
    for (int line = 0; line < lines; ++line) {
        const std::string end = pick(6) == 0 ? "\r\n" : "\n";
        switch (pick(16)) {
            case 0: file += "LEFTHYPHENMIN " + std::to_string(pick(5)) + end; break;
            case 1: file += "RIGHTHYPHENMIN " + std::to_string(pick(5)) + end; break;
            case 2: file += "COMPOUNDLEFTHYPHENMIN " + std::to_string(pick(5)) + end; break;
            case 3: file += "COMPOUNDRIGHTHYPHENMIN " + std::to_string(pick(5)) + end; break;
            // At most one list for each level. When this is drawn again the line is left out, so a
            // file can have fewer lines than were drawn.
            case 4: if (noHyphen) break; noHyphen = true; file += pick(2) ? "NOHYPHEN -,',a" + end : "NOHYPHEN\t" + letters[3] + ",-" + end; break;
            case 5: file += "% a comment " + word(3) + end; break;
            case 6: file += "# " + word(2) + end; break;
            case 7: file += end; break;
            case 8: file += std::string(static_cast<size_t>(90 + pick(30)), 'a') + "1b" + end; break;
            case 9:
                // NEXTLEVEL is written once at most; otherwise the draw becomes an ordinary
                // pattern. The new level may have a no-hyphen list of its own, hence the reset.
                if (!nextLevel && pick(2)) {
                    file += "NEXTLEVEL" + end;
                    nextLevel = true;
                    noHyphen = false;
                } else {
                    file += word(2 + pick(4)) + end;
                }
                break;
            case 10: {
                // A replacement: "ab1c/x=y,1,3", or without its positions.
                const std::string w = word(2 + pick(4));
                std::string r = letters[0] + "=" + letters[static_cast<size_t>(pick(5))];
                // The position is 1 to 3 and the cut 0 to 3, drawn without regard to the pattern's
                // length, so they may reach past it.
                if (pick(2)) r += "," + std::to_string(1 + pick(3)) + "," + std::to_string(pick(4));
                file += w + "/" + r + end;
                break;
            }
            case 11: file += "  " + word(3) + end; break;
            case 12: file += word(3) + " trailing words" + end; break;
            default: file += word(1 + pick(6)) + end; break;
        }
    }
    // Only the \n goes, so a file whose last line ended in \r\n now ends in a bare \r.
    if (pick(3) == 0 && !file.empty() && file.back() == '\n') file.pop_back();
    return file;
}

TEST(HyphenPatterns, ReadsMadePatternFilesAsLibhyphenDoes) {
    const kn::test::TemporaryFolder folder;
    // A fixed seed, so that a failing round comes back on the next run.
    std::mt19937 random(20261229);
    const std::vector<std::string> words = {"abcabc", "a-b", "b'c", "\xc3\xa9" "abc\xc3\x9f" "a", "\xe9" "ab\xdf" "c", "aaaa",
                                            "cbacbacba", "ab-cab", "abc'abc", "ccccccc"};
    for (int round = 0; round < 400; ++round) {
        const std::string bytes = madePatternFile(random);
        const fs::path path = folder.path() / ("made" + std::to_string(round) + ".dic");
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before libhyphen opens it. Binary mode keeps both kinds of line end as made.
        std::ofstream(path, std::ios::binary) << bytes;
        HyphenDict* theirs = hnj_hyphen_load(path.c_str());
        auto ours = HyphenPatterns::parse(bytes);
        // Carries the whole made file, so that a failure shows the input that caused it.
        const std::string where = "file " + std::to_string(round) + ":\n" + bytes;
        expectSameDictionary(theirs, ours->dictionary(), where);
        // A failed ASSERT in the helpers returns only from them. Without this check the test would
        // go on to hyphenate with dictionaries already known to differ.
        if (testing::Test::HasFatalFailure()) {
            hnj_hyphen_free(theirs);
            return;
        }
        // Made replacements are seldom sound ones, which libhyphen's hyphenation does not check.
        if (bytes.find('/') == std::string::npos) {
            // Only replacement lines put a slash in a made file, so this runs for files that have
            // none.
            for (const auto& word : words) EXPECT_EQ(hyphenate(theirs, word), hyphenate(ours->dictionary(), word)) << where << word;
        }
        hnj_hyphen_free(theirs);
    }
}

TEST(HyphenPatterns, AFileThatCannotBeReadGivesNoDictionary) {
    EXPECT_EQ(HyphenPatterns::load("/nonexistent/hyph_xx.dic"), nullptr);
    // An empty file reads as libhyphen reads it: no character set, no patterns, the default level.
    auto empty = HyphenPatterns::parse("");
    ASSERT_NE(empty, nullptr);
    // /dev/null opens and ends at once, which gives libhyphen an empty file without making one.
    HyphenDict* theirs = hnj_hyphen_load("/dev/null");
    expectSameDictionary(theirs, empty->dictionary(), "empty");
    hnj_hyphen_free(theirs);
}

}  // namespace
}  // namespace kn::text
