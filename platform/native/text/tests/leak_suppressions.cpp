// libhyphen's loader keeps some pattern strings of the German dictionary when it frees it: a leak
// of the library, not of ours (the dictionary is loaded once per process).
extern "C" const char* __lsan_default_suppressions() { return "leak:libhyphen.so\n"; }
