#pragma once
// The renderer's shaders, GLSL ES 3.00 so that the same text serves WebGL2 later.
//
// World: lighting and fog are worked out per vertex (a per-pixel version does not hold 60 frames a
// second on a two-core software rasteriser). The curved world moves each vertex sideways and down
// by _QOffset.xy times the square of its distance ahead of the camera along z, the way the track
// runs, so the road ahead bends away while what is near the runner stays put.
namespace dl::render::shaders {

inline constexpr const char* kWorldVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec4 _QOffset;
uniform vec3 uLightDirection;   // the way the light travels
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uLightColor;
uniform vec2 uFogRange;         // start, end

out vec4 vColor;
out float vFog;

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Normals under a non-uniform scale: mat3(model) * (n / scale^2) keeps them perpendicular.
    vec3 scale2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz),
                       dot(model[2].xyz, model[2].xyz));
    vec3 normal = normalize(mat3(model) * (aNormal / max(scale2, vec3(1e-8))));

    // Walls darken towards the ground they stand on, which sets them on it.
    float side = 1.0 - abs(normal.y);
    float contact = mix(1.0, mix(0.62, 1.0, smoothstep(0.0, 1.8, world.y)), side);
    vec3 toCamera = normalize(uCameraPosition - world.xyz);

    float ahead = world.z - uCameraPosition.z;
    world.xy += _QOffset.xy * (ahead * ahead);
    gl_Position = uViewProjection * world;

    float diffuse = max(dot(normal, -uLightDirection), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, normal.y * 0.5 + 0.5) * contact;
    // A thin sky-coloured rim where a face turns away from the eye lifts outlines off the ground.
    float rim = pow(1.0 - max(dot(normal, toCamera), 0.0), 3.0) * 0.22 * max(normal.y + 0.4, 0.0);
    vec4 base = aColor * iColor;
    vColor = vec4(base.rgb * (ambient + diffuse * uLightColor) + uSkyAmbient * rim, base.a);
    float dist = length(world.xyz - uCameraPosition);
    vFog = clamp((dist - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
}
)";

inline constexpr const char* kWorldFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(vColor.rgb, uFogColor, vFog), vColor.a);
}
)";

// Interface and sky: positions in reference units, one atlas whose coverage is the alpha. No
// uniform whose place the renderer would have to ask the driver for before the first frame (see
// gl_program_build.hpp): the reference screen is a constant (Input's kScreenWidth and
// kScreenHeight), the depth an attribute without an array, set for each draw (1 puts the sky at
// the far plane, behind the world), and the atlas is on texture unit 0, where a sampler starts.
inline constexpr unsigned kUiDepthAttribute = 3;

inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aDepth;
const vec2 kReferenceSize = vec2(576.0, 1024.0);
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / kReferenceSize * 2.0 - 1.0, aDepth, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

}  // namespace dl::render::shaders
