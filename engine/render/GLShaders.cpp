/*
 * Holds the GLSL source of the renderer's passes as raw strings. kLitVertex can feed both the lit
 * and the unlit fragment stage, and kFullscreenVertex both the blit and the sky, while the shadow
 * and canvas stages form their own pairs. The stages are tied together by name and type alone, so
 * a varying changed in one stage must change in its partner, and a renamed uniform must change
 * wherever it is set.
 */
#include "engine/render/GLShaders.h"

namespace engine::glsl {

// Vertex streams: 0 position, 1 normal, 2 uv, 3 colour (normalised bytes).
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 uBaseMapST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV * uBaseMapST.xy + uBaseMapST.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// Back faces flip the normal, so both sides take light. ShadowAt returns 1 for lit, and points
// beyond the map's sides or far depth count as lit. With a fade from 40 to 50, a fully shadowed
// point at distance 45 gets fade 0.5, and strength 0.8 then leaves lit at 0.6. The 0.001 floor
// prevents a division by zero when both fade distances are equal. Smoothness 0.5 gives a specular
// power of 64, and smoothness 0 removes the highlight. The final shoulder turns 1.0 into about
// 0.93.
const char* const kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uBaseMap;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uBaseColor;
uniform float uMetallic;
uniform float uSmoothness;
uniform vec3 uEmission;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;     // direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform mat4 uShadowMatrix; // world to shadow-map texture space (0..1)
uniform float uShadowOn;    // 1 when this surface receives shadows from a map
uniform float uShadowSoft;
uniform float uShadowStrength;
uniform float uShadowTexel; // 1 / map size
uniform float uShadowNormalOffset; // world units along the normal
uniform float uShadowDepthBias;    // map depth units
uniform float uShadowFadeStart;    // view distances of the shadow fade
uniform float uShadowFadeEnd;
out vec4 fragColor;

float ShadowAt(vec3 worldPos, vec3 n) {
    vec4 s = uShadowMatrix * vec4(worldPos + n * uShadowNormalOffset, 1.0);
    vec3 p = s.xyz / s.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    p.z -= uShadowDepthBias;
    if (uShadowSoft > 0.5) {
        float o = uShadowTexel * 0.75;
        float sum = texture(uShadowMap, vec3(p.xy + vec2(-o, -o), p.z));
        sum += texture(uShadowMap, vec3(p.xy + vec2(o, -o), p.z));
        sum += texture(uShadowMap, vec3(p.xy + vec2(-o, o), p.z));
        sum += texture(uShadowMap, vec3(p.xy + vec2(o, o), p.z));
        return sum * 0.25;
    }
    return texture(uShadowMap, p);
}

void main() {
    vec4 base = uBaseColor * texture(uBaseMap, vUV) * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -uLightDir;
    vec3 v = normalize(uCameraPos - vWorldPos);
    float ndl = max(dot(n, l), 0.0);

    float lit = 1.0;
    if (uShadowOn > 0.5 && ndl > 0.0) {
        float fade = clamp((distance(uCameraPos, vWorldPos) - uShadowFadeStart) /
                           max(uShadowFadeEnd - uShadowFadeStart, 0.001), 0.0, 1.0);
        lit = mix(1.0, mix(ShadowAt(vWorldPos, n), 1.0, fade), uShadowStrength);
    }

    float metallic = clamp(uMetallic, 0.0, 1.0);
    float smoothness = clamp(uSmoothness, 0.0, 1.0);
    vec3 diffuse = base.rgb * (1.0 - metallic);
    vec3 f0 = mix(vec3(0.04), base.rgb, metallic);
    vec3 h = normalize(l + v);
    float power = exp2(10.0 * smoothness + 1.0);
    float spec = pow(max(dot(n, h), 0.0), power) * (power + 8.0) / 25.13274 * smoothness;
    // A sky-over-ground ambient: up-facing surfaces get a little more.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    vec3 color = (diffuse + f0 * spec) * uLightColor * (ndl * lit)
               + ambient * (diffuse + f0 * (0.25 + 0.75 * metallic))
               + uEmission;
    // A soft shoulder instead of a hard clip: values under 0.8 stay exact, brighter ones roll off
    // toward 1 so a sunlit pale floor keeps its texture.
    vec3 over = max(color - 0.8, 0.0);
    color = min(color, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
    fragColor = vec4(color, base.a);
}
)";

// The inputs repeat kLitVertex's outputs so the two stages link. Colour leaves without the lit
// shader's shoulder, so bright values are not rolled off.
const char* const kUnlitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uBaseMap;
uniform vec4 uBaseColor;
out vec4 fragColor;
void main() {
    fragColor = uBaseColor * texture(uBaseMap, vUV) * vColor;
}
)";

// Reads only the position stream, at the same location as kLitVertex, so a mesh laid out for that
// shader also fits here.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

// The colour is a constant because kLitFragment compares against depth, which the pipeline writes
// without help from this stage.
const char* const kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// One triangle over the whole target; uv 0..1 over the visible part.
const char* const kFullscreenVertex = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// Scaling comes from the filter set on the source texture; the shader takes one sample per pixel.
const char* const kBlitFragment = R"(
in vec2 vUV;
uniform sampler2D uSource;
out vec4 fragColor;
void main() { fragColor = texture(uSource, vUV); }
)";

// Unprojects the pixel at the near and far planes and takes the direction between them, so the
// camera position cancels out. The sky colour is reached in full at an upward component of 0.6,
// with an even mix at 0.3. Below the horizon the colour darkens to 80 percent by -0.3.
const char* const kSkyFragment = R"(
in vec2 vUV;
uniform mat4 uInvViewProj;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vUV * 2.0 - 1.0, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(vUV * 2.0 - 1.0, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    float up = dir.y;
    vec3 c = up >= 0.0 ? mix(uHorizonColor, uSkyColor, smoothstep(0.0, 0.6, up))
                       : uHorizonColor * mix(1.0, 0.8, smoothstep(0.0, 0.3, -up));
    fragColor = vec4(c, 1.0);
}
)";

// Maps positions from 0..uScreenSize to -1..1 with y upward: on a 1280x720 screen, (640, 360)
// lands at the centre. Both sizes must be non-zero.
const char* const kCanvasVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Discarding, unlike writing alpha 0, also keeps the pixel out of the depth and stencil buffers.
// With uAlphaClip at 0, fully transparent pixels still pass.
const char* const kCanvasFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uAlphaClip;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUV) * vColor;
    if (c.a < uAlphaClip) discard;
    fragColor = c;
}
)";

} // namespace engine::glsl
