// A menu library with two of the three exports the program requires.
#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) int CreateMenuEx() {
  return 0;
}
__attribute__((visibility("default"))) void DestroyMenuEx() {}
}
