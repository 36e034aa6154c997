/*
 * Uploads a mesh's position-and-texture vertices and its indices into device buffers and draws
 * them as one indexed triangle list, with a texture set on an effect. Two free functions turn
 * premultiplied blending on before such draws and alpha blending off after them. build releases
 * any earlier buffers first, so it can be called again on the same mesh.
 */
#include "scene/textured_mesh.h"

#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "render/device_global.h"
#include "scene/filled_buffers.h"
#include "scene/premultiplied_blending.h"

void TexturedMesh::build(const TexturedGeometry& geometry) {
    release();
    if (!deviceGlobal || geometry.vertices.empty() || geometry.indices.empty()) return;
    // If either upload fails, release frees whichever buffer was made and leaves both counts at
    // zero.
    if (!makeFilledVertexBuffer(*deviceGlobal, geometry.vertices, &vertices_, 0) ||
        !makeFilledIndexBuffer(*deviceGlobal, geometry.indices, &indices_))
        return release();
    vertexCount_ = std::uint32_t(geometry.vertices.size());
    indexCount_ = std::uint32_t(geometry.indices.size());
}

void TexturedMesh::release() {
    gfx::safeRelease(vertices_);
    gfx::safeRelease(indices_);
    vertexCount_ = indexCount_ = 0;
}

void TexturedMesh::draw(gfx::Effect* effect, gfx::EffectHandle textureHandle, gfx::BaseTexture* texture) const {
    if (!built() || !effect || !deviceGlobal) return;
    deviceGlobal->setStreamSource(0, vertices_, 0, sizeof(PositionTexVertex));
    deviceGlobal->setIndices(indices_);
    effect->setTexture(textureHandle, texture);
    effect->commitChanges();
    // The triangle count is indexCount_ / 3, so 36 indices draw 12 triangles.
    deviceGlobal->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, vertexCount_, 0, indexCount_ / 3);
}

void beginPremultipliedBlend() {
    if (!deviceGlobal) return;
    gfx::Device* device = deviceGlobal;
    enablePremultipliedBlending(*device);
    device->setVertexDeclaration(vdPositionTex);
}

void endPremultipliedBlend() {
    if (deviceGlobal) deviceGlobal->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
}
