/*
 * Reads the settings on every call and keeps no answer, so a caller that follows changes, such as
 * SectionPreviewPlace, has to ask again.
 */
#include "app/rendering/ui/section_preview_visibility.hpp"

#include "app/fonts/font_data_log.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn::section_preview {

bool previewEnabled() {
    auto& defaults = UserDefaults::standard();
    const bool engine = !defaults.hasValue(useLayoutEngineExporterKey) || defaults.boolValue(useLayoutEngineExporterKey);
    return engine && font_data_log::autoUpdateFontEnabled();
}

}  // namespace kn::section_preview
