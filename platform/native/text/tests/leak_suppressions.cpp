// Leaks of the libraries under the text layer, not of ours: libhyphen's loader keeps some pattern
// strings of the German dictionary when it frees it, fontconfig keeps its configuration until
// FcFini (which a process sharing fontconfig never calls), and Cairo 1.16 keeps the variation
// description FreeType gives it for each face it draws with.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libhyphen.so\nleak:libfontconfig.so\nleak:libfreetype.so\nleak:cairo_ft_font_face_create_for_ft_face\n";
}
