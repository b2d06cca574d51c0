#include "platform/native/fonts/cff_table_check.hpp"

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace kn::cff_check {

namespace {

struct Fault {
    std::string text;
};

[[noreturn]] void fail(std::string text) { throw Fault{std::move(text)}; }

// The limits of the CFF and Type 2 charstring formats.
constexpr size_t maximumOperands = 48;
// The digits of a real number in a DICT (each at most two characters of Cairo's 100).
constexpr size_t maximumRealDigits = 32;
constexpr unsigned maximumNesting = 10;
constexpr uint32_t standardStringCount = 391;
// How many charstring bytes one glyph, and all glyphs together, may take to run through their
// subroutines: a few hundred for a real glyph; calls nested ten deep could otherwise take years.
constexpr uint64_t glyphBudget = uint64_t{1} << 20;
constexpr uint64_t tableBudget = uint64_t{1} << 28;

// A two-byte operator (12 x) is 1200 + x.
constexpr unsigned escape(unsigned second) { return 1200 + second; }

class Table {
public:
    Table(const uint8_t* data, size_t length) : data_(data), length_(length) {}
    size_t length() const { return length_; }
    uint8_t byte(size_t at) const { return data_[at]; }
    // The big-endian number of `size` bytes at `at`; a fault of `what` when it lies past the end.
    uint32_t number(size_t at, unsigned size, const std::string& what) const {
        if (at > length_ || length_ - at < size) fail(what + " runs past the end of the table");
        uint32_t value = 0;
        for (unsigned i = 0; i < size; ++i) value = value << 8 | data_[at + i];
        return value;
    }

private:
    const uint8_t* data_;
    size_t length_;
};

struct Index {
    uint32_t count = 0;
    unsigned offSize = 0;
    size_t offsets = 0;  // where its offsets start
    size_t base = 0;     // offsets count from the byte before the data
    size_t end = 0;      // the first byte after it

    // The first byte of element `i` and the first byte after it.
    std::pair<size_t, size_t> element(const Table& table, uint32_t i) const {
        auto offset = [&](uint32_t k) { return size_t{table.number(offsets + size_t{k} * offSize, offSize, "an INDEX")}; };
        return {base + offset(i), base + offset(i + 1)};
    }
};

Index readIndex(const Table& table, size_t at, const std::string& name) {
    const std::string what = "the " + name + " INDEX";
    Index index;
    index.count = table.number(at, 2, what);
    if (index.count == 0) {
        index.end = at + 2;
        return index;
    }
    index.offSize = table.number(at + 2, 1, what);
    if (index.offSize < 1 || index.offSize > 4) {
        fail(what + " has offsets of " + std::to_string(index.offSize) + " bytes");
    }
    index.offsets = at + 3;
    const uint64_t offsetsLength = (uint64_t{index.count} + 1) * index.offSize;
    if (index.offsets > table.length() || table.length() - index.offsets < offsetsLength) {
        fail(what + " runs past the end of the table");
    }
    index.base = index.offsets + offsetsLength - 1;
    uint32_t previous = 0;
    for (uint32_t i = 0; i <= index.count; ++i) {
        const uint32_t offset = table.number(index.offsets + size_t{i} * index.offSize, index.offSize, what);
        if (i == 0 ? offset != 1 : offset < previous) fail(what + " has offsets out of order");
        previous = offset;
    }
    if (previous > table.length() - index.base) fail(what + " runs past the end of the table");
    index.end = index.base + previous;
    return index;
}

struct Operand {
    bool integer = true;
    int64_t value = 0;
};

using Dict = std::map<unsigned, std::vector<Operand>>;

std::string dictOperatorName(unsigned op) {
    static const std::map<unsigned, const char*> names{
        {5, "FontBBox"},      {15, "charset"},         {16, "Encoding"},    {17, "CharStrings"},
        {18, "Private"},      {19, "Subrs"},           {20, "defaultWidthX"}, {21, "nominalWidthX"},
        {escape(6), "CharstringType"}, {escape(7), "FontMatrix"}, {escape(30), "ROS"},
        {escape(36), "FDArray"}, {escape(37), "FDSelect"}};
    const auto found = names.find(op);
    if (found != names.end()) return found->second;
    return op >= 1200 ? "12 " + std::to_string(op - 1200) : std::to_string(op);
}

// The operators of the DICT from `begin` to `end` (inside the table) with their operands. `name`
// names the DICT in faults ("the Top DICT").
Dict readDict(const Table& table, size_t begin, size_t end, const std::string& name) {
    Dict dict;
    std::vector<Operand> operands;
    size_t at = begin;
    auto need = [&](size_t bytes) {
        if (end - at < bytes) fail(name + " ends in the middle of a number");
    };
    while (at < end) {
        const uint8_t b0 = table.byte(at);
        if (b0 <= 21) {
            unsigned op = b0;
            ++at;
            if (b0 == 12) {
                if (at == end) fail(name + " ends in the middle of an operator");
                op = escape(table.byte(at++));
            }
            if (!dict.emplace(op, std::move(operands)).second) {
                fail(name + " names the " + dictOperatorName(op) + " operator twice");
            }
            operands.clear();
            continue;
        }
        if (operands.size() == maximumOperands) fail(name + " gives an operator more than 48 operands");
        Operand operand;
        if (b0 == 28 || b0 == 29) {
            const unsigned size = b0 == 28 ? 2 : 4;
            need(1 + size);
            const uint32_t raw = table.number(at + 1, size, name);
            operand.value = b0 == 28 ? int64_t{static_cast<int16_t>(raw)} : int64_t{static_cast<int32_t>(raw)};
            at += 1 + size;
        } else if (b0 == 30) {
            // A real number: nibbles up to the end nibble 0xf. FreeType ends it at the first 0xf
            // in either half of a byte, Cairo only at a 0xf in the second half (and reads on past
            // the DICT for one in the first half), so an end nibble in the first half has to be
            // followed by a second 0xf. Cairo reads the digits into a buffer of 100 characters
            // (two for an exponent's "E-"): a longer number would run over it.
            operand.integer = false;
            ++at;
            size_t digits = 0;
            for (bool ended = false; !ended;) {
                need(1);
                const uint8_t byte = table.byte(at++);
                const unsigned high = byte >> 4, low = byte & 0x0Fu;
                if (high == 0x0F && low != 0x0F) fail(name + " holds a real number that does not end where its byte ends");
                for (const unsigned nibble : {high, low}) {
                    if (nibble == 0x0F) {
                        ended = true;
                        break;
                    }
                    if (nibble == 0x0D) fail(name + " holds a real number with a reserved digit");
                    if (++digits > maximumRealDigits) fail(name + " holds a real number of more than 32 digits");
                }
            }
        } else if (b0 >= 32 && b0 <= 246) {
            operand.value = int64_t{b0} - 139;
            ++at;
        } else if (b0 >= 247 && b0 <= 254) {
            need(2);
            const int64_t b1 = table.byte(at + 1);
            operand.value = b0 <= 250 ? (int64_t{b0} - 247) * 256 + b1 + 108 : -(int64_t{b0} - 251) * 256 - b1 - 108;
            at += 2;
        } else {
            fail(name + " holds the reserved byte " + std::to_string(b0));
        }
        operands.push_back(operand);
    }
    if (!operands.empty()) fail(name + " ends with operands that no operator takes");
    return dict;
}

std::string operandCount(size_t count) { return std::to_string(count) + (count == 1 ? " operand" : " operands"); }

// The operands of `op`, which must number `count`; null when the DICT lacks the operator.
const std::vector<Operand>* operandsOf(const Dict& dict, unsigned op, size_t count, const std::string& name) {
    const auto found = dict.find(op);
    if (found == dict.end()) return nullptr;
    if (found->second.size() != count) {
        fail(name + " gives the " + dictOperatorName(op) + " operator " + operandCount(found->second.size()) + ", not " +
             std::to_string(count));
    }
    return &found->second;
}

// The one whole-number operand of `op`, an offset or a count; none when the DICT lacks the operator.
std::optional<int64_t> integerOf(const Dict& dict, unsigned op, const std::string& name) {
    const auto* operands = operandsOf(dict, op, 1, name);
    if (!operands) return std::nullopt;
    if (!operands->front().integer) fail(name + " gives the " + dictOperatorName(op) + " operator a real number");
    return operands->front().value;
}

// An offset from the table's start given by `op` of the DICT, which has to lie inside the table.
std::optional<size_t> offsetOf(const Table& table, const Dict& dict, unsigned op, const std::string& name, int64_t base = 0) {
    const auto value = integerOf(dict, op, name);
    if (!value) return std::nullopt;
    // Cairo reads a two-byte integer (28) without its sign, so no offset counts backwards.
    const int64_t offset = base + *value;
    if (*value < 0 || static_cast<uint64_t>(offset) >= table.length()) {
        fail(name + " gives the " + dictOperatorName(op) + " operator an offset outside the table");
    }
    return static_cast<size_t>(offset);
}

// The codes of the Standard Encoding with their string ids: (first code, last code, first id).
constexpr std::array<std::array<unsigned, 3>, 14> standardEncoding{{{32, 126, 1},
                                                                   {161, 175, 96},
                                                                   {177, 180, 111},
                                                                   {182, 189, 115},
                                                                   {191, 191, 123},
                                                                   {193, 200, 124},
                                                                   {202, 203, 132},
                                                                   {205, 208, 134},
                                                                   {225, 225, 138},
                                                                   {227, 227, 139},
                                                                   {232, 235, 140},
                                                                   {241, 241, 144},
                                                                   {245, 245, 145},
                                                                   {248, 251, 146}}};

uint32_t standardEncodingId(int64_t code) {
    for (const auto& range : standardEncoding) {
        if (code >= range[0] && code <= range[1]) return range[2] + static_cast<uint32_t>(code - range[0]);
    }
    return 0;
}

struct Font {
    explicit Font(const Table& bytes) : table(bytes) {}

    const Table& table;
    uint32_t glyphCount = 0;
    uint32_t stringCount = 0;
    bool cidKeyed = false;
    Index charStrings;
    Index globalSubroutines;
    std::vector<Index> localSubroutines;  // of each Private DICT
    std::vector<uint8_t> fontDictOfGlyph;  // a CID-keyed font's FDSelect
    // The string id of each glyph, from the charset (empty for a charset other than ISOAdobe's or
    // a custom one, and for CID-keyed fonts).
    std::vector<uint32_t> glyphIds;
    bool isoAdobeCharset = false;
    uint64_t walked = 0;

    bool hasGlyphNamed(uint32_t id) const {
        if (isoAdobeCharset) return id < 229 && id < glyphCount;
        for (const uint32_t glyph : glyphIds) {
            if (glyph == id) return true;
        }
        return false;
    }
};

// Checks the string id operands of the DICT's operators that take one.
void checkStringIds(const Dict& dict, const Font& font, const std::string& name) {
    for (const unsigned op : {0u, 1u, 2u, 3u, 4u, escape(0), escape(21), escape(22), escape(38)}) {
        const auto id = integerOf(dict, op, name);
        if (id && (*id < 0 || *id >= standardStringCount + font.stringCount)) {
            fail(name + " names a string the String INDEX lacks");
        }
    }
    if (const auto* ros = operandsOf(dict, escape(30), 3, name)) {
        for (size_t k = 0; k < 2; ++k) {
            const Operand& id = (*ros)[k];
            if (!id.integer || id.value < 0 || id.value >= standardStringCount + font.stringCount) {
                fail(name + " names a string the String INDEX lacks");
            }
        }
    }
}

// Checks the Private DICT that operator Private of DICT `owner` names, and returns its local
// subroutines (none: an empty INDEX).
Index readPrivate(const Font& font, const Dict& owner, const std::string& ownerName, const std::string& name) {
    const Table& table = font.table;
    const auto* operands = operandsOf(owner, 18, 2, ownerName);
    if (!operands) fail(ownerName + " names no Private DICT");
    const Operand& size = (*operands)[0];
    const Operand& offset = (*operands)[1];
    if (!size.integer || !offset.integer || size.value < 0 || offset.value < 0 ||
        static_cast<uint64_t>(offset.value) > table.length() ||
        static_cast<uint64_t>(size.value) > table.length() - static_cast<uint64_t>(offset.value)) {
        fail(name + " lies outside the table");
    }
    const auto begin = static_cast<size_t>(offset.value);
    const Dict dict = readDict(table, begin, begin + static_cast<size_t>(size.value), name);
    for (const unsigned op : {20u, 21u}) operandsOf(dict, op, 1, name);
    // Cairo's subsetter takes the operators of strings as such in every DICT.
    checkStringIds(dict, font, name);
    Index subroutines;
    if (const auto at = offsetOf(table, dict, 19, name, offset.value)) {
        subroutines = readIndex(table, *at, "local subroutine");
    }
    return subroutines;
}

void readCharset(Font& font, size_t at) {
    const Table& table = font.table;
    const std::string what = "the charset";
    const uint32_t format = table.number(at, 1, what);
    const uint32_t named = font.glyphCount - 1;  // every glyph but .notdef
    std::vector<uint32_t> ids{0};
    auto add = [&](uint32_t first, uint32_t left) {
        for (uint64_t id = first; id <= uint64_t{first} + left && ids.size() < font.glyphCount; ++id) {
            ids.push_back(static_cast<uint32_t>(id));
        }
    };
    if (format == 0) {
        for (uint32_t k = 0; k < named; ++k) add(table.number(at + 1 + size_t{k} * 2, 2, what), 0);
    } else if (format == 1 || format == 2) {
        const unsigned leftSize = format == 1 ? 1 : 2;
        for (size_t range = at + 1; ids.size() < font.glyphCount; range += 2 + leftSize) {
            add(table.number(range, 2, what), table.number(range + 2, leftSize, what));
        }
    } else {
        fail(what + " has format " + std::to_string(format));
    }
    if (font.cidKeyed) return;
    for (const uint32_t id : ids) {
        if (id >= standardStringCount + font.stringCount) fail(what + " names a string the String INDEX lacks");
    }
    font.glyphIds = std::move(ids);
}

void readEncoding(const Table& table, size_t at) {
    const std::string what = "the Encoding";
    const uint32_t format = table.number(at, 1, what);
    size_t next = at + 1;
    if ((format & 0x7F) == 0) {
        next += 1 + table.number(next, 1, what);
    } else if ((format & 0x7F) == 1) {
        next += 1 + 2 * size_t{table.number(next, 1, what)};
    } else {
        fail(what + " has format " + std::to_string(format & 0x7F));
    }
    if (next > table.length()) fail(what + " runs past the end of the table");
    if (format & 0x80) {
        const uint32_t supplements = table.number(next, 1, what);
        if (supplements * size_t{3} > table.length() - next - 1) fail(what + " runs past the end of the table");
    }
}

void readFontDictSelect(Font& font, size_t at, uint32_t fontDictCount) {
    const Table& table = font.table;
    const std::string what = "the FDSelect";
    const uint32_t format = table.number(at, 1, what);
    font.fontDictOfGlyph.assign(font.glyphCount, 0);
    auto dictNumber = [&](uint32_t number) {
        if (number >= fontDictCount) fail(what + " names a font DICT the FDArray lacks");
        return static_cast<uint8_t>(number);
    };
    if (format == 0) {
        for (uint32_t glyph = 0; glyph < font.glyphCount; ++glyph) {
            font.fontDictOfGlyph[glyph] = dictNumber(table.number(at + 1 + glyph, 1, what));
        }
    } else if (format == 3) {
        const uint32_t ranges = table.number(at + 1, 2, what);
        if (ranges == 0) fail(what + " has no ranges");
        for (uint32_t r = 0; r < ranges; ++r) {
            const size_t range = at + 3 + size_t{r} * 3;
            const uint32_t first = table.number(range, 2, what);
            const uint32_t next = table.number(range + 3, 2, what);  // the next range's first, or the sentinel
            if ((r == 0 && first != 0) || next <= first || (r + 1 < ranges && next >= font.glyphCount)) {
                fail(what + " has ranges out of order");
            }
            if (r + 1 == ranges && next != font.glyphCount) fail(what + " does not end at the last glyph");
            const uint8_t number = dictNumber(table.number(range + 2, 1, what));
            for (uint32_t glyph = first; glyph < next; ++glyph) font.fontDictOfGlyph[glyph] = number;
        }
    } else {
        fail(what + " has format " + std::to_string(format));
    }
}

const char* charstringOperatorName(unsigned op) {
    switch (op) {
    case 1: return "hstem";
    case 3: return "vstem";
    case 4: return "vmoveto";
    case 5: return "rlineto";
    case 6: return "hlineto";
    case 7: return "vlineto";
    case 8: return "rrcurveto";
    case 14: return "endchar";
    case 18: return "hstemhm";
    case 19: return "hintmask";
    case 20: return "cntrmask";
    case 21: return "rmoveto";
    case 22: return "hmoveto";
    case 23: return "vstemhm";
    case 24: return "rcurveline";
    case 25: return "rlinecurve";
    case 26: return "vvcurveto";
    case 27: return "hhcurveto";
    case 30: return "vhcurveto";
    case 31: return "hvcurveto";
    case escape(0): return "dotsection";
    case escape(34): return "hflex";
    case escape(35): return "flex";
    case escape(36): return "hflex1";
    case escape(37): return "flex1";
    default: return nullptr;
    }
}

// One glyph's charstring run through the Type 2 rules, its subroutines called.
class CharstringWalk {
public:
    CharstringWalk(Font& font, uint32_t glyph) : font_(font), glyph_(glyph) {
        locals_ = &font.localSubroutines[font.cidKeyed ? font.fontDictOfGlyph[glyph] : 0];
    }

    void run() {
        const auto [begin, end] = font_.charStrings.element(font_.table, glyph_);
        if (begin == end) fault("is empty");
        walk(begin, end, 0);
    }

private:
    struct Value {
        int32_t number;
        bool integer;
        bool unsignedInCairo = false;  // a negative two-byte number (28), which Cairo reads without its sign
    };

    [[noreturn]] void fault(const std::string& what) const {
        fail("glyph " + std::to_string(glyph_) + "'s charstring " + what);
    }

    void push(Value value) {
        if (depth_ == maximumOperands) fault("puts more than 48 numbers on the stack");
        stack_[depth_++] = value;
    }

    // The first operator that clears the stack may take the advance width first.
    void takeWidth(bool given) {
        if (widthOpen_ && given) base_ = 1;
        widthOpen_ = false;
    }

    size_t count() const { return depth_ - base_; }

    void require(unsigned op, bool fits) const {
        if (!fits) fault("gives " + std::string(charstringOperatorName(op)) + " " + operandCount(count()));
    }

    void clear() {
        depth_ = base_ = 0;
        widthOpen_ = false;
    }

    // Walks the bytes from `begin` to `end`; returns at endchar (ended_) or at return.
    void walk(size_t begin, size_t end, unsigned nesting) {
        const Table& table = font_.table;
        font_.walked += end - begin;
        walked_ += end - begin;
        if (walked_ > glyphBudget || font_.walked > tableBudget) fault("takes too long to run through its subroutines");
        size_t at = begin;
        auto need = [&](size_t bytes) {
            if (end - at < bytes) fault("runs past its end");
        };
        while (at < end) {
            const uint8_t b0 = table.byte(at);
            if (b0 >= 32 && b0 <= 246) {  // most of a charstring's bytes
                push({int32_t{b0} - 139, true});
                ++at;
                continue;
            }
            if (b0 == 28) {
                need(3);
                const auto value = static_cast<int16_t>(table.byte(at + 1) << 8 | table.byte(at + 2));
                push({value, true, value < 0});
                at += 3;
                continue;
            }
            if (b0 >= 247 && b0 <= 254) {
                need(2);
                const int32_t b1 = table.byte(at + 1);
                push({b0 <= 250 ? (int32_t{b0} - 247) * 256 + b1 + 108 : -(int32_t{b0} - 251) * 256 - b1 - 108, true});
                at += 2;
                continue;
            }
            if (b0 == 255) {  // 16.16 fixed: no whole number that a call could take
                need(5);
                push({0, false});
                at += 5;
                continue;
            }
            unsigned op = b0;
            ++at;
            if (b0 == 12) {
                need(1);
                op = escape(table.byte(at++));
            }
            const size_t n = count();
            switch (op) {
            case 1:
            case 3:
            case 18:
            case 23:
                if (masked_) fault("declares stems after a hint mask");
                takeWidth(depth_ % 2 == 1);
                require(op, count() >= 2 && count() % 2 == 0);
                stems_ += static_cast<unsigned>(count() / 2);
                break;
            case 19:
            case 20: {
                if (!masked_) {
                    // The operands of the first mask are vertical stems.
                    takeWidth(depth_ % 2 == 1);
                    require(op, count() % 2 == 0);
                    stems_ += static_cast<unsigned>(count() / 2);
                    masked_ = true;
                } else if (n > 0) {
                    require(op, false);
                }
                // A mask without stems has no bytes, as every reader takes it.
                const size_t maskBytes = (stems_ + 7) / 8;
                need(maskBytes);
                at += maskBytes;
                break;
            }
            case 21:
                takeWidth(depth_ == 3);
                require(op, count() == 2);
                break;
            case 4:
            case 22:
                takeWidth(depth_ == 2);
                require(op, count() == 1);
                break;
            case 14:
                takeWidth(depth_ == 1 || depth_ == 5);
                require(op, count() == 0 || count() == 4);
                if (count() == 4) checkAccent();
                ended_ = true;
                return;
            case 5: require(op, n >= 2 && n % 2 == 0); break;
            case 6:
            case 7: require(op, n >= 1); break;
            case 8: require(op, n >= 6 && n % 6 == 0); break;
            case 26:
            case 27: require(op, n >= 4 && (n % 4 == 0 || n % 4 == 1)); break;
            case 30:
            case 31: require(op, n >= 4 && (n % 8 == 0 || n % 8 == 1 || n % 8 == 4 || n % 8 == 5)); break;
            case 24: require(op, n >= 8 && (n - 2) % 6 == 0); break;
            case 25: require(op, n >= 8 && n % 2 == 0); break;
            case escape(0): require(op, n == 0); break;
            case escape(34): require(op, n == 7); break;
            case escape(35): require(op, n == 13); break;
            case escape(36): require(op, n == 9); break;
            case escape(37): require(op, n == 11); break;
            case 10:
            case 29: {
                const bool local = op == 10;
                if (n == 0 || !stack_[depth_ - 1].integer) {
                    fault(std::string("calls a ") + (local ? "local" : "global") + " subroutine without its number");
                }
                if (stack_[depth_ - 1].unsignedInCairo) {
                    fault(std::string("calls a ") + (local ? "local" : "global") +
                          " subroutine by a number that readers take differently");
                }
                const Index& subroutines = local ? *locals_ : font_.globalSubroutines;
                const int64_t bias = subroutines.count < 1240 ? 107 : subroutines.count < 33900 ? 1131 : 32768;
                const int64_t number = stack_[--depth_].number + bias;
                if (number < 0 || number >= subroutines.count) {
                    fault(std::string("calls a ") + (local ? "local" : "global") + " subroutine that does not exist");
                }
                if (nesting == maximumNesting) fault("nests subroutine calls more than 10 deep");
                const auto [subroutineBegin, subroutineEnd] = subroutines.element(table, static_cast<uint32_t>(number));
                walk(subroutineBegin, subroutineEnd, nesting + 1);
                if (ended_) return;
                continue;  // the stack goes on as the subroutine left it
            }
            case 11:
                if (nesting == 0) fault("returns outside a subroutine");
                return;
            default:
                fault("uses operator " + (op >= 1200 ? "12 " + std::to_string(op - 1200) : std::to_string(op)) +
                      ", which charstrings do not have");
            }
            clear();
        }
        fault(nesting == 0 ? "does not end with endchar" : "calls a subroutine that does not end with return");
    }

    // endchar with four operands builds an accented glyph (seac) of two glyphs of the Standard
    // Encoding, which the font has to hold.
    void checkAccent() const {
        if (font_.cidKeyed) fault("builds an accented glyph in a CID-keyed font");
        for (size_t k = 2; k < 4; ++k) {
            const Value& code = stack_[base_ + k];
            const uint32_t id = code.integer && code.number >= 0 && code.number <= 255 ? standardEncodingId(code.number) : 0;
            if (id == 0 || !font_.hasGlyphNamed(id)) fault("builds an accented glyph of a glyph the font lacks");
        }
    }

    Font& font_;
    uint32_t glyph_;
    const Index* locals_ = nullptr;
    std::array<Value, maximumOperands> stack_;  // only the first depth_ are read
    size_t depth_ = 0;
    size_t base_ = 0;  // 1 when the bottom of the stack is the advance width
    unsigned stems_ = 0;
    bool masked_ = false;
    bool widthOpen_ = true;
    bool ended_ = false;
    uint64_t walked_ = 0;
};

int64_t subroutineBias(uint32_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

// Cairo 1.16's subsetter reads every charstring it embeds on its own terms to find the subroutines
// it calls: it counts the numbers since its last stem, mask or move (no other operator clears its
// count) as stems at the first mask that has any and keeps that mask length, reads a two-byte number
// (28) without its sign, and takes the number just before a call for the subroutine's. In a sound
// glyph that count can take a line's or curve's numbers for stems (Noto Sans CJK has such glyphs):
// it then reads a mask of another length and the bytes after it as it finds them, which is harmless
// unless it comes upon a call of a subroutine the font lacks (an assertion that ends the program)
// or reads a number past the table. This walk reads as Cairo reads, and refuses only those. It
// stops where Cairo stops reading the font's charstrings (at an operator it does not follow).
class CairoWalk {
public:
    explicit CairoWalk(Font& font) : font_(font) {}

    // False once Cairo would have stopped reading charstrings. (A drawing copy has no subroutines;
    // in a table with some, Cairo reads a subroutine again only while a glyph's width is not found,
    // where this walk reads it at every call.)
    bool run(uint32_t glyph) {
        glyph_ = glyph;
        depth_ = 0;
        topIsNumber_ = false;
        topValue_ = 0;
        hints_ = 0;
        maskBytes_ = 0;
        nesting_ = 0;
        findWidth_ = true;
        hasPath_ = false;
        walked_ = 0;
        const auto [begin, end] = font_.charStrings.element(font_.table, glyph);
        return walk(begin, end);
    }

private:
    [[noreturn]] void fault(const std::string& what) const {
        fail("glyph " + std::to_string(glyph_) + "'s charstring " + what);
    }

    // Whether Cairo goes on after the bytes from `begin` to `end`.
    bool walk(size_t begin, size_t end) {
        const Table& table = font_.table;
        walked_ += end - begin;
        if (walked_ > glyphBudget) fault("takes too long to run through its subroutines");
        size_t at = begin;
        while (at < end) {
            const uint8_t b0 = table.byte(at);
            if (b0 == 28 || b0 >= 32) {
                const size_t size = b0 == 28 ? 3 : b0 == 255 ? 5 : b0 >= 247 ? 2 : 1;
                if (table.length() - at < size) fault("has a number that Cairo reads past the end of the table");
                const int64_t b1 = size > 1 ? table.byte(at + 1) : 0, b2 = size > 2 ? table.byte(at + 2) : 0;
                topValue_ = b0 == 28    ? (b1 << 8 | b2)
                            : b0 == 255 ? int64_t{static_cast<int16_t>(b1 << 8 | b2)}
                            : b0 <= 246 ? int64_t{b0} - 139
                            : b0 <= 250 ? (int64_t{b0} - 247) * 256 + b1 + 108
                                        : -(int64_t{b0} - 251) * 256 - b1 - 108;
                topIsNumber_ = true;
                ++depth_;
                at += size;
                continue;
            }
            switch (b0) {
            case 1:
            case 3:
            case 18:
            case 23:
                hints_ += depth_ / 2;
                depth_ = 0;
                findWidth_ = false;
                topIsNumber_ = false;
                ++at;
                break;
            case 19:
            case 20:
                if (maskBytes_ == 0) {
                    hints_ += depth_ / 2;
                    depth_ = 0;
                    findWidth_ = false;
                    topIsNumber_ = false;
                    maskBytes_ = (hints_ + 7) / 8;
                }
                at += 1 + static_cast<size_t>(std::max<int64_t>(maskBytes_, 0));
                break;
            case 4:
            case 21:
            case 22:
                depth_ = 0;
                findWidth_ = false;
                hasPath_ = true;
                ++at;
                break;
            case 14:
                return hasPath_ || depth_ <= 3;  // an accented glyph (seac) Cairo does not follow
            case 10:
            case 29: {
                if (!topIsNumber_ || nesting_ == maximumNesting) return false;
                const bool local = b0 == 10;
                const Index& subroutines =
                    local ? font_.localSubroutines[font_.cidKeyed ? font_.fontDictOfGlyph[glyph_] : 0] : font_.globalSubroutines;
                const int64_t number = topValue_ + subroutineBias(subroutines.count);
                if (number < 0 || number >= subroutines.count) {
                    fault(std::string("has bytes that Cairo reads as a call of a ") + (local ? "local" : "global") +
                          " subroutine the font lacks");
                }
                --depth_;
                topIsNumber_ = false;
                ++nesting_;
                const auto [subroutineBegin, subroutineEnd] = subroutines.element(font_.table, static_cast<uint32_t>(number));
                // Cairo goes on after the call whatever the subroutine ended with.
                walk(subroutineBegin, subroutineEnd);
                --nesting_;
                ++at;
                break;
            }
            case 12:
                if (findWidth_) return false;
                at += 2;
                topIsNumber_ = false;
                break;
            default:
                ++at;
                topIsNumber_ = false;
                break;
            }
        }
        return true;
    }

    Font& font_;
    uint32_t glyph_ = 0;
    int64_t depth_ = 0;
    bool topIsNumber_ = false;
    int64_t topValue_ = 0;
    int64_t hints_ = 0;
    int64_t maskBytes_ = 0;
    unsigned nesting_ = 0;
    bool findWidth_ = true;
    bool hasPath_ = false;
    uint64_t walked_ = 0;
};

void checkTable(const Table& table, bool charstrings) {
    if (table.number(0, 1, "the header") != 1) fail("the header gives another major version than 1");
    const uint32_t headerSize = table.number(2, 1, "the header");
    table.number(3, 1, "the header");
    if (headerSize < 4) fail("the header is shorter than 4 bytes");
    const Index names = readIndex(table, headerSize, "Name");
    if (names.count == 0) fail("the Name INDEX is empty");
    const Index tops = readIndex(table, names.end, "Top DICT");
    if (tops.count == 0) fail("the Top DICT INDEX is empty");
    const Index strings = readIndex(table, tops.end, "String");
    Font font(table);
    font.stringCount = strings.count;
    font.globalSubroutines = readIndex(table, strings.end, "global subroutine");

    const std::string topName = "the Top DICT";
    const auto [topBegin, topEnd] = tops.element(table, 0);
    const Dict top = readDict(table, topBegin, topEnd, topName);
    checkStringIds(top, font, topName);
    font.cidKeyed = top.count(escape(30)) > 0;
    if (const auto type = integerOf(top, escape(6), topName); type && *type != 2) {
        fail("the Top DICT gives charstrings of type " + std::to_string(*type));
    }
    operandsOf(top, 5, 4, topName);
    operandsOf(top, escape(7), 6, topName);
    const auto charStrings = offsetOf(table, top, 17, topName);
    if (!charStrings) fail("the Top DICT names no CharStrings INDEX");
    font.charStrings = readIndex(table, *charStrings, "CharStrings");
    font.glyphCount = font.charStrings.count;
    if (font.glyphCount == 0) fail("the CharStrings INDEX is empty");

    const auto charset = integerOf(top, 15, topName).value_or(0);
    if (charset > 2) {
        readCharset(font, *offsetOf(table, top, 15, topName));
    } else if (charset < 0) {
        fail("the Top DICT gives the charset operator an offset outside the table");
    } else {
        font.isoAdobeCharset = charset == 0 && !font.cidKeyed;
    }

    if (!font.cidKeyed) {
        if (integerOf(top, 16, topName).value_or(0) > 1) readEncoding(table, *offsetOf(table, top, 16, topName));
        font.localSubroutines.push_back(readPrivate(font, top, topName, "the Private DICT"));
    } else {
        const auto fontDicts = offsetOf(table, top, escape(36), topName);
        if (!fontDicts) fail("the Top DICT of a CID-keyed font names no FDArray");
        const Index array = readIndex(table, *fontDicts, "FDArray");
        if (array.count == 0) fail("the FDArray INDEX is empty");
        if (array.count > 256) fail("the FDArray INDEX holds more than 256 font DICTs");
        for (uint32_t k = 0; k < array.count; ++k) {
            const std::string name = "font DICT " + std::to_string(k) + " of the FDArray";
            const auto [begin, end] = array.element(table, k);
            const Dict dict = readDict(table, begin, end, name);
            checkStringIds(dict, font, name);
            font.localSubroutines.push_back(readPrivate(font, dict, name, "the Private DICT of " + name));
        }
        const auto select = offsetOf(table, top, escape(37), topName);
        if (!select) fail("the Top DICT of a CID-keyed font names no FDSelect");
        readFontDictSelect(font, *select, array.count);
    }

    if (!charstrings) return;
    for (uint32_t glyph = 0; glyph < font.glyphCount; ++glyph) CharstringWalk(font, glyph).run();
    CairoWalk cairo(font);
    for (uint32_t glyph = 0; glyph < font.glyphCount && cairo.run(glyph); ++glyph) {
    }
}

std::optional<std::string> problemOf(const uint8_t* data, size_t length, bool charstrings) {
    try {
        checkTable(Table(data, length), charstrings);
    } catch (const Fault& fault) {
        return fault.text;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> tableProblem(const uint8_t* data, size_t length) { return problemOf(data, length, true); }

std::optional<std::string> structureProblem(const uint8_t* data, size_t length) {
    return problemOf(data, length, false);
}

}  // namespace kn::cff_check
