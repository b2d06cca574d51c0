/*
 * Writes the job's fields under their own keys and reads them back into a default job, whose
 * version is replaced by the stored one.
 */
#include "app/layout/render_job.hpp"

namespace kn {

void RenderJob::encode(Encoder& encoder) const {
    encoder.encode("schemaVersion", schemaVersion);
    encoder.encode("config", config);
    encoder.encode("text", text);
}

RenderJob RenderJob::decode(const Decoder& decoder) {
    RenderJob job;
    job.schemaVersion = decoder.decode<int64_t>("schemaVersion");
    job.config = decoder.decode<TextLayoutConfig>("config");
    job.text = decoder.decode<std::string>("text");
    return job;
}

}  // namespace kn
