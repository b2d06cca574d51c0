#include "platform/native/fonts/free_type_face.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include "platform/native/fonts/name_table.hpp"
#include "platform/native/fonts/static_true_type_copy.hpp"

namespace kn {

namespace {

// One FreeType library for the process; opening and closing faces is serialised, as FreeType asks.
struct Library {
    FT_Library library = nullptr;
    std::mutex mutex;
    Library() { FT_Init_FreeType(&library); }
};

Library& library() {
    static Library* instance = new Library();  // lives as long as the process: faces may outlive statics
    return *instance;
}

// The library of faces opened for a moment and closed at once. FreeType finds the face it closes
// by walking its library's faces from the first opened, so such a face in the shared library,
// opened last, would walk past every face open there: with thousands of fonts open, each close a
// walk over all of them.
Library& momentaryLibrary() {
    static Library* instance = new Library();
    return *instance;
}

}  // namespace

// What a face reading stored bytes reads through: FreeType reads a font in many small pieces (a
// number, an offset, one glyph's outline), and Cairo reads whole small tables again for every glyph
// it embeds (the 46 KB character map of a CJK face), each of which would otherwise be a read of
// the file. Windows of the file are kept, the least recently used one read anew; a face is used by
// one thread at a time, so its windows need no lock.
struct FreeTypeFace::StoredStream {
    static constexpr size_t windowSize = 16 * 1024;
    static constexpr size_t windowCount = 16;
    static constexpr size_t directReads = 64 * 1024;  // reads this long or longer go to the file
    struct Window {
        size_t start = 0;
        size_t length = 0;
        uint64_t lastUse = 0;
        std::unique_ptr<uint8_t[]> bytes;
    };

    std::shared_ptr<const StoredFaceBytes> stored;
    FT_StreamRec stream{};
    Window windows[windowCount];
    uint64_t clock = 0;

    size_t read(size_t offset, uint8_t* buffer, size_t count) {
        if (count >= directReads) return stored->read(offset, buffer, count);
        size_t done = 0;
        while (done < count) {
            const Window* window = windowAt(offset + done);
            if (!window) break;
            const size_t available = window->start + window->length - (offset + done);
            const size_t step = std::min(available, count - done);
            std::memcpy(buffer + done, window->bytes.get() + (offset + done - window->start), step);
            done += step;
        }
        return done;
    }

    // The window that holds the byte at `offset`, read when none does; null past the end.
    const Window* windowAt(size_t offset) {
        ++clock;
        Window* oldest = &windows[0];
        for (Window& window : windows) {
            if (window.bytes && offset >= window.start && offset < window.start + window.length) {
                window.lastUse = clock;
                return &window;
            }
            if (window.lastUse < oldest->lastUse) oldest = &window;
        }
        if (!oldest->bytes) oldest->bytes = std::make_unique<uint8_t[]>(windowSize);
        oldest->start = offset / windowSize * windowSize;
        oldest->length = stored->read(oldest->start, oldest->bytes.get(), windowSize);
        oldest->lastUse = clock;
        if (offset >= oldest->start + oldest->length) {
            oldest->length = 0;
            return nullptr;
        }
        return oldest;
    }

    // FreeType's read function: a call with no count is a seek, which succeeds (0) within the bytes.
    static unsigned long readFunction(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                      unsigned long count) {
        auto* self = static_cast<StoredStream*>(stream->descriptor.pointer);
        if (count == 0) return offset <= self->stored->length() ? 0 : 1;
        return self->read(offset, buffer, count);
    }
};

FreeTypeFace::FreeTypeFace(std::shared_ptr<const void> owner, const uint8_t* bytes, size_t length, unsigned faceIndex,
                           std::vector<double> coordinates)
    : owner_(std::move(owner)), bytes_(bytes), length_(length), faceIndex_(faceIndex), coordinates_(std::move(coordinates)) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (!lib.library) return;
    if (FT_New_Memory_Face(lib.library, bytes, static_cast<FT_Long>(length), static_cast<FT_Long>(faceIndex), &face_) != 0) {
        face_ = nullptr;
        problem_ = "FreeType cannot open the font";
        return;
    }
    prepare();
}

FreeTypeFace::FreeTypeFace(std::shared_ptr<const StoredFaceBytes> stored, unsigned faceIndex,
                           std::vector<double> coordinates)
    : stream_(std::make_unique<StoredStream>()), coordinates_(std::move(coordinates)) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (!lib.library) return;
    // The stream stays this face's: FreeType neither frees nor closes a stream it is handed.
    stream_->stored = std::move(stored);
    stream_->stream.size = static_cast<unsigned long>(stream_->stored->length());
    stream_->stream.descriptor.pointer = stream_.get();
    stream_->stream.read = StoredStream::readFunction;
    FT_Open_Args arguments{};
    arguments.flags = FT_OPEN_STREAM;
    arguments.stream = &stream_->stream;
    if (FT_Open_Face(lib.library, &arguments, static_cast<FT_Long>(faceIndex), &face_) != 0) {
        face_ = nullptr;
        problem_ = "FreeType cannot open the font";
        return;
    }
    prepare();
}

