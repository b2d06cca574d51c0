#pragma once
// Drawing copies (faces re-written for FreeType and Cairo, see embedded_face.hpp) handed from one
// copy of the font library to another in the same process. The drawing library's Python core links
// a copy of its own, so a font that the application has already drawn (the glyph grid pages it
// writes for the proof engine, their labels) would be re-written a second time by the core. The
// application hands the core the copies it has made; the core then draws a face of the same file
// (same canonical path, size and modification time) and face index from the copy already made.
// Files read from memory are never handed on: their identities mean nothing to another copy.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" {
// One copy as it crosses between copies of the library: C layout, and functions of the library
// that made it to take and give back references to its bytes.
struct kn_drawing_copy {
    const char* key;  // the file's identity, a line break and the face index
    size_t keyLength;
    const uint8_t* data;
    size_t length;
    void* owner;                    // a reference to the bytes, given back by release
    void* (*share)(void* owner);    // another reference to the same bytes
    void (*release)(void* owner);
};
// The name of a Python capsule that carries an array of these records.
inline constexpr const char* kn_drawing_copies_capsule = "kn.drawingCopies";
}

#include "platform/native/fonts/embedded_face.hpp"

namespace kn::drawing_copies {

// The key of face `index` of the file with identity `identity`; empty for files read from memory.
std::string key(const std::string& identity, unsigned index);

// Notes a drawing copy this library made. The last few made stay alive; the others only while
// their bytes are alive elsewhere.
void noteMade(const std::string& key, const std::shared_ptr<const void>& owner, const uint8_t* data, size_t length);

// The copies this library made that are still alive, each holding a reference of its own; a handed
// copy's reference is given back with `release` (`releaseAll` for all of them).
std::vector<kn_drawing_copy> handOut();
void releaseAll(std::vector<kn_drawing_copy>& copies);

// Takes the copies another copy of the library handed out (each gets a reference of this library),
// in place of those adopted before.
void adopt(const kn_drawing_copy* copies, size_t count);

// The bytes of a copy for `key` that this library adopted, or else made and is still alive; null
// `data` when there is none.
struct Copy {
    std::shared_ptr<const void> owner;
    const uint8_t* data = nullptr;
    size_t length = 0;
};
Copy earlier(const std::string& key);

// Big drawing copies, kept on disk (StoredFaceBytes): the last few noted stay alive after their
// faces are gone, so that a font file opened again for the next export or preview of a proof is not
// re-written. They hold a file on disk each, not the process's memory. A file changed since has
// another key.
void noteStored(const std::string& key, const std::shared_ptr<const StoredFaceBytes>& stored);
std::shared_ptr<const StoredFaceBytes> earlierStored(const std::string& key);

// Drawing copies of a few glyphs of a big face (rewriteFace with onlyGlyphs): the glyphs a proof
// draws, with the glyph ids of the face. The last few noted stay alive after their faces are gone,
// so that the next export or preview of the proof draws from the same copy.
struct GlyphsCopy {
    std::vector<unsigned> glyphs;  // ascending
    EmbeddedFace face;
};
void noteGlyphsCopy(const std::string& key, const std::shared_ptr<const GlyphsCopy>& copy);
// The latest copy noted for `key` that holds every one of `glyphs` (ascending); null when none does.
std::shared_ptr<const GlyphsCopy> earlierGlyphsCopy(const std::string& key, const std::vector<unsigned>& glyphs);

}  // namespace kn::drawing_copies
