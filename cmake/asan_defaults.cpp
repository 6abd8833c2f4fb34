// Built into every program of an address-sanitizer build (norv.cmake).
//
// The sanitizer runtimes of GCC up to 13 and clang up to 16 hook
// __tls_get_addr and can take a dynamic TLS block of a library loaded with
// dlopen (the backend libraries, and Qt with them) for one of an old glibc,
// reading a bogus range that the leak check at exit then crashes on. Without
// the hook the blocks are glibc's ordinary heap blocks, which the leak check
// still follows. ASAN_OPTIONS given at run time come after these.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
