/*
 * GLSL sources as string constants, which SceneRenderer::Init builds into four programs. The two
 * mesh vertex stages use the same attribute locations for position and model matrix, so one set of
 * buffers serves the view and the shadow map. The full-screen vertex stage feeds both the sky and
 * the depth copy. The renderer looks uniforms up by name at run time, so a rename here must be
 * made there too: a mismatch raises no error and just leaves the value unset.
 */
#pragma once
// The shaders of the 3D view: instanced lit meshes (sun with shadows, ambient light from sky and
// ground, textures, distance fog), their depth for the shadow map, the sky's gradient behind
// everything, and the copy of the view's depth into the window's depth buffer.

namespace engine::scene_shaders {

// Per vertex: position, normal, uv, colour. Per instance: the model matrix in four columns and
// a colour.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColour;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  mat3 m = mat3(model);
  // The cofactors turn normals as the inverse transpose does (up to a scale the fragment
  // normalises away), also under uneven scales.
  vNormal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
  vWorld = world.xyz;
  vUv = aUv;
  vColour = aColour * aTint;
  gl_Position = uViewProj * world;
}
)";

// Lighting is applied first and fog last, so unlit surfaces fade as well while alpha stays
// untouched. Points beyond the shadow distance or outside the map count as lit. The bias moves the
// tested depth towards the light against self-shadowing. Ambient light blends by the normal's
// height: n.y = 0.5 lies halfway between equator and sky. With fog from 50 to 150, a point 100
// away takes half the fog's colour. Back faces flip their normal, so double-sided meshes are lit
// from both sides.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uAlbedo;
uniform int uLit;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform int uShadowMode;  // 0 none, 1 hard, 2 soft
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform vec3 uCameraPosition;
uniform float uShadowDistance;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, end
out vec4 fragColor;

float Lightness() {
  if (uShadowMode == 0 || distance(vWorld, uCameraPosition) > uShadowDistance) return 1.0;
  vec4 l = uLightViewProj * vec4(vWorld, 1.0);
  vec3 p = l.xyz / l.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0015;
  if (uShadowMode == 1) return texture(uShadowMap, vec3(p.xy, p.z - bias));
  // Four filtered taps (each already a 2x2 comparison) half a texel round the point: a soft
  // edge over three texels for the price of four lookups.
  vec2 d = 0.5 / vec2(textureSize(uShadowMap, 0));
  float sum = texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), p.z - bias));
  sum += texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), p.z - bias));
  sum += texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), p.z - bias));
  sum += texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), p.z - bias));
  return sum * 0.25;
}

vec3 Ambient(vec3 n) {
  return n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
}

void main() {
  vec4 albedo = texture(uAlbedo, vUv) * vColour;
  vec3 colour = albedo.rgb;
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    if (diffuse > 0.0) diffuse *= Lightness();
    colour = albedo.rgb * (Ambient(n) + diffuse * uLightColor);
  }
  if (uFog != 0) {
    float f = clamp((distance(vWorld, uCameraPosition) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    colour = mix(colour, uFogColor, f);
  }
  fragColor = vec4(colour, albedo.a);
}
)";

// uViewProj holds the light's matrix here. The locations skip from 0 to 4 to keep the numbering of
// the mesh shader.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0); }
)";

// Empty on purpose: the rasteriser writes the depth, and the shadow framebuffer has no colour to
// fill.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole viewport, at the far plane.
inline constexpr const char* kFullScreenVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 corners[3] = vec2[](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
  vNdc = corners[gl_VertexID];
  gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// The ray runs from the pixel's point on the near plane to the one on the far plane, so the
// camera's position cancels out. Below the horizon the ground colour is reached in full at dir.y =
// -1/6. The high power makes a small bright disc and the low one a wide glow: 5 degrees off the
// sun the first has dropped to about 0.03 while the second is still about 0.94.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec4 near = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  vec3 c = dir.y >= 0.0 ? mix(uHorizon, uZenith, pow(dir.y, 0.55)) : mix(uHorizon, uGround, clamp(-dir.y * 6.0, 0.0, 1.0));
  float sun = max(dot(dir, uToSun), 0.0);
  c += uSunColor * (pow(sun, 900.0) * 3.0 + pow(sun, 16.0) * 0.12);
  fragColor = vec4(c, 1.0);
}
)";

// Maps -1..1 to the texture's 0..1 and writes the depth itself, replacing the far-plane depth of
// the triangle.
inline constexpr const char* kDepthCopyFragment = R"(#version 330 core
in vec2 vNdc;
uniform sampler2D uDepth;
void main() { gl_FragDepth = texture(uDepth, vNdc * 0.5 + 0.5).r; }
)";

}  // namespace engine::scene_shaders
