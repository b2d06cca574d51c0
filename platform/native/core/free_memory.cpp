/*
 * Trims the glibc heap only above the limit; exactly 8 MiB stays.
 */
#include "platform/native/core/free_memory.hpp"

#include <malloc.h>

namespace kn::free_memory {

void giveBack() {
    if (mallinfo2().fordblks > keptBytes) malloc_trim(0);
}

}  // namespace kn::free_memory
