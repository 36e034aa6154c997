// The lit colour pass of the bone models, and the vertex-blended techniques of skinned meshes.
// Colours leave premultiplied (the passes blend One, InvSrcAlpha).
//
// LightShadowTech draws one bone instance in its own space with its folder's colour and normal
// textures: the directional light with its shadow map, four point lights, the environment map
// and, with SSAO on, the ambient-occlusion map; gHighlightColour is added to the lit colour and
// its alpha scales the result.
// LightShadowTechVertBlend, BuildShadowMapTechVertBlend and BuildDepthMapTechVertBlend draw a
// skinned mesh: each vertex is moved by up to four bones of gFinalXForms (the bones' final
// matrices in the engine's row-vector form, at most 128), weighted by inBlendWeight (four
// weights summing to one) and picked by inBlendIndices (four indices into the whole bone list),
// before the mesh's own matrices apply as for a rigid mesh.
//
// Records as the engine lays them out: gLight is the directional light's 76 bytes (ambient,
// specular, diffuse, then specular power and position, then direction); each point light is 32
// bytes (colour, then position and squared radius).

parameter mat4 gWVP;
parameter mat4 gWorld;
parameter mat4 gLightWVP = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
parameter mat4 g_local_to_screen = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
parameter mat4 g_local_to_camera = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
parameter mat4 gFinalXForms[128];
parameter vec4 gMtrl[4];
parameter vec4 gLight[5] = {0.3, 0.3, 0.3, 1,  0.4, 0.4, 0.4, 1,  0.8, 0.8, 0.8, 1,  16, 0, 0, 0,  0, -1, 0, 0};
parameter vec4 gPointLight1[2];
parameter vec4 gPointLight2[2];
parameter vec4 gPointLight3[2];
parameter vec4 gPointLight4[2];
parameter vec4 gHighlightColour = {0, 0, 0, 1};
parameter vec3 gEyePosW;
parameter vec4 gDiffLightCol = {1, 1, 1, 1};
parameter vec4 gInvRenderDim = {0.003125, 0.0041667, 0, 0};
parameter float gShadowMapSize = 512;
parameter float gShadowMapEpsilon = 0.002;
parameter texture gTex;
parameter texture gNormalTex;
parameter texture gShadowMap;
parameter texture gDepthMap;
parameter texture gLowDepthMap;
parameter textureCube gEnvTex;

