/*
 * Adapts OutputFile to Cairo's stream callback, turning a false write into
 * CAIRO_STATUS_WRITE_ERROR; closure must point to a live OutputFile.
 */
#include "platform/native/graphics/output_file.hpp"

namespace kn::graphics_detail {

cairo_status_t OutputFile::cairoWrite(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<OutputFile*>(closure)->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace kn::graphics_detail
