#pragma once
// The bytes of a font's tables as the readers of this layer take them: a table of a HarfBuzz face
// held for as long as it is read, and big-endian numbers read from its bytes (the caller has
// checked that they are there).
#include <hb.h>

#include <cstddef>
#include <cstdint>

namespace kn {

inline uint16_t bigEndian16(const uint8_t* at) { return uint16_t(at[0] << 8 | at[1]); }
inline uint32_t bigEndian32(const uint8_t* at) { return uint32_t(bigEndian16(at)) << 16 | bigEndian16(at + 2); }

// A table of a face (empty when the face has none), held until destroyed.
class TableBlob {
public:
    TableBlob(hb_face_t* face, hb_tag_t tag) : blob_(hb_face_reference_table(face, tag)) {
        unsigned length = 0;
        data_ = reinterpret_cast<const uint8_t*>(hb_blob_get_data(blob_, &length));
        length_ = length;
    }
    ~TableBlob() { hb_blob_destroy(blob_); }
    TableBlob(const TableBlob&) = delete;
    TableBlob& operator=(const TableBlob&) = delete;

    const uint8_t* data() const { return data_; }
    size_t length() const { return length_; }

private:
    hb_blob_t* blob_;
    const uint8_t* data_ = nullptr;
    size_t length_ = 0;
};

}  // namespace kn
