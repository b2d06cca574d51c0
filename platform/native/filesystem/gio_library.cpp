#include "platform/native/filesystem/gio_library.hpp"

#include "platform/native/core/program_module.hpp"

namespace kn::gio {

const Library* library() {
    static const Library* const loaded = []() -> const Library* {
        static Library functions;
        using program_module::symbol;
        const bool bound = program_module::openSystemLibrary(KN_LIBGIO_SONAME, [&](void* module) {
            return symbol(module, "g_object_unref", functions.objectUnref) &&
                   symbol(module, "g_type_check_instance_is_a", functions.typeCheckInstanceIsA) &&
                   symbol(module, "g_file_new_for_path", functions.fileNewForPath) &&
                   symbol(module, "g_file_get_uri", functions.fileGetUri) &&
                   symbol(module, "g_file_get_path", functions.fileGetPath) &&
                   symbol(module, "g_file_trash", functions.fileTrash) &&
                   symbol(module, "g_file_query_info", functions.fileQueryInfo) &&
                   symbol(module, "g_file_info_get_content_type", functions.fileInfoGetContentType) &&
                   symbol(module, "g_file_icon_get_type", functions.fileIconGetType) &&
                   symbol(module, "g_file_icon_get_file", functions.fileIconGetFile) &&
                   symbol(module, "g_themed_icon_get_type", functions.themedIconGetType) &&
                   symbol(module, "g_themed_icon_get_names", functions.themedIconGetNames) &&
                   symbol(module, "g_content_type_from_mime_type", functions.contentTypeFromMimeType) &&
                   symbol(module, "g_content_type_get_mime_type", functions.contentTypeGetMimeType) &&
                   symbol(module, "g_content_type_get_icon", functions.contentTypeGetIcon) &&
                   symbol(module, "g_content_type_guess", functions.contentTypeGuess) &&
                   symbol(module, "g_app_info_get_id", functions.appInfoGetId) &&
                   symbol(module, "g_app_info_get_display_name", functions.appInfoGetDisplayName) &&
                   symbol(module, "g_app_info_get_icon", functions.appInfoGetIcon) &&
                   symbol(module, "g_app_info_get_default_for_type", functions.appInfoGetDefaultForType) &&
                   symbol(module, "g_app_info_get_all_for_type", functions.appInfoGetAllForType) &&
                   symbol(module, "g_app_info_launch", functions.appInfoLaunch) &&
                   symbol(module, "g_app_info_launch_default_for_uri", functions.appInfoLaunchDefaultForUri) &&
                   symbol(module, "g_desktop_app_info_new", functions.desktopAppInfoNew) &&
                   symbol(module, "g_bus_get_sync", functions.busGetSync) &&
                   symbol(module, "g_dbus_connection_call_sync", functions.dbusConnectionCallSync);
        });
        return bound ? &functions : nullptr;
    }();
    return loaded;
}

}  // namespace kn::gio
