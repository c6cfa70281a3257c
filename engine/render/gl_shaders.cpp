#include "engine/render/gl_shaders.h"

namespace sb::gl {

// Desktop GL 3.3 core and GLES 3.0 read the same bodies. ES wants the
// precision spelled out: highp everywhere (every ES 3 device has it in the
// fragment stage), and the shadow sampler has no default precision at all.
const char* VersionHeader(Profile profile) {
  if (profile == Profile::Es30)
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
  return "#version 330 core\n";
}

// Per instance (one draw can carry many renderers of one mesh and material
// state): the model and normal matrices, the colour, the emission with the
// dissolve amount in its w, and the main texture's offset and scale.
const char* const kLitVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMat;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
layout(location = 12) in vec4 iTexST;
uniform mat4 uViewProj;
uniform mat4 uLightVP;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec2 vObjUV;
out vec4 vLightPos;
flat out vec4 vColor;
flat out vec3 vEmission;
flat out float vAmount;
void main() {
  vec4 w = iModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = normalize(iNormalMat * aNormal);
  vUV = aUV * iTexST.zw + iTexST.xy;
  vObjUV = aUV;
  vLightPos = uLightVP * w;
  vColor = iColor;
  vEmission = iEmission.rgb;
  vAmount = iEmission.a;
  gl_Position = uViewProj * w;
}
)";

// Lighting is soft on purpose: wrapped diffuse so the dark side of a
// primitive still reads as a shape, a sky/ground ambient, a rim that
// separates characters from the floor, and a faint highlight.
const char* const kLitFragment = R"(in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec2 vObjUV;
in vec4 vLightPos;
flat in vec4 vColor;
flat in vec3 vEmission;
flat in float vAmount;
uniform sampler2D uMainTex;
uniform sampler2D uNoiseTex;
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uRim;
uniform float uRimPower;
uniform float uGloss;
uniform vec3 uCamPos;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform int uReceiveShadows;
uniform int uMode;          // 0 lit, 1 unlit, 2 dissolve
uniform float uEdgeWidth;
uniform vec3 uEdgeColor;
uniform vec3 uFogColor;
uniform vec2 uFog;          // start, end distance
out vec4 fragColor;

float ShadowLit() {
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - 0.0015));
  return sum / 9.0;
}

void main() {
  vec4 base = vColor * texture(uMainTex, vUV);
  vec3 edge = vec3(0.0);
  if (uMode == 2) {
    float n = texture(uNoiseTex, vObjUV * 1.7).r;
    float cut = vAmount * 1.1 - 0.05;
    if (n < cut) discard;
    edge = uEdgeColor * (1.0 - smoothstep(0.0, uEdgeWidth, n - cut)) * step(0.001, vAmount);
  }
  float dist = length(uCamPos - vWorld);
  float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  if (uMode == 1) {
    fragColor = vec4(mix(base.rgb + vEmission, uFogColor, fog * fog), base.a);
    return;
  }
  vec3 N = normalize(vNormal);
  if (!gl_FrontFacing) N = -N;
  vec3 L = -uLightDir;
  vec3 V = normalize(uCamPos - vWorld);
  float ndl = dot(N, L);
  float diff = max(ndl, 0.0) * 0.85 + 0.15 * (ndl * 0.5 + 0.5);
  float sh = 1.0;
  if (uReceiveShadows == 1) sh = mix(1.0, ShadowLit(), uShadowStrength);
  sh = min(sh, smoothstep(-0.05, 0.2, ndl) * 0.5 + 0.5 * sh);
  vec3 ambient = uAmbient * (0.8 + 0.2 * N.y);
  float rim = pow(1.0 - max(dot(N, V), 0.0), uRimPower);
  vec3 H = normalize(L + V);
  float spec = pow(max(dot(N, H), 0.0), 40.0) * uGloss * sh;
  vec3 col = base.rgb * (ambient + uLightColor * diff * sh) + uRim * rim + uLightColor * spec + vEmission + edge;
  fragColor = vec4(mix(col, uFogColor, fog * fog), base.a);
}
)";

const char* const kShadowVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * iModel * vec4(aPos, 1.0); }
)";

const char* const kShadowFragment = R"(void main() {}
)";

const char* const kSpriteVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kSpriteFragment = R"(in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUV) * vColor;
  if (c.a < 0.002) discard;
  fragColor = c;
}
)";

const char* const kSkyVertex = R"(out float vY;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vY = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(in float vY;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uHorizon, uTop, smoothstep(0.0, 1.0, vY)), 1.0); }
)";

}  // namespace sb::gl
