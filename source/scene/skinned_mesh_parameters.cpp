/*
 * Builds and registers the parameter description shared by every skinned mesh asset name:
 * highlight colour, premultiplied-animation flag and render flag, each with its declared default.
 */
#include "scene/skinned_mesh_parameters.h"

#include "app/parameter_description.h"
#include "app/parameter_kind.h"

bool registerSkinnedMeshDescription(ParameterDescriptionRegistry& registry, ThreadResourcePool* pool,
                                    const std::string& typeName) {
    auto* description = new ParameterDescription(typeName, pool, true);
    const auto& highlight = SkinnedMeshParameters::highlightColour;
    const auto& premultiplied = SkinnedMeshParameters::usingPremultipliedAnims;
    const auto& shouldRender = SkinnedMeshParameters::shouldRender;
    // Added in this order, each tagged with its parameter kind; the "skeleton" matrices are not
    // added here.
    description->addParameter(new Vector4Parameter(highlight.name, highlight.defaultValue, false, pool, nullptr),
                              static_cast<std::uint32_t>(ParameterKind::Vector4));
    description->addParameter(new BoolParameter(premultiplied.name, premultiplied.defaultValue, false, pool, nullptr),
                              static_cast<std::uint32_t>(ParameterKind::Bool));
    description->addParameter(new BoolParameter(shouldRender.name, shouldRender.defaultValue, false, pool, nullptr),
                              static_cast<std::uint32_t>(ParameterKind::Bool));
    // The registry's answer is returned as is, so the caller records only names it actually added.
    return registerParameterDescription(registry, description);
}
