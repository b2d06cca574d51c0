// fontconfig keeps a few bytes of its initial configuration until FcFini, which a process that
// shares fontconfig with other libraries never calls; those are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
