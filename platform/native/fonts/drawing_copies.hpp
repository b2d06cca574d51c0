#pragma once
// Drawing copies (faces re-written for FreeType and Cairo, see embedded_face.hpp) kept for the next
// face of the same file (same canonical path, size and modification time) and face index, so that a
// font file opened again draws from the copy already made instead of re-writing it: the next export
// or preview of a proof, or the drawing library's core drawing a font that the program drew first
// (the glyph grid pages written for the engine, their labels), which share this one library.
// Files read from memory are not kept: their identities name nothing another opening could match.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/native/fonts/embedded_face.hpp"

namespace kn::drawing_copies {

// The key of face `index` of the file with identity `identity`; empty for files read from memory.
std::string key(const std::string& identity, unsigned index);

// Notes a drawing copy this library made. The last few made stay alive; the others only while
// their bytes are alive elsewhere.
void noteMade(const std::string& key, const std::shared_ptr<const void>& owner, const uint8_t* data, size_t length);

// The bytes of a copy for `key` that was made and is still alive; null `data` when there is none.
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
