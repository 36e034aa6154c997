// The lightmap test cube: crates lit by the point lights, either live (lightMapWorldInterpTech,
// each pixel from its interpolated world position and normal) or from the lightmap baked on the
// processor (lightMapTestTech). Both use the bake's own light falloff, so a good bake looks like
// the live picture.
//
// Every cube's chart is 16 by 16 texels of the 512 by 512 lightmap, found from its number
// (gInstanceNum) as the packer places equal squares: after k x k charts the next k go down
// column k, then k + 1 along row k, which makes the square k + 1 on a side. A chart outside the
// texture, or a number not below gTotalInstances, has no baked light: that cube is lit live.
//
// gLight is the directional light's 76 bytes (ambient first); each point light is 32 bytes
// (colour, then position and squared radius).

parameter mat4 gWVP;
parameter mat4 gWorld;
parameter mat4 gLightWVP;
parameter vec3 gEyePosW;
parameter vec4 gLight[5] = {0.3, 0.3, 0.3, 1,  0.4, 0.4, 0.4, 1,  0.8, 0.8, 0.8, 1,  16, 0, 0, 0,  0, -1, 0, 0};
parameter vec4 gPointLight1[2];
parameter vec4 gPointLight2[2];
parameter vec4 gPointLight3[2];
parameter vec4 gPointLight4[2];
parameter float gInstanceNum = 0;
parameter float gTotalInstances = 0;
parameter texture gTex;
parameter texture gLightMapTex;

sampler2D TexSampler { texture = gTex; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
sampler2D LightMapSampler { texture = gLightMapTex; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }

common {
// Charts per side of the 512-texel lightmap.
const int kChartsPerSide = 32;

// What a point light adds at a point, as the bake sums it: n.l / (1 + s / r) within the reach.
vec3 pointLight(vec4 colour, vec4 where, vec3 position, vec3 normal) {
    if (where.w <= 0.0) return vec3(0.0);
    vec3 toLight = where.xyz - position;
    float s = dot(toLight, toLight);
    if (s > 30.622776 * where.w || s <= 0.0) return vec3(0.0);
    float nDotL = max(dot(normal, toLight * inversesqrt(s)), 0.0);
    return colour.rgb * nDotL / (1.0 + s / where.w);
}

vec3 livePointLights(vec3 position, vec3 normal) {
    return pointLight(gPointLight1[0], gPointLight1[1], position, normal) +
           pointLight(gPointLight2[0], gPointLight2[1], position, normal) +
           pointLight(gPointLight3[0], gPointLight3[1], position, normal) +
           pointLight(gPointLight4[0], gPointLight4[1], position, normal);
}

// The chart's column and row, or (-1, -1) when the cube has no chart in the texture.
ivec2 chartOf(float number, float total) {
    int n = int(number + 0.5);
    if (n < 0 || float(n) >= total) return ivec2(-1);
    int k = int(sqrt(float(n) + 0.5));
    int r = n - k * k;
    ivec2 chart = r < k ? ivec2(k, r) : ivec2(r - k, k);
    if (chart.x >= kChartsPerSide || chart.y >= kChartsPerSide) return ivec2(-1);
    return chart;
}
}

vertex CubeVS {
in vec3 inPosition;
in vec3 inNormal;
in vec3 inTangent;
in vec2 inTexCoord0;
in vec2 inTexCoord1;
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 uv;
out vec2 chartUv;
void main() {
    worldPosition = (gWorld * vec4(inPosition, 1.0)).xyz;
    worldNormal = (gWorld * vec4(inNormal, 0.0)).xyz;
    gl_Position = gWVP * vec4(inPosition, 1.0);
    uv = inTexCoord0;
    chartUv = inTexCoord1;
}
}

fragment LiveFS {
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 uv;
in vec2 chartUv;
void main() {
    vec4 albedo = texture(TexSampler, uv);
    vec3 light = gLight[0].rgb + livePointLights(worldPosition, normalize(worldNormal));
    outColour = vec4(albedo.rgb * light, 1.0);
    outColour1 = vec4(0.0);
}
}

fragment BakedFS {
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 uv;
in vec2 chartUv;
void main() {
    vec4 albedo = texture(TexSampler, uv);
    ivec2 chart = chartOf(gInstanceNum, gTotalInstances);
    vec3 light = gLight[0].rgb;
    if (chart.x < 0)
        light += livePointLights(worldPosition, normalize(worldNormal));
    else
        light += texture(LightMapSampler, (vec2(chart) + chartUv) / float(kChartsPerSide)).rgb;
    outColour = vec4(albedo.rgb * light, 1.0);
    outColour1 = vec4(0.0);
}
}

technique lightMapWorldInterpTech {
    pass P0 { vertex = CubeVS; fragment = LiveFS; }
}

technique lightMapTestTech {
    pass P0 { vertex = CubeVS; fragment = BakedFS; }
}