void FreeTypeFace::prepare() {
    if (!coordinates_.empty()) {
        std::vector<FT_Fixed> fixed;
        for (double v : coordinates_) fixed.push_back(static_cast<FT_Fixed>(std::lround(v * 65536.0)));
        FT_Set_Var_Design_Coordinates(face_, static_cast<FT_UInt>(fixed.size()), fixed.data());
    }
    if (face_->num_glyphs > 0 && face_->charmap) {
        own_.assign(static_cast<size_t>(face_->num_glyphs), noCharacter);
        FT_UInt glyph = 0;
        for (FT_ULong character = FT_Get_First_Char(face_, &glyph); glyph != 0;
             character = FT_Get_Next_Char(face_, character, &glyph)) {
            if (glyph < own_.size() && own_[glyph] == noCharacter) own_[glyph] = static_cast<char32_t>(character);
        }
    }
    face_->charmap = nullptr;
    // The advances of 'hmtx': every glyph past the last long metric takes its advance.
    FT_ULong length = 0;
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
    if (face_->num_glyphs > 0 && hhea && hhea->number_Of_HMetrics > 0 &&
        FT_Load_Sfnt_Table(face_, TTAG_hmtx, 0, nullptr, &length) == 0) {
        std::vector<uint8_t> table(length);
        if (FT_Load_Sfnt_Table(face_, TTAG_hmtx, 0, table.data(), &length) == 0) {
            const size_t longMetrics = std::min<size_t>(hhea->number_Of_HMetrics, length / 4);
            advances_.assign(static_cast<size_t>(face_->num_glyphs), 0);
            uint16_t last = 0;
            for (size_t g = 0; g < advances_.size(); ++g) {
                if (g < longMetrics) last = static_cast<uint16_t>(table[4 * g] << 8 | table[4 * g + 1]);
                advances_[g] = last;
            }
        }
    }
}

FreeTypeFace::FreeTypeFace(std::string problem, std::vector<double> coordinates)
    : coordinates_(std::move(coordinates)), problem_(std::move(problem)) {}

std::shared_ptr<const FreeTypeFace> FreeTypeFace::pdfCopy() const {
    std::call_once(copyOnce_, [this] {
        if (isCopy_ || !face_ || !bytes_ || !FT_IS_SFNT(face_)) return;
        Library& lib = momentaryLibrary();
        std::vector<uint8_t> made;
        {
            // A face of its own to read the outlines from: Cairo may be drawing with this one.
            std::lock_guard libraryLock(lib.mutex);
            FT_Face reader = nullptr;
            if (!lib.library || FT_New_Memory_Face(lib.library, bytes_, static_cast<FT_Long>(length_),
                                                   static_cast<FT_Long>(faceIndex_), &reader) != 0) {
                return;
            }
            if (!coordinates_.empty()) {
                std::vector<FT_Fixed> fixed;
                for (double v : coordinates_) fixed.push_back(static_cast<FT_Fixed>(std::lround(v * 65536.0)));
                FT_Set_Var_Design_Coordinates(reader, static_cast<FT_UInt>(fixed.size()), fixed.data());
            }
            const bool instance = isAtNonDefaultInstance(reader);
            const unsigned units = reader->units_per_EM;
            const bool cut = units > 0 && std::any_of(advances_.begin(), advances_.end(), [units](uint16_t a) {
                                 return (uint32_t{a} * 1000) % units != 0;
                             });
            // A variable face at its default outlines takes the name of its named instance there
            // where its own differs: the roman and italic files of a family may both call themselves
            // by the family's name.
            const std::string name = instancePostScriptName(reader);
            bool renamed = false;
            if (!instance && !name.empty()) {
                FT_ULong length = 0;
                std::vector<uint8_t> table;
                if (FT_Load_Sfnt_Table(reader, TTAG_name, 0, nullptr, &length) == 0 && length > 0) {
                    table.resize(length);
                    if (FT_Load_Sfnt_Table(reader, TTAG_name, 0, table.data(), &length) != 0) table.clear();
                }
                renamed = name_table::englishFirst(table.data(), table.size(), 6).value_or(std::string()) != name;
            }
            if (instance || cut || renamed) made = staticTrueTypeCopy(reader, instance || renamed ? name : std::string());
            FT_Done_Face(reader);
        }
        if (made.empty()) return;
        auto bytes = std::make_shared<const std::vector<uint8_t>>(std::move(made));
        auto copy = std::make_shared<FreeTypeFace>(bytes, bytes->data(), bytes->size(), 0, std::vector<double>{});
        copy->isCopy_ = true;
        if (copy->isValid() && copy->face()->num_glyphs == face_->num_glyphs) copy_ = std::move(copy);
    });
    return copy_;
}

FreeTypeFace::~FreeTypeFace() {
    if (face_) {
        Library& lib = library();
        std::lock_guard lock(lib.mutex);
        FT_Done_Face(face_);
    }
}

}  // namespace kn
