/*
 * Carries a frame from shadow depth to interface as vertex and fragment source strings that share
 * attribute locations, varyings and uniforms by name. The depth pair draws casters, and the mesh
 * pair projects each point by uLightViewProj to compare it with uShadowMap, so that matrix has to
 * match the uViewProj used for the depth pass. One attribute-free fullscreen vertex stage feeds
 * both the sky and the composite through vNdc. Billboards and the interface have their own vertex
 * layouts. A varying renamed or retyped in one stage must change in its partner too.
 */
#pragma once
// GLSL sources of the GL backend, written to the GLSL ES 3.00 subset; the backend prepends the
// version line for the context it runs on.
namespace tp::glsl {

// Put before both vertex shaders of meshes (colour and depth).
inline constexpr const char* kSlotModels = R"(
// A batch of moving renderers merged into one mesh reads each vertex's model matrix from the
// texture uModels, at the renderer's slot (carried in the first texture coordinate).
uniform int uFromTexture;
uniform highp sampler2D uModels;
mat4 modelMatrix(vec4 c0, vec4 c1, vec4 c2, vec4 c3, float slotCoord) {
    if (uFromTexture == 0) return mat4(c0, c1, c2, c3);
    int slot = int(slotCoord + 0.5);
    ivec2 at = ivec2((slot % 256) * 4, slot / 256);
    return mat4(texelFetch(uModels, at, 0), texelFetch(uModels, at + ivec2(1, 0), 0),
                texelFetch(uModels, at + ivec2(2, 0), 0), texelFetch(uModels, at + ivec2(3, 0), 0));
}
)";

// Calls modelMatrix, so it compiles only with kSlotModels in front. Slot 300, for example, reads
// its four columns from texels 176 to 179 of row 1. The blend offsets are applied in model space,
// before the matrix. Normals use the inverse transpose to stay perpendicular under uneven scale,
// which needs an invertible model matrix; their length is restored in the fragment stage.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec3 aDeltaPos;
layout(location = 5) in vec3 aDeltaNormal;
layout(location = 6) in vec4 aModel0;
layout(location = 7) in vec4 aModel1;
layout(location = 8) in vec4 aModel2;
layout(location = 9) in vec4 aModel3;
layout(location = 10) in vec4 aTint;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uBlend;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vLightPos;
out vec4 vTint;
void main() {
    mat4 model = modelMatrix(aModel0, aModel1, aModel2, aModel3, aUv.x);
    vec3 p = aPos + aDeltaPos * uBlend;
    vec3 n = aNormal + aDeltaNormal * uBlend;
    vec4 w = model * vec4(p, 1.0);
    vWorld = w.xyz;
    vNormal = transpose(inverse(mat3(model))) * n;
    vColor = aColor;
    vUv = aUv;
    vLightPos = uLightViewProj * w;
    vTint = aTint;
    gl_Position = uViewProj * w;
}
)";

// uShader 1 stacks skin, shirt, pants, shoes and paint in that order, later layers covering
// earlier ones by texture alpha; vertex alpha then serves as the shoe mask, so albedo alpha is
// reset to 1 before the tint. uShader 2 skips lighting but still gets fog. Shadows average four
// depth comparisons, so three lit taps give 0.75, and points outside the map count as lit. The
// depth bias grows as the surface turns edge-on to the sun, where self-shadowing is worst. Fog
// from 50 to 100 is half strength at distance 75; the 0.001 floor prevents division by zero when
// both ends coincide.
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vLightPos;
in vec4 vTint; // the material's base colour
layout(location = 0) out vec4 fragColor;
uniform int uShader;
uniform sampler2D uMain;
uniform float uHasMain;
uniform sampler2D uSkin;
uniform sampler2D uShirt;
uniform sampler2D uPants;
uniform sampler2D uShoes;
uniform sampler2D uPaint;
uniform vec4 uLayerOn0;   // skin, shirt, pants, shoes
uniform float uLayerOn4;  // face paint
uniform vec4 uShirtColor;
uniform vec4 uPantsColor;
uniform vec4 uPaintColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFog; // start, end, on

vec3 layer(vec3 c, sampler2D s, vec4 tint, float on) {
    vec4 t = texture(s, vUv);
    return mix(c, t.rgb * tint.rgb, t.a * on);
}

float shadowAt(float ndl) {
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.0025, 0.0006, ndl);
    float z = p.z - bias;
    float o = uShadowTexel * 0.75;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-o, -o), z));
    s += texture(uShadowMap, vec3(p.xy + vec2(o, -o), z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-o, o), z));
    s += texture(uShadowMap, vec3(p.xy + vec2(o, o), z));
    return s * 0.25;
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 albedo = vColor;
    if (uHasMain > 0.5) albedo *= texture(uMain, vUv);
    if (uShader == 1) {
        vec3 c = albedo.rgb;
        if (uLayerOn0.x > 0.5) c *= texture(uSkin, vUv).rgb;
        c = layer(c, uShirt, uShirtColor, uLayerOn0.y);
        c = layer(c, uPants, uPantsColor, uLayerOn0.z);
        // The shoe layer paints only what its vertices' alpha marks as shoes.
        c = layer(c, uShoes, vec4(1.0), uLayerOn0.w * vColor.a);
        c = layer(c, uPaint, uPaintColor, uLayerOn4);
        albedo = vec4(c, 1.0);
    }
    albedo *= vTint;
    vec3 color = albedo.rgb;
    if (uShader != 2) {
        float ndl = max(dot(n, -uSunDir), 0.0);
        float shadow = 1.0;
        if (uShadowOn > 0.5 && ndl > 0.0) shadow = mix(1.0, shadowAt(ndl), uShadowStrength);
        vec3 ambient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
        vec3 viewDir = normalize(uCamPos - vWorld);
        float rim = pow(1.0 - max(dot(n, viewDir), 0.0), 3.0) * 0.12;
        color = albedo.rgb * (ambient + uSunColor * ndl * shadow) + vec3(rim);
    }
    if (uFog.z > 0.5) {
        float d = length(vWorld - uCamPos);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, albedo.a);
}
)";

