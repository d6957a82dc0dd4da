// The font configuration library keeps a cache for the life of the process that the leak
// checker reports; it is not this program's memory.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
