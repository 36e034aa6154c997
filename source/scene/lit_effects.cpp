/*
 * Clears every handle first, so an effect that is now null leaves zero handles rather than ones
 * looked up in the effect it replaced. Then each effect that is set fills its own group of handles
 * by parameter name. The two constant arrays of the colour effect are found by semantic instead.
 */
#include "scene/lit_effects.h"

void LitEffects::refreshHandles() {
    colourHandles = {};
    shadowLightWvp = shadowLightViewProjection = shadowBones = 0;
    depthLocalToScreen = depthLocalToCamera = depthViewProjection = depthView = depthBones = 0;
    if (colour) {
        ColourHandles& h = colourHandles;
        h.wvp = colour->getParameterByName("gWVP");
        h.world = colour->getParameterByName("gWorld");
        h.material = colour->getParameterByName("gMtrl");
        h.eye = colour->getParameterByName("gEyePosW");
        h.texture = colour->getParameterByName("gTex");
        h.normalTexture = colour->getParameterByName("gNormalTex");
        h.light = colour->getParameterByName("gLight");
        // Slot k of the point-light handles takes the parameter whose name ends in k + 1, so slot
        // 0 is gPointLight1.
        const char* names[] = {"gPointLight1", "gPointLight2", "gPointLight3", "gPointLight4"};
        for (int k = 0; k < 4; ++k) h.pointLights[k] = colour->getParameterByName(names[k]);
        h.highlight = colour->getParameterByName("gHighlightColour");
        h.lightWvp = colour->getParameterByName("gLightWVP");
        h.viewProjection = colour->getParameterByName("gViewProj");
        h.lightViewProjection = colour->getParameterByName("gLightVP");
        h.bones = colour->getParameterByName("gFinalXForms");
        h.normalMapped = colour->getParameterByName("gSkinNormalMapped");
        // Found by semantic, so the names these arrays carry in the effect play no part in the
        // lookup.
        h.worldArray = colour->getParameterBySemantic("INSTANCE_WORLDMATRIX_ARRAY");
        h.pointLightArray = colour->getParameterBySemantic("INSTANCE_POINTLIGHTS_ARRAY");
    }
    if (shadow) {
        shadowLightWvp = shadow->getParameterByName("gLightWVP");
        shadowLightViewProjection = shadow->getParameterByName("gLightVP");
        shadowBones = shadow->getParameterByName("gFinalXForms");
    }
    if (depth) {
        depthLocalToScreen = depth->getParameterByName("g_local_to_screen");
        depthLocalToCamera = depth->getParameterByName("g_local_to_camera");
        depthViewProjection = depth->getParameterByName("gDepthViewProj");
        depthView = depth->getParameterByName("gDepthView");
        depthBones = depth->getParameterByName("gFinalXForms");
    }
}
