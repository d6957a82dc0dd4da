// Memory that libraries keep, or lose, for the life of the process, which the leak checker of the
// sanitized build reports at the exit and so turns into a failing exit status: not this
// program's memory. Linked into the widget tests and into the sanitized program itself.
// - The font configuration library keeps a cache.
// - Qt's X connection loses records of X's pointers it sets up anew as pointers come and go (as
//   an input device is grabbed and its mirror appears on a desktop's X server).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:QXcbConnection::xi2SetupSlavePointerDevice\n";
}
