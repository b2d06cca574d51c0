/*
 * Files font styles by name and uses them to patch a PDF's font descriptors as the bytes stream
 * past. While pages are drawn, note() reads a face's name and style tables. Once begin() has been
 * called, FontDescriptorEditor::write() gathers bytes until a descriptor is complete, has edit()
 * look its style up with styleOf(), and passes it on at the same length, since a PDF finds its
 * objects by byte offset. flush() has to come last, as write() keeps a tail back.
 */
#include "platform/native/graphics/pdf_font_styles.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include "platform/native/fonts/free_type_face.hpp"

namespace kn::graphics_detail {

namespace {

// Cairo tells user data keys apart by address, so the contents are never read.
const cairo_user_data_key_t stylesKey{};

unsigned read16(const uint8_t* p) { return static_cast<unsigned>(p[0] << 8 | p[1]); }

// The PostScript name Cairo writes for a face: the text of the first name record 6 of Macintosh
// Roman (its bytes as they are) or Windows Unicode (UTF-16, as UTF-8); empty without one.
std::string cairoFontName(FT_Face face) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, TTAG_name, 0, nullptr, &length) != 0 || length < 6) return {};
    std::vector<uint8_t> table(length);
    if (FT_Load_Sfnt_Table(face, TTAG_name, 0, table.data(), &length) != 0) return {};
    const unsigned count = read16(table.data() + 2);
    const size_t storage = read16(table.data() + 4);
    for (unsigned i = 0; i < count; ++i) {
        const size_t at = 6 + size_t{i} * 12;
        if (at + 12 > table.size()) break;
        const uint8_t* record = table.data() + at;
        const unsigned platform = read16(record), encoding = read16(record + 2);
        if (read16(record + 6) != 6 || !((platform == 1 && encoding == 0) || (platform == 3 && encoding == 1))) continue;
        const size_t textLength = read16(record + 8), offset = storage + read16(record + 10);
        // A record whose text runs past the table is passed over and the next one tried.
        if (offset > table.size() || textLength > table.size() - offset) continue;
        const uint8_t* text = table.data() + offset;
        if (platform == 1) return std::string(reinterpret_cast<const char*>(text), textLength);
        std::string name;
        for (size_t k = 0; k + 1 < textLength; k += 2) {
            char32_t c = read16(text + k);
            if (c >= 0xD800 && c < 0xDC00 && k + 3 < textLength) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (read16(text + k + 2) - 0xDC00);
                k += 2;
            }
            if (c < 0x80) {
                name += static_cast<char>(c);
            } else if (c < 0x800) {
                name += static_cast<char>(0xC0 | c >> 6);
                name += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                name += static_cast<char>(0xE0 | c >> 12);
                name += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                name += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                name += static_cast<char>(0xF0 | c >> 18);
                name += static_cast<char>(0x80 | (c >> 12 & 0x3F));
                name += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                name += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return name;
    }
    return {};
}

// The style of a face: the italic angle of its 'post' table (a variable face's 'slnt' axis where it
// has one), italic where OS/2 or 'head' says so, its 'ital' axis is on, or it slants; fixed pitch
// as 'post' says.
EmbeddedFontStyle faceStyle(FT_Face face) {
    EmbeddedFontStyle style;
    if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
        // The angle is 16.16 fixed point: -786432 / 65536 = -12 degrees.
        style.italicAngle = static_cast<double>(post->italicAngle) / 65536.0;
        style.fixedPitch = post->isFixedPitch != 0;
    }
    // FreeType marks an absent OS/2 table with version 0xFFFF.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF)
        style.italic = (os2->fsSelection & 1) != 0;
    if (const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD)))
        style.italic = style.italic || (head->Mac_Style & 2) != 0;
    FT_MM_Var* variations = nullptr;
    // The axes come after the tables because a variable face's tables describe its default
    // instance, while the coordinates are those now set; 'ital' below 0.5 even clears an italic
    // flag taken from the tables.
    if (FT_HAS_MULTIPLE_MASTERS(face) && FT_Get_MM_Var(face, &variations) == 0) {
        std::vector<FT_Fixed> coordinates(variations->num_axis);
        if (FT_Get_Var_Design_Coordinates(face, variations->num_axis, coordinates.data()) == 0) {
            for (unsigned a = 0; a < variations->num_axis; ++a) {
                const double value = static_cast<double>(coordinates[a]) / 65536.0;
                if (variations->axis[a].tag == FT_MAKE_TAG('s', 'l', 'n', 't')) style.italicAngle = value;
                if (variations->axis[a].tag == FT_MAKE_TAG('i', 't', 'a', 'l')) style.italic = value >= 0.5;
            }
        }
        FT_Done_MM_Var(face->glyph->library, variations);
    }
    // Rounded to the two decimals edit() writes, so a slant of 0.004 counts as upright and doesn't
    // turn the italic flag on below.
    style.italicAngle = std::round(style.italicAngle * 100) / 100;
    if (!std::isfinite(style.italicAngle) || std::abs(style.italicAngle) >= 90) style.italicAngle = 0;
    style.italic = style.italic || style.italicAngle != 0;
    return style;
}