sampler2D TexSampler { texture = gTex; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
sampler2D NormalSampler { texture = gNormalTex; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
sampler2D ShadowSampler { texture = gShadowMap; MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
sampler2D OcclusionSampler { texture = gLowDepthMap; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
samplerCube EnvSampler { texture = gEnvTex; MinFilter = Linear; MagFilter = Linear; }

common {
vec2 screenUv(vec4 clip) { return vec2(clip.x / clip.w * 0.5 + 0.5, 0.5 - clip.y / clip.w * 0.5); }

// What a point light (colour; position and squared radius) adds at a point.
vec3 pointLight(vec4 colour, vec4 where, vec3 position, vec3 normal) {
    if (where.w <= 0.0) return vec3(0.0);
    vec3 toLight = where.xyz - position;
    float s = dot(toLight, toLight);
    float attenuation = 1.0 - min(1.0, s / where.w);
    float nDotL = max(dot(normal, toLight * inversesqrt(max(s, 1e-8))), 0.0);
    return colour.rgb * nDotL * attenuation;
}

float shadowFactor(vec4 shadowClip) {
#if SHADOWS_ENABLED
    vec3 p = shadowClip.xyz / shadowClip.w;
    vec2 at = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
    if (at.x < 0.0 || at.x > 1.0 || at.y < 0.0 || at.y > 1.0) return 1.0;
    return p.z - gShadowMapEpsilon > texture(ShadowSampler, at).r ? 0.35 : 1.0;
#else
    return 1.0;
#endif
}

float ambientOcclusion(vec4 screenClip) {
#if SSAO_ENABLED
    return texture(OcclusionSampler, screenUv(screenClip)).r;
#else
    return 1.0;
#endif
}

vec3 surfaceNormal(vec3 normal, vec3 tangent, vec2 uv) {
    vec3 n = normalize(normal);
    vec3 t = tangent - n * dot(n, tangent);
    if (dot(t, t) < 1e-8) return n;
    t = normalize(t);
    vec3 bump = texture(NormalSampler, uv).xyz * 2.0 - 1.0;
    if (dot(bump, bump) < 1e-4) return n;
    return normalize(t * bump.x + cross(n, t) * bump.y + n * bump.z);
}

// The blend of up to four bones' matrices; indices past the array give no bone.
mat4 skin(vec4 weights, vec4 indices) {
    mat4 blended = mat4(0.0);
    for (int k = 0; k < 4; ++k) {
        int bone = int(indices[k] + 0.5);
        if (weights[k] > 0.0 && bone >= 0 && bone < 128) blended += gFinalXForms[bone] * weights[k];
    }
    return blended;
}
}

vertex BoneVS {
in vec3 inPosition;
in vec3 inNormal;
in vec3 inTangent;
in vec2 inTexCoord0;
out vec3 worldPosition;
out vec3 worldNormal;
out vec3 worldTangent;
out vec2 uv;
out vec4 shadowClip;
out vec4 screenClip;
void main() {
    worldPosition = (gWorld * vec4(inPosition, 1.0)).xyz;
    worldNormal = (gWorld * vec4(inNormal, 0.0)).xyz;
    worldTangent = (gWorld * vec4(inTangent, 0.0)).xyz;
    gl_Position = gWVP * vec4(inPosition, 1.0);
    shadowClip = gLightWVP * vec4(inPosition, 1.0);
    uv = inTexCoord0;
    screenClip = gl_Position;
}
}

vertex BlendedVS {
in vec3 inPosition;
in vec3 inNormal;
in vec3 inTangent;
in vec2 inTexCoord0;
in vec4 inBlendWeight;
in vec4 inBlendIndices;
out vec3 worldPosition;
out vec3 worldNormal;
out vec3 worldTangent;
out vec2 uv;
out vec4 shadowClip;
out vec4 screenClip;
void main() {
    mat4 bones = skin(inBlendWeight, inBlendIndices);
    vec4 position = bones * vec4(inPosition, 1.0);
    worldPosition = (gWorld * position).xyz;
    worldNormal = (gWorld * (bones * vec4(inNormal, 0.0))).xyz;
    worldTangent = (gWorld * (bones * vec4(inTangent, 0.0))).xyz;
    gl_Position = gWVP * position;
    shadowClip = gLightWVP * position;
    uv = inTexCoord0;
    screenClip = gl_Position;
}
}

fragment LitFS {
in vec3 worldPosition;
in vec3 worldNormal;
in vec3 worldTangent;
in vec2 uv;
in vec4 shadowClip;
in vec4 screenClip;
void main() {
    vec4 albedo = texture(TexSampler, uv);
    vec3 normal = surfaceNormal(worldNormal, worldTangent, uv);
    vec3 toLight = -normalize(gLight[4].xyz);
    vec3 toEye = normalize(gEyePosW - worldPosition);
    float nDotL = max(dot(normal, toLight), 0.0);
    float shadow = shadowFactor(shadowClip);
    float occlusion = ambientOcclusion(screenClip);
    float specular = nDotL > 0.0 ? pow(max(dot(normal, normalize(toLight + toEye)), 0.0), max(gLight[3].x, 1.0)) : 0.0;
    vec3 environment = texture(EnvSampler, reflect(-toEye, normal)).rgb;
    vec3 lit = albedo.rgb * (gLight[0].rgb * occlusion + gLight[2].rgb * gDiffLightCol.rgb * nDotL * shadow) +
               gLight[1].rgb * specular * shadow + environment * 0.05 * occlusion;
    lit += albedo.rgb * (pointLight(gPointLight1[0], gPointLight1[1], worldPosition, normal) +
                         pointLight(gPointLight2[0], gPointLight2[1], worldPosition, normal) +
                         pointLight(gPointLight3[0], gPointLight3[1], worldPosition, normal) +
                         pointLight(gPointLight4[0], gPointLight4[1], worldPosition, normal));
    float alpha = albedo.a * gHighlightColour.a;
    outColour = vec4((lit + gHighlightColour.rgb) * alpha, alpha);
    outColour1 = vec4(0.0);
}
}

vertex BlendedShadowVS {
in vec3 inPosition;
in vec4 inBlendWeight;
in vec4 inBlendIndices;
out float depth;
void main() {
    gl_Position = gLightWVP * (skin(inBlendWeight, inBlendIndices) * vec4(inPosition, 1.0));
    depth = gl_Position.z / gl_Position.w;
}
}

fragment ShadowFS {
in float depth;
void main() {
    outColour = vec4(depth, 0.0, 0.0, 1.0);
    outColour1 = vec4(0.0);
}
}

vertex BlendedDepthVS {
in vec3 inPosition;
in vec3 inNormal;
in vec4 inBlendWeight;
in vec4 inBlendIndices;
out vec3 viewPosition;
out vec3 viewNormal;
void main() {
    mat4 bones = skin(inBlendWeight, inBlendIndices);
    gl_Position = g_local_to_screen * (bones * vec4(inPosition, 1.0));
    viewPosition = (g_local_to_camera * (bones * vec4(inPosition, 1.0))).xyz;
    viewNormal = (g_local_to_camera * (bones * vec4(inNormal, 0.0))).xyz;
}
}

fragment DepthFS {
in vec3 viewPosition;
in vec3 viewNormal;
void main() {
    outColour = vec4(viewPosition, 1.0);
    outColour1 = vec4(normalize(viewNormal), 1.0);
}
}

technique LightShadowTech {
    pass P0 { vertex = BoneVS; fragment = LitFS; }
}

technique LightShadowTechVertBlend {
    pass P0 { vertex = BlendedVS; fragment = LitFS; }
}

technique BuildShadowMapTechVertBlend {
    pass P0 { vertex = BlendedShadowVS; fragment = ShadowFS; AlphaBlendEnable = false; }
}

technique BuildDepthMapTechVertBlend {
    pass P0 { vertex = BlendedDepthVS; fragment = DepthFS; AlphaBlendEnable = false; }
}
