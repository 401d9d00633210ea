#pragma once
// The colours of the obstacles' high-contrast looks. Each cue is a body and a pattern in strong
// luminance contrast, and the three bodies stay far apart in colour for the common colour-vision
// deficiencies (the mesh tests check both under simulation). The patterns tell the cues apart by
// shape as well: chevrons pointing up on the small barricade (jump it), chevrons pointing down on
// the large one (roll under it), a cross on a train's front (keep out of its lane) and steps up
// a slanted train's slope (run up it).
namespace dl::looks {

struct CueColours {
    int body;     // 0xRRGGBB
    int pattern;  // 0xRRGGBB
};

inline constexpr CueColours kJumpCue{0xFFD000, 0x101010};
inline constexpr CueColours kRollCue{0x1748E8, 0xFFFFFF};
inline constexpr CueColours kTrainCue{0x141414, 0xFFFFFF};

}  // namespace dl::looks
