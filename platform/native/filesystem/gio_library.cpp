/*
 * Fills the table of GIO and GObject function pointers that the rest of the program calls through
 * instead of linking those libraries. Callers get the table from library() and have to test it for
 * null before using a member.
 */
#include "platform/native/filesystem/gio_library.hpp"

#include "platform/native/core/program_module.hpp"

namespace kn::gio {

// The callback receives the opened module and the table to fill, and its result says whether the
// table is complete.
const Library* library() {
    return program_module::systemLibrary<Library>(KN_LIBGIO_SONAME, [](void* module, Library& f) {
        using program_module::symbol;
        // The && chain stops at the first name that cannot be found and reports false, so a partly
        // filled table does not count as success. Each name has to match the function from which
        // the member takes its type in Library. A member added there needs a line here too, or it
        // stays nullptr and calling it crashes.
        return symbol(module, "g_object_unref", f.objectUnref) &&
               symbol(module, "g_type_check_instance_is_a", f.typeCheckInstanceIsA) &&
               symbol(module, "g_file_new_for_path", f.fileNewForPath) &&
               symbol(module, "g_file_get_uri", f.fileGetUri) &&
               symbol(module, "g_file_get_path", f.fileGetPath) &&
               symbol(module, "g_file_trash", f.fileTrash) &&
               symbol(module, "g_file_query_info", f.fileQueryInfo) &&
               symbol(module, "g_file_info_get_content_type", f.fileInfoGetContentType) &&
               symbol(module, "g_file_icon_get_type", f.fileIconGetType) &&
               symbol(module, "g_file_icon_get_file", f.fileIconGetFile) &&
               symbol(module, "g_themed_icon_get_type", f.themedIconGetType) &&
               symbol(module, "g_themed_icon_get_names", f.themedIconGetNames) &&
               symbol(module, "g_content_type_from_mime_type", f.contentTypeFromMimeType) &&
               symbol(module, "g_content_type_get_mime_type", f.contentTypeGetMimeType) &&
               symbol(module, "g_content_type_get_icon", f.contentTypeGetIcon) &&
               symbol(module, "g_content_type_guess", f.contentTypeGuess) &&
               symbol(module, "g_app_info_get_id", f.appInfoGetId) &&
               symbol(module, "g_app_info_get_display_name", f.appInfoGetDisplayName) &&
               symbol(module, "g_app_info_get_icon", f.appInfoGetIcon) &&
               symbol(module, "g_app_info_get_default_for_type", f.appInfoGetDefaultForType) &&
               symbol(module, "g_app_info_get_all_for_type", f.appInfoGetAllForType) &&
               symbol(module, "g_app_info_launch", f.appInfoLaunch) &&
               symbol(module, "g_app_info_launch_default_for_uri", f.appInfoLaunchDefaultForUri) &&
               symbol(module, "g_desktop_app_info_new", f.desktopAppInfoNew) &&
               symbol(module, "g_bus_get_sync", f.busGetSync) &&
               symbol(module, "g_dbus_connection_call_sync", f.dbusConnectionCallSync);
    });
}

}  // namespace kn::gio
