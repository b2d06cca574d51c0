// Cairo 1.16 keeps the variation description that FreeType gives it for each variable face
// (cairo_ft_font_face_create_for_ft_face never frees it): a few hundred bytes once per instance
// face, not a leak of ours. Its stack shows only through libfreetype; fontconfig keeps its
// configuration until FcFini, which a process sharing fontconfig never calls.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:cairo_ft_font_face_create_for_ft_face\nleak:libfreetype.so\nleak:libfontconfig.so\n";
}
