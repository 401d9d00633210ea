// On the desktop stb_truetype comes compiled in Debian's libstb; the web build compiles it here,
// and so does the font fuzzer, to have it instrumented.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
