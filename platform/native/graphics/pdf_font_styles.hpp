#pragma once
// The styles of the fonts a PDF document embeds, set into the font descriptors Cairo writes.
//
// Cairo 1.16 names an embedded font by its face's PostScript name (the first name record 6 of
// Macintosh Roman or Windows Unicode, escaped as a PDF name), tags its subset with six letters
// hashed from that name and the subset's glyph ids, and writes every font descriptor with
// `/ItalicAngle 0` and flags of its own choosing (4, symbolic, or 32 for a subset of Windows Latin
// characters). So an italic read as upright in a preflight, and two fonts of one name drawing the
// same glyph ids (two versions of one style) got one tag. The canvas notes the style of each face it
// draws into a PDF document (`PdfFontStyles`, which the document's surface carries as user data);
// as the document writes its fonts, each descriptor of a noted name gets the italic angle of its
// face's 'post' table and the italic and fixed pitch flags of its style, and a subset whose tag an
// earlier one has is given another. The edits keep the file's length: the descriptor's `/StemH`,
// which a PDF's descriptor may leave out, makes the room, and the rest is padded with spaces.
#include <cairo.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kn {
class FreeTypeFace;
}

namespace kn::graphics_detail {

struct EmbeddedFontStyle {
    double italicAngle = 0;  // degrees, counter-clockwise from the vertical (negative: leaning right)
    bool italic = false;
    bool fixedPitch = false;
    bool operator==(const EmbeddedFontStyle&) const = default;
};

class PdfFontStyles {
public:
    // The key under which a PDF surface carries its document's styles.
    static const cairo_user_data_key_t* surfaceKey();

    // Notes the style of a face drawn into the document: `drawn` the face Cairo is handed (whose name
    // Cairo writes), `styled` the one whose tables say its style (the font's own face).
    void note(const std::shared_ptr<const FreeTypeFace>& drawn, const FreeTypeFace& styled);

    // The style of the fonts of a name as Cairo writes it (escapes read back); null when none was
    // noted under it, or faces of different styles were.
    const EmbeddedFontStyle* styleOf(const std::string& name) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<const FreeTypeFace>> noted_;
    const FreeTypeFace* last_ = nullptr;
    std::map<std::string, EmbeddedFontStyle> styles_;
    std::set<std::string> mixed_;  // names noted with different styles
};

// Passes the bytes Cairo writes on to `write`, editing the font descriptors among them once begin()
// is called (before Cairo writes the document's fonts).
class FontDescriptorEditor {
public:
    using Write = std::function<bool(const unsigned char*, size_t)>;
    FontDescriptorEditor(const PdfFontStyles& styles, Write write) : styles_(styles), write_(std::move(write)) {}

    bool write(const unsigned char* data, size_t length);
    void begin() { editing_ = true; }
    // Writes what is held back; false when a write failed.
    bool flush();

private:
    bool pass(size_t length);  // writes the first `length` bytes held
    void renameUpTo(size_t end);
    void edit(std::string& descriptor);
    const PdfFontStyles& styles_;
    Write write_;
    bool editing_ = false;
    bool inDescriptor_ = false;
    std::string held_;
    std::set<std::string> tags_;  // the subset tags written
    std::string renamedFrom_, renamedTo_;  // "TAG+Name" of the subset being written, and its new form
};

}  // namespace kn::graphics_detail
