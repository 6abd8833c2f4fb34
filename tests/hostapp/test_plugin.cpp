// A stand-in plug-in for the loader test: it counts loads, calls and unloads
// in a record the test passes through the environment.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Append(const char* text) {
  const char* path = std::getenv("NORV_TEST_PLUGIN_LOG");
  if (!path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fputs(text, f);
    std::fclose(f);
  }
}

struct Lifetime {
  Lifetime() { Append("load;"); }
  ~Lifetime() { Append("unload;"); }
} lifetime;

}  // namespace

extern "C" __attribute__((visibility("default"))) void Norv_Plotter(int32_t code) {
  char text[32];
  std::snprintf(text, sizeof text, "call %d;", static_cast<int>(code));
  Append(text);
}