// Positions must be built exactly as in kMeshVertex, with the same blend and modelMatrix call, or
// shadows would not fit the visible shape. The attribute locations match that shader as well, so
// one vertex layout can serve both.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec3 aDeltaPos;
layout(location = 6) in vec4 aModel0;
layout(location = 7) in vec4 aModel1;
layout(location = 8) in vec4 aModel2;
layout(location = 9) in vec4 aModel3;
uniform mat4 uViewProj;
uniform float uBlend;
void main() {
    mat4 model = modelMatrix(aModel0, aModel1, aModel2, aModel3, aUv.x);
    gl_Position = uViewProj * model * vec4(aPos + aDeltaPos * uBlend, 1.0);
}
)";

// The colour is a constant; the useful result is the depth that rasterization produces.
inline constexpr const char* kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Draw three vertices with no attributes: they land at (-1,-1), (3,-1) and (-1,3), one oversized
// triangle whose clipped part fills the viewport, so no diagonal seam appears. Its z of 0 is
// mid-range rather than the far plane, so a background drawn with it must not leave depth that
// hides the scene.
inline constexpr const char* kFullscreenVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Each pixel's far-plane point is unprojected and the camera position subtracted to get a view
// direction, whose height picks the colour. The exponent below 1 makes the top colour arrive
// quickly above the horizon, while the bottom colour is complete once dir.y reaches -0.25.
inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
layout(location = 0) out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
void main() {
    vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(w.xyz / w.w - uCamPos);
    float t = dir.y;
    vec3 c = t > 0.0 ? mix(uHorizon, uTop, pow(clamp(t, 0.0, 1.0), 0.55))
                     : mix(uHorizon, uBottom, clamp(-t * 4.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
)";

// Grading runs in a fixed order: saturation around luma, contrast around mid-grey, then vignette.
// A uGrade of (1, 1, 0) changes nothing, and contrast 1.2 takes 0.75 to 0.8. Clamping comes last
// because contrast can push values out of range.
inline constexpr const char* kCompositeFragment = R"(
in vec2 vNdc;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uScene;
uniform float uPost;
uniform vec3 uGrade; // saturation, contrast, vignette
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    vec3 c = texture(uScene, uv).rgb;
    if (uPost > 0.5) {
        float l = dot(c, vec3(0.299, 0.587, 0.114));
        c = mix(vec3(l), c, uGrade.x);
        c = (c - 0.5) * uGrade.y + 0.5;
        vec2 d = uv - 0.5;
        c *= 1.0 - uGrade.z * smoothstep(0.35, 0.85, length(d) * 1.2);
    }
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// The corner is rotated in its own plane before being spread along uRight and uUp, so spinning
// never tilts the quad out of that plane. vUv keeps the unrotated corner, and its 0.5 offset
// expects corners from -0.5 to 0.5, which makes aPosSize.w the full edge length.
inline constexpr const char* kBillboardVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRotation;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    float c = cos(aRotation), s = sin(aRotation);
    vec2 k = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c);
    vec3 w = aPosSize.xyz + (uRight * k.x + uUp * k.y) * aPosSize.w;
    vUv = aCorner + 0.5;
    vColor = aColor;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// With uDisc on, alpha fades between 80 and 100 percent of the radius, which rounds the quad
// without a texture. Discarding nearly invisible pixels also keeps them from writing depth.
inline constexpr const char* kBillboardFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform float uDisc;
void main() {
    float a = vColor.a;
    if (uDisc > 0.5) a *= 1.0 - smoothstep(0.8, 1.0, length(vUv * 2.0 - 1.0));
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// There is no vertical flip, so y grows towards the top of clip space: on an 800 by 600 screen,
// (400, 150) becomes (0, -0.5).
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A vUv.x below -0.5 marks a plain colour fill. vShape holds half width, half height, corner
// radius and border width; a half width of 0 skips the shape mask. roundBox is negative inside and
// 0 on the outline. A border of 4 keeps distances from -4 to 0, so the ring lies wholly inside the
// box. px is about one screen pixel in local units, giving an edge of constant softness at any
// scale, with half coverage exactly on the outline.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTex;
float roundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + vec2(r);
    return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    vec4 c = (vUv.x < -0.5 ? vec4(1.0) : texture(uTex, vUv)) * vColor;
    if (vShape.x > 0.0) {
        float d = roundBox(vLocal, vShape.xy, vShape.z);
        if (vShape.w > 0.0) d = abs(d + vShape.w * 0.5) - vShape.w * 0.5;
        float px = max(length(fwidth(vLocal)) * 0.7071, 0.0001);
        c.a *= clamp(0.5 - d / px, 0.0, 1.0);
    }
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

} // namespace tp::glsl
