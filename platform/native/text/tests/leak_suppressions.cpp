// Memory the libraries under the text layer keep until the process ends, not leaks of ours:
// libhyphen's loader keeps some pattern strings of the German dictionary when it frees it; the
// rest repeats tests/lsan.supp (fontconfig's configuration, Cairo's and FreeType's variation
// descriptions) so that the test binary passes however it is started.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libhyphen.so\nleak:libfontconfig.so\nleak:libfreetype.so\nleak:cairo_ft_font_face_create_for_ft_face\n";
}
