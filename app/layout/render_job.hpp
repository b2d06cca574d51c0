#pragma once
// A storable layout job: a layout request, the plain text to lay out and the version of the
// record's layout.
#include <cstdint>
#include <string>

#include "app/layout/text_layout_config.hpp"

namespace kn {

struct RenderJob {
    static constexpr int64_t currentSchemaVersion = 1;

    TextLayoutConfig config;
    std::string text;  // UTF-8
    int64_t schemaVersion = currentSchemaVersion;

    // Written and read as "schemaVersion", "config", "text"; any version is accepted.
    void encode(Encoder& encoder) const;
    static RenderJob decode(const Decoder& decoder);
};

}  // namespace kn