// A PDF name's text with its #XX escapes read.
std::string unescapedName(const std::string& name) {
    std::string text;
    for (size_t i = 0; i < name.size(); ++i) {
        // Styles are filed under the plain name, so "Foo#20Bar" has to become "Foo Bar" before the
        // lookup. A # without two hex digits after it is copied as it is.
        if (name[i] == '#' && i + 2 < name.size() && std::isxdigit(static_cast<unsigned char>(name[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 2]))) {
            text += static_cast<char>(std::strtol(name.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            text += name[i];
        }
    }
    return text;
}

// Must match Cairo's text to the byte, newline included. Its 25 bytes are also the least that
// write() holds back.
constexpr std::string_view descriptorStart = "<< /Type /FontDescriptor\n";

}  // namespace

const cairo_user_data_key_t* PdfFontStyles::surfaceKey() { return &stylesKey; }

void PdfFontStyles::note(const std::shared_ptr<const FreeTypeFace>& drawn, const FreeTypeFace& styled) {
    std::lock_guard lock(mutex_);
    if (drawn.get() == last_) return;
    for (const auto& noted : noted_) {
        if (auto face = noted.lock(); face == drawn) {
            last_ = drawn.get();
            return;
        }
    }
    // The weak pointers don't keep a face alive. Dropping a dead one here leaves its style in
    // styles_ for the fonts written later.
    std::erase_if(noted_, [](const std::weak_ptr<const FreeTypeFace>& face) { return face.expired(); });
    noted_.push_back(drawn);
    last_ = drawn.get();
    std::string name;
    {
        const auto guard = drawn->lock();
        name = cairoFontName(drawn->face());
    }
    if (name.empty()) return;
    EmbeddedFontStyle style;
    {
        const auto guard = styled.lock();
        style = faceStyle(styled.face());
    }
    // The first style under a name stays. A different one later, say -12 degrees after 0, marks
    // the name as mixed for good, and its descriptors then keep the flags and angle Cairo gave
    // them.
    const auto [at, added] = styles_.emplace(name, style);
    if (!added && !(at->second == style)) mixed_.insert(name);
}

const EmbeddedFontStyle* PdfFontStyles::styleOf(const std::string& name) const {
    std::lock_guard lock(mutex_);
    if (mixed_.count(name)) return nullptr;
    const auto found = styles_.find(name);
    // The pointer stays good after the lock is released: map nodes don't move, and entries are
    // neither changed nor removed.
    return found == styles_.end() ? nullptr : &found->second;
}

bool FontDescriptorEditor::pass(size_t length) {
    if (length == 0) return true;
    const bool written = write_(reinterpret_cast<const unsigned char*>(held_.data()), length);
    // The bytes leave the buffer even when the write fails, so a failed block isn't sent twice.
    held_.erase(0, length);
    return written;
}

bool FontDescriptorEditor::write(const unsigned char* data, size_t length) {
    // Before begin(), and again after flush(), bytes go straight through without being held.
    if (!editing_ && held_.empty()) return write_(data, length);
    held_.append(reinterpret_cast<const char*>(data), length);
    for (;;) {
        if (inDescriptor_) {
            // held_ starts at the descriptor here, because everything before it was passed on when
            // it was found. An unfinished one waits for the next write.
            const size_t end = held_.find("endobj");
            if (end == std::string::npos) return true;
            std::string descriptor = held_.substr(0, end);
            edit(descriptor);
            held_.replace(0, end, descriptor);
            inDescriptor_ = false;
            if (!pass(end)) return false;
            continue;
        }
        const size_t at = held_.find(descriptorStart);
        renameUpTo(at == std::string::npos ? held_.size() : at);
        if (at != std::string::npos) {
            renamedFrom_.clear();
            inDescriptor_ = true;
            if (!pass(at)) return false;
            continue;
        }
        // Enough is held back to find a descriptor or a name that the next write completes.
        const size_t keep = std::max(descriptorStart.size(), renamedFrom_.size());
        return held_.size() <= keep || pass(held_.size() - keep);
    }
}

// The fonts of a renamed subset, which follow its descriptor, take its new name (up to the next
// descriptor).
void FontDescriptorEditor::renameUpTo(size_t end) {
    // An empty name would match at every place and the loop would never move on.
    if (renamedFrom_.empty()) return;
    for (size_t at = held_.find(renamedFrom_); at != std::string::npos && at + renamedFrom_.size() <= end;
         at = held_.find(renamedFrom_, at))
        held_.replace(at, renamedTo_.size(), renamedTo_);
}

// Pending renames are made first; the rest goes out as it stands, an unfinished descriptor
// included.
bool FontDescriptorEditor::flush() {
    renameUpTo(held_.size());
    inDescriptor_ = false;
    editing_ = false;
    return pass(held_.size());
}

void FontDescriptorEditor::edit(std::string& descriptor) {
    constexpr std::string_view fontName = "   /FontName /";
    const size_t nameAt = descriptor.find(fontName);
    if (nameAt == std::string::npos) return;
    const size_t tagAt = nameAt + fontName.size();
    const size_t nameEnd = descriptor.find('\n', tagAt);
    // Eight characters is the shortest tagged name: six letters, '+' and one more, as in ABCDEF+X.
    // Fonts without a tag are left alone.
    if (nameEnd == std::string::npos || nameEnd < tagAt + 8 || descriptor[tagAt + 6] != '+') return;
    const std::string taggedName = descriptor.substr(tagAt, nameEnd - tagAt);
    std::string tag = taggedName.substr(0, 6);
    // A tag of its own: the next free one in the order of the letters.
    if (tags_.count(tag)) {
        std::string next = tag;
        // Counts up like an odometer from the last letter: ABCDEZ becomes ABCDFA, and ZZZZZZ wraps
        // to AAAAAA. Coming back to the starting tag ends the search.
        do {
            for (int i = 5; i >= 0; --i) {
                if (next[static_cast<size_t>(i)] < 'Z') {
                    ++next[static_cast<size_t>(i)];
                    break;
                }
                next[static_cast<size_t>(i)] = 'A';
            }
        } while (tags_.count(next) && next != tag);
        // The whole tagged name is matched later, so other fonts with the same six letters aren't
        // touched. The descriptor gets its new tag at once and keeps it even if the style edit
        // below gives up.
        renamedFrom_ = taggedName;
        renamedTo_ = next + taggedName.substr(6);
        descriptor.replace(tagAt, 6, next);
        tag = next;
    }
    tags_.insert(tag);

    const EmbeddedFontStyle* style = styles_.styleOf(unescapedName(taggedName.substr(7)));
    if (!style || (!style->italic && !style->fixedPitch && style->italicAngle == 0)) return;
    std::string edited = descriptor;
    constexpr std::string_view flags = "   /Flags ";
    const size_t flagsAt = edited.find(flags);
    if (flagsAt == std::string::npos) return;
    const size_t flagsEnd = edited.find('\n', flagsAt);
    if (flagsEnd == std::string::npos) return;
    long value = std::strtol(edited.c_str() + flagsAt + flags.size(), nullptr, 10);
    // Bits are added to Cairo's own: 32 becomes 96 for italic, 4 becomes 69 for italic and fixed
    // pitch.
    if (style->italic) value |= 64;
    if (style->fixedPitch) value |= 1;
    edited.replace(flagsAt + flags.size(), flagsEnd - flagsAt - flags.size(), std::to_string(value));
    constexpr std::string_view angle = "   /ItalicAngle 0\n";
    if (const size_t angleAt = edited.find(angle); angleAt != std::string::npos && style->italicAngle != 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", style->italicAngle);
        std::string number = text;
        // -12.50 is cut to -12.5 and -12.00 to -12; the point stops the zero of -10 from going
        // too.
        number.erase(number.find_last_not_of('0') + 1);
        if (!number.empty() && number.back() == '.') number.pop_back();
        edited.replace(angleAt, angle.size(), "   /ItalicAngle " + number + "\n");
    }
    constexpr std::string_view stemH = "   /StemH 80\n";
    if (const size_t stemAt = edited.find(stemH); stemAt != std::string::npos) edited.erase(stemAt, stemH.size());
    const size_t close = edited.rfind(">>");
    // Flags 4 to 68 add one byte and angle 0 to -12 two, while the /StemH line frees 13, so 10
    // spaces go in before the closing brackets. An edit that outgrew the descriptor is dropped.
    if (edited.size() > descriptor.size() || close == std::string::npos) return;
    edited.insert(close, descriptor.size() - edited.size(), ' ');
    descriptor = std::move(edited);
}

}  // namespace kn::graphics_detail
