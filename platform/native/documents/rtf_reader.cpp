// A small iterative RTF reader that keeps only the characters of the text.
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/native/documents/documents.hpp"

namespace kn::documents {

namespace {

constexpr std::size_t kMaxNesting = 512;

// Copied at each opening brace and restored at the closing one, so a nested group starts with the
// settings of its parent and whatever it changes ends with it.
struct GroupState {
    bool skip = false;
    int unicodeSkipCount = 1;
};

// Groups whose contents are no text of the document.
bool isSkippedDestination(std::string_view word) {
    // The size is written out, so an added word needs it raised as well; one initializer too many
    // does not compile.
    static const std::array<std::string_view, 34> words = {
        "fonttbl",   "colortbl",  "stylesheet", "info",       "pict",       "object",     "header",
        "headerl",   "headerr",   "headerf",    "footer",     "footerl",    "footerr",    "footerf",
        "fldinst",   "listtable", "listoverridetable",        "revtbl",     "rsidtbl",    "generator",
        "xmlnstbl",  "themedata", "colorschememapping",       "datastore",  "latentstyles", "filetbl",
        "pgdsctbl",  "bkmkstart", "bkmkend",    "private",    "nonshppict", "shppict",    "objdata",
        "expandedcolortbl"};
    for (auto w : words) {
        if (w == word) return true;
    }
    return false;
}

// Control words that stand for one character.
const char* characterOf(std::string_view word) {
    // A table comes out as lines of tab-separated cells, since \cell gives a tab and \row a line
    // feed.
    static const std::unordered_map<std::string_view, const char*> table = {
        {"par", "\n"},          {"sect", "\n"},          {"page", "\n"},          {"row", "\n"},
        {"line", "\xE2\x80\xA8"}, {"tab", "\t"},         {"cell", "\t"},          {"emdash", "\xE2\x80\x94"},
        {"endash", "\xE2\x80\x93"}, {"emspace", "\xE2\x80\x83"}, {"enspace", "\xE2\x80\x82"},
        {"qmspace", "\xE2\x80\x85"}, {"bullet", "\xE2\x80\xA2"}, {"lquote", "\xE2\x80\x98"},
        {"rquote", "\xE2\x80\x99"}, {"ldblquote", "\xE2\x80\x9C"}, {"rdblquote", "\xE2\x80\x9D"},
    };
    auto it = table.find(word);
    return it == table.end() ? nullptr : it->second;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class RtfReader {
public:
    explicit RtfReader(std::string_view data) : data_(data) {}

    ReadResult read() {
        std::vector<GroupState> stack;
        GroupState state;
        std::size_t i = 0;
        bool started = false;
        while (i < data_.size()) {
            const char c = data_[i];
            if (c == '{') {
                // Groups are kept on this stack and not in recursive calls. 512 may be open at
                // once; the 513th fails.
                if (stack.size() >= kMaxNesting) return ReadResult::failure("The RTF data is nested too deeply.");
                stack.push_back(state);
                started = true;
                ++i;
                continue;
            }
            if (c == '}') {
                if (stack.empty()) return ReadResult::failure("The RTF data has an unbalanced group.");
                // In {\rtf1{\info x}A} the skip set by \info ends here, so the A is kept.
                state = stack.back();
                stack.pop_back();
                // Fallback characters end with their group; a count not used up must not swallow
                // text after the brace.
                pendingSkip_ = 0;
                ++i;
                if (stack.empty()) break;  // the end of the document
                continue;
            }
            if (c == '\\') {
                i = controlAt(i + 1, state);
                continue;
            }
            ++i;
            // Raw line breaks and skipped characters are dropped before the fallback count is
            // looked at, so they do not use it up.
            if (c == '\r' || c == '\n' || state.skip) continue;
            if (pendingSkip_ > 0) {
                --pendingSkip_;
                continue;
            }
            bytes_.push_back(c);
        }
        if (!started) return ReadResult::failure("The data is no RTF.");
        flushBytes();
        // flushBytes returns early when no bytes wait, so units at the very end need this call of
        // their own.
        flushUnits();
        if (failed_) return ReadResult::failure("The RTF data holds characters its code page cannot map.");
        return ReadResult::success(std::move(text_));
    }

private:
    // Reads the control at position i (after the backslash); returns the position after it.
    std::size_t controlAt(std::size_t i, GroupState& state) {
        if (i >= data_.size()) return i;
        const char c = data_[i];
        if (!std::isalpha(static_cast<unsigned char>(c))) return symbolAt(i, state);
        std::size_t end = i;
        while (end < data_.size() && std::isalpha(static_cast<unsigned char>(data_[end])) && end - i < 32) ++end;
        const std::string_view word = data_.substr(i, end - i);
        bool hasParameter = false;
        long parameter = 0;
        bool negative = false;
        if (end < data_.size() && data_[end] == '-') {
            negative = true;
            ++end;
        }
        while (end < data_.size() && std::isdigit(static_cast<unsigned char>(data_[end]))) {
            // Growth stops at 100,000,000, which keeps the value at or below 999,999,999 and
            // inside a 32-bit long. Further digits are still consumed, so they do not turn into
            // text.
            if (parameter < 100'000'000) parameter = parameter * 10 + (data_[end] - '0');
            hasParameter = true;
            ++end;
        }
        if (negative) parameter = -parameter;
        // One space after a control word belongs to the control; a second one is text.
        if (end < data_.size() && data_[end] == ' ') ++end;
        word_(word, hasParameter, parameter, state);
        // The bytes after \bin are raw and may hold braces or backslashes, so they are jumped
        // over, in skipped groups too. The count is cut to what is left of the data.
        if (word == "bin" && hasParameter && parameter > 0) {
            end += std::min<std::size_t>(static_cast<std::size_t>(parameter), data_.size() - end);
        }
        return end;
    }

    std::size_t symbolAt(std::size_t i, GroupState& state) {
        const char c = data_[i];
        switch (c) {
            case '\\': case '{': case '}': literal(std::string(1, c), state); return i + 1;
            case '~': literal("\xC2\xA0", state); return i + 1;
            case '-': literal("\xC2\xAD", state); return i + 1;
            case '_': literal("\xE2\x80\x91", state); return i + 1;
            case '\n': case '\r': literal("\n", state); return i + 1;
            case '*': state.skip = true; return i + 1;
            case '\'': {
                const int hi = i + 1 < data_.size() ? hexValue(data_[i + 1]) : -1;
                const int lo = i + 2 < data_.size() ? hexValue(data_[i + 2]) : -1;
                // Without two hexadecimal digits only the apostrophe is consumed, and what follows
                // is read as ordinary text.
                if (hi < 0 || lo < 0) return i + 1;
                if (state.skip) return i + 3;
                if (pendingSkip_ > 0) {
                    --pendingSkip_;
                } else {
                    // \'e9 gives 14 * 16 + 9 = 233. The byte waits undecoded because a character
                    // of a multi-byte code page can be spread over two such escapes.
                    bytes_.push_back(static_cast<char>(hi * 16 + lo));
                }
                return i + 3;
            }
            default: return i + 1;
        }
    }

    void word_(std::string_view word, bool hasParameter, long parameter, GroupState& state) {
        if (isSkippedDestination(word)) {
            state.skip = true;
            return;
        }
        if (word == "ansicpg" && hasParameter) {
            // The bytes gathered so far belong to the previous code page and must be decoded
            // before it changes.
            flushBytes();
            codePage_ = parameter;
            return;
        }
        if (word == "mac" && !hasParameter) {
            flushBytes();
            codePage_ = 10000;
            return;
        }
        if (word == "uc" && hasParameter) {
            // Kept within 0 to 16, so that an absurd count cannot swallow a long stretch of text.
            state.unicodeSkipCount = static_cast<int>(std::max(0L, std::min(parameter, 16L)));
            return;
        }
        if (state.skip) return;
        if (word == "u" && hasParameter) {
            flushBytes();
            const long unit = parameter < 0 ? parameter + 65536 : parameter;
            units_.push_back(static_cast<char16_t>(unit & 0xFFFF));
            pendingSkip_ = state.unicodeSkipCount;
            return;
        }
        if (const char* character = characterOf(word)) literal(character, state);
    }

    void literal(const std::string& utf8, const GroupState& state) {
        if (state.skip) return;
        // A control that stands for a character counts as one fallback character.
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        flushBytes();
        flushUnits();
        text_ += utf8;
    }

    void flushBytes() {
        if (bytes_.empty()) return;
        flushUnits();
        const std::string charset = codePage_ == 10000 ? "macintosh" : "windows-" + std::to_string(codePage_);
        auto decoded = decodeBytes(bytes_, charset.c_str());
        // Taken both when ICU does not know the code page and when it cannot map one of the bytes.
        if (!decoded) decoded = decodeBytes(bytes_, "windows-1252");
        if (decoded) {
            text_ += *decoded;
        } else {
            failed_ = true;
        }
        bytes_.clear();
    }

    void flushUnits() {
        if (units_.empty()) return;
        std::size_t i = 0;
        while (i < units_.size()) {
            UChar32 c;
            U16_NEXT(units_.data(), i, units_.size(), c);
            // A surrogate without its partner has no UTF-8 form and becomes the replacement
            // character.
            if (U_IS_SURROGATE(c)) c = 0xFFFD;
            char buffer[4];
            int32_t length = 0;
            UBool error = false;
            U8_APPEND(reinterpret_cast<uint8_t*>(buffer), length, 4, c, error);
            if (!error) text_.append(buffer, static_cast<std::size_t>(length));
        }
        units_.clear();
    }

    // Only a view: the caller's data must stay alive until read() returns.
    std::string_view data_;
    std::string text_;
    std::string bytes_;            // code page bytes not yet decoded
    std::u16string units_;         // \u code units not yet decoded (surrogate pairs come in two)
    int pendingSkip_ = 0;          // fallback characters after a \u still to skip
    long codePage_ = 1252;
    bool failed_ = false;
};

}  // namespace

ReadResult readRtf(std::string_view data) { return RtfReader(data).read(); }

}  // namespace kn::documents
