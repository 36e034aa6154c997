#pragma once
// The parameters every skinned mesh render object carries, declared once: the renderable
// registers them under every skinned mesh's asset name, and the assets read them on the render
// side.
#include <string>

#include "render/declared_parameter.h"

class ParameterDescriptionRegistry;
class ThreadResourcePool;

struct SkinnedMeshParameters {
    // Added to the lit colour; (0, 0, 0, 1) leaves the mesh as lit. Its alpha scales the mesh's.
    static inline const DeclaredParameter<Vector4Parameter> highlightColour{"highlightColour", {0.0f, 0.0f, 0.0f, 1.0f}};
    // Set while the bone matrices already hold the placement in the world: the instance's own
    // matrix is then not applied.
    static inline const DeclaredParameter<BoolParameter> usingPremultipliedAnims{"UsingPremultipliedAnims", false};
    // False skips the instance in every pass.
    static inline const DeclaredParameter<BoolParameter> shouldRender{"shouldRender", true};
    // Every render object carries it (the render interface adds it): one skinning matrix per bone,
    // written on the render side by the mesh's animation each frame.
    static inline const DeclaredParameter<MatrixVectorParameter> skeleton{"skeleton", {}};
};

// Registers a description of the three declared parameters under the type name; false when the
// name was taken (the registry keeps the earlier one).
bool registerSkinnedMeshDescription(ParameterDescriptionRegistry& registry, ThreadResourcePool* pool,
                                    const std::string& typeName);
