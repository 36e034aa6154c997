/*
 * Holds the folder's atlas group and two batch queues; both queues ignore null batches and take
 * nothing while batchesSuspended is set.
 */
#include "scene/asset_texture_sharing_group.h"

#include <algorithm>

AssetTextureSharingGroup::AssetTextureSharingGroup(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                                                   const std::string& folder)
    : atlas_(renderContext, renderInterface, folder) {}

void AssetTextureSharingGroup::queueVisible(StaticRenderableBatch* batch) {
    if (batch && !batchesSuspended) visibleBatches.push_back(batch);
}

void AssetTextureSharingGroup::queuePending(StaticRenderableBatch* batch) {
    if (!batch || batchesSuspended) return;
    // A linear search keeps each batch in the pending queue only once, while the visible queue
    // accepts repeats.
    if (std::find(pendingBatches.begin(), pendingBatches.end(), batch) == pendingBatches.end())
        pendingBatches.push_back(batch);
}
