// On the desktop stb_truetype comes compiled in Debian's libstb; the web build compiles it here.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
