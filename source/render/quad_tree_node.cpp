/*
 * Builds a fixed quadtree over two ground axes, files instance, light and region records in its
 * cells, and walks it against a view frustum to collect what is visible. The constructor makes
 * every level at once, so each cell has either four children or none, which lets loops stop at the
 * first null child. Instances are filed directly into a cell the caller picks, for instance with
 * findDeepestContaining. Lights and regions descend on their own through containingChild. Each
 * instance record keeps its cell and its index in that cell's list, so removal needs no search.
 * Culling stores back the lastPlane left in each tested sphere or box, per cell and per record, so
 * it carries into the next test.
 */
#include "render/quad_tree_node.h"

#include <algorithm>
#include <cmath>

#include "render/base_renderable.h"
#include "render/renderable_asset.h"
#include "render/renderable_batch.h"
#include "render/renderable_instance.h"
#include "render/renderable_instance_tree.h"
#include "render/tree_records.h"
#include "render/view_frustum.h"

namespace {

// Picks x, y or z for axis 0, 1 or 2 by offset from x, so it relies on the three members lying one
// after another.
float axisOf(const gfx::Vector3& v, int axis) { return (&v.x)[axis]; }
float& axisOf(gfx::Vector3& v, int axis) { return (&v.x)[axis]; }

// Linear search that removes only the first match and keeps the order of the rest.
template <class T>
bool eraseFrom(std::vector<T*>& list, T* item) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

// A record counts as listed only if its stored index is in range and that slot holds this very
// record. A record filed in another list or cell, or one already removed, is therefore rejected.
bool listedAt(const std::vector<InstanceTreeRecord*>& list, const InstanceTreeRecord* record) {
    return record->cellSlot < list.size() && list[record->cellSlot] == record;
}

// The stored index is the slot the record is about to take, which listedAt and the swap removal
// rely on.
void fileAtEnd(std::vector<InstanceTreeRecord*>& list, InstanceTreeRecord* record) {
    record->cellSlot = list.size();
    list.push_back(record);
}

// Two renderables are of one class when their className values are equal; a null on either side
// never matches.
bool sameClass(const BaseRenderable* a, const BaseRenderable* b) {
    return a && b && a->className() == b->className();
}

} // namespace

// The first ground axis is always x and the second comes from the tree. The box's vertical extent
// and the radius depend only on the ground spans, and the centre's vertical coordinate is not set
// here.
QuadTreeNode::QuadTreeNode(RenderableInstanceTree* tree, QuadTreeNode* parent, int depthCounter, std::uint32_t level,
                           std::uint32_t childIndex, float minA, float minB, float maxA, float maxB)
    : parent_(parent), tree_(tree), level_(level), childIndex_(childIndex) {
    const int b = tree->secondGroundAxis(), up = tree->verticalAxis();
    const float halfHeight = (maxA - minA) / 2.0f;
    box_.min.x = minA;
    box_.max.x = maxA;
    axisOf(box_.min, b) = minB;
    axisOf(box_.max, b) = maxB;
    // The vertical extent is half the A span each way, so a cell 100 wide on A runs from -50 to 50
    // vertically.
    axisOf(box_.min, up) = -halfHeight;
    axisOf(box_.max, up) = halfHeight;
    centre_.x = (minA + maxA) / 2.0f;
    axisOf(centre_, b) = (minB + maxB) / 2.0f;
    // Half the ground diagonal: a cell of 100 by 40 gets sqrt(10000 + 1600) / 2, about 53.85.
    radius_ = std::sqrt((maxA - minA) * (maxA - minA) + (maxB - minB) * (maxB - minB)) / 2.0f;
    // Children split at the centre: 0 is low A and low B, 1 is low A and high B, 2 is high A and
    // low B, and 3 is high on both. With depthCounter 2 the tree has 1 + 4 + 16 = 21 cells.
    if (depthCounter > 0) {
        const float midA = centre_.x, midB = axisOf(centre_, b);
        children_[0] = new QuadTreeNode(tree, this, depthCounter - 1, level + 1, 0, minA, minB, midA, midB);
        children_[1] = new QuadTreeNode(tree, this, depthCounter - 1, level + 1, 1, minA, midB, midA, maxB);
        children_[2] = new QuadTreeNode(tree, this, depthCounter - 1, level + 1, 2, midA, minB, maxA, midB);
        children_[3] = new QuadTreeNode(tree, this, depthCounter - 1, level + 1, 3, midA, midB, maxA, maxB);
    }
}

QuadTreeNode::~QuadTreeNode() {
    // The plain list may still hold nulls left by removals; deleting a null does nothing.
    for (InstanceTreeRecord* record : plainRecords_) delete record;
    for (InstanceTreeRecord* record : batchedRecords_) delete record;
    for (LightTreeRecord* record : lightRecords_) delete record;
    for (QuadTreeNode* child : children_) delete child;
}

bool QuadTreeNode::containsBox(const BoundingBox& box) const {
    const int b = tree_->secondGroundAxis();
    return box.min.x >= box_.min.x && box.max.x <= box_.max.x && axisOf(box.min, b) >= axisOf(box_.min, b) &&
           axisOf(box.max, b) <= axisOf(box_.max, b);
}

// At each level it takes the first child that contains the box. Because siblings share edges, a
// box on a split line goes to the lower-numbered child.
QuadTreeNode* QuadTreeNode::findDeepestContaining(const BoundingBox& box) {
    if (!containsBox(box)) return nullptr;
    for (QuadTreeNode* child : children_) {
        if (!child) break;
        if (QuadTreeNode* found = child->findDeepestContaining(box)) return found;
    }
    return this;
}

QuadTreeNode* QuadTreeNode::containingChild(const BoundingBox& box) const {
    for (QuadTreeNode* child : children_) {
        if (child && child->containsBox(box)) return child;
    }
    return nullptr;
}

void QuadTreeNode::addInstance(InstanceTreeRecord* record) {
    // The cell is recorded before filing in either list.
    record->node = this;
    RenderableInstance* instance = record->instance;
    RenderableAsset* asset = instance ? instance->asset() : nullptr;
    if (!asset || !asset->batchable()) {
        fileAtEnd(plainRecords_, record);
        return;
    }
    auto* batchable = static_cast<BatchableRenderableAsset*>(asset);
    TextureSharingGroupInterface* group = batchable->getTextureSharingGroup();
    UnloadableBatchInterface* batch = nullptr;
    // A batch is reused only when the owners share a class and both texture groups exist with
    // equal names. An asset with no texture group therefore gets a new batch for each instance
    // filed.
    for (UnloadableBatchInterface* candidate : batches_) {
        TextureSharingGroupInterface* candidateGroup = candidate->getTextureSharingGroup();
        if (sameClass(candidate->getOwner(), asset->owner()) && candidateGroup && group &&
            candidateGroup->getName() == group->getName()) {
            batch = candidate;
            break;
        }
    }
    // If createBatch returns null, the instance joins no batch, but its record is still filed in
    // the batched list.
    if (!batch) {
        batch = batchable->createBatch(this, asset->owner(), group, batchable->getBatchEffect());
        if (batch) batches_.push_back(batch);
    }
    if (batch) batch->addInstance(instance);
    fileAtEnd(batchedRecords_, record);
}

bool QuadTreeNode::removeInstance(InstanceTreeRecord* record) {
    if (listedAt(plainRecords_, record)) {
        // The plain slot becomes a null gap, so the remaining records keep their drawing order and
        // their cellSlot stays valid.
        plainRecords_[record->cellSlot] = nullptr;
        record->node = nullptr;
        // The size here includes the gaps. With 10 slots, the sixth gap (12 > 10) compacts the
        // list to 4 records, which are renumbered so that each cellSlot matches its slot again.
        if (++plainGaps_ * 2 > plainRecords_.size()) {
            std::erase(plainRecords_, nullptr);
            for (std::size_t slot = 0; slot < plainRecords_.size(); ++slot) plainRecords_[slot]->cellSlot = slot;
            plainGaps_ = 0;
        }
        return true;
    }
    // Batched records are drawn by their batches, in no order of this list.
    if (!listedAt(batchedRecords_, record)) return false;
    // The last record moves into the freed slot and takes its index. When the removed record is
    // itself last, it is assigned onto itself and then popped.
    batchedRecords_[record->cellSlot] = batchedRecords_.back();
    batchedRecords_[record->cellSlot]->cellSlot = record->cellSlot;
    batchedRecords_.pop_back();
    record->node = nullptr;
    if (RenderableInstance* instance = record->instance) {
        const BaseRenderable* owner = instance->asset() ? instance->asset()->owner() : nullptr;
        // The instance is taken out of every batch in this cell whose owner has the same class,
        // not only the batch its texture group chose.
        for (UnloadableBatchInterface* batch : batches_) {
            if (sameClass(batch->getOwner(), owner)) batch->removeInstance(instance);
        }
    }
    return true;
}

void QuadTreeNode::forgetBatchesOf(const BaseRenderable* owner) {
    // Owners are matched by address here, unlike the class match used when filing and removing,
    // and every cell below is visited.
    std::erase_if(batches_, [owner](const UnloadableBatchInterface* batch) { return batch->getOwner() == owner; });
    for (QuadTreeNode* child : children_)
        if (child) child->forgetBatchesOf(owner);
}

void QuadTreeNode::insertLight(LightTreeRecord* record) {
    // Edges belong to both cells that share them: a box lying on a split line (a light of
    // radius 0, say) goes into the first child only, where removal will find it.
    if (QuadTreeNode* child = containingChild(record->box())) {
        child->insertLight(record);
        return;
    }
    // A record is filed here when no child takes it, even in a cell that does not contain it. In
    // that case nothing is marked dirty.
    lightRecords_.push_back(record);
    record->node = this;
    if (containsBox(record->box())) markSubtreeDirty();
}

void QuadTreeNode::insertRegion(RegionRecord* record) {
    // Descends, files and marks exactly as insertLight does.
    if (QuadTreeNode* child = containingChild(record->box())) {
        child->insertRegion(record);
        return;
    }
    regionRecords_.push_back(record);
    record->node = this;
    if (containsBox(record->box())) markSubtreeDirty();
}

// Both erase by linear search and keep the list order. The record's node is left as it is.
bool QuadTreeNode::eraseLight(LightTreeRecord* record) { return eraseFrom(lightRecords_, record); }

bool QuadTreeNode::eraseRegion(RegionRecord* record) { return eraseFrom(regionRecords_, record); }

void QuadTreeNode::markSubtreeDirty() {
    // Only the plain list can hold nulls; the batched list is kept dense by swap removal.
    for (InstanceTreeRecord* record : plainRecords_)
        if (record) record->markDirty();
    for (InstanceTreeRecord* record : batchedRecords_) record->markDirty();
    for (QuadTreeNode* child : children_) {
        if (child) child->markSubtreeDirty();
    }
}

// Children are culled before this cell gathers, so the records of deeper cells come first in the
// visible lists. With test false, a whole subtree is taken with no frustum work at all. The
// counter rises once for each cell entered, and level is only handed down.
void QuadTreeNode::cull(const ViewFrustum& frustum, std::vector<InstanceTreeRecord*>& visibleInstances,
                        std::vector<LightTreeRecord*>& visibleLights, bool test, std::uint32_t& counter,
                        std::uint32_t level, CullState state) {
    ++counter;
    for (QuadTreeNode* child : children_) {
        if (!child) break;
        if (!test) {
            child->cull(frustum, visibleInstances, visibleLights, false, counter, level + 1, CullState::Inside);
            continue;
        }
        // The cheapest rejections come first: sphere reach, then cone, then a plane classification
        // of the sphere. The box is tested only when the sphere is partly in, and a sphere fully
        // inside stops all testing for that subtree.
        if (!frustum.sphereReaches(child->centre_, child->radius_)) continue;
        if (!frustum.coneContains(child->centre_, child->radius_)) continue;
        TestedSphere sphere{child->centre_, child->sphereLastPlane_, child->radius_};
        const ViewFrustum::Classification seen = frustum.classifySphere(sphere);
        // The classifier may change lastPlane in the struct, and copying it back keeps one value
        // per cell from frame to frame.
        child->sphereLastPlane_ = sphere.lastPlane;
        if (seen == ViewFrustum::Outside) continue;
        if (seen == ViewFrustum::Inside) {
            child->cull(frustum, visibleInstances, visibleLights, false, counter, level + 1, CullState::Inside);
            continue;
        }
        TestedBox box{child->box_, child->boxLastPlane_};
        const ViewFrustum::Classification boxSeen = frustum.classifyBox(box);
        child->boxLastPlane_ = box.lastPlane;
        if (boxSeen == ViewFrustum::Outside) continue;
        child->cull(frustum, visibleInstances, visibleLights, true, counter, level + 1, CullState::Partly);
    }
    // Every visited cell unloads its batches, whether it is inside or partly inside, after its
    // children have been handled.
    for (UnloadableBatchInterface* batch : batches_) batch->unload();
    if (state == CullState::Partly) {
        gatherPartial(frustum, visibleInstances, visibleLights);
    } else {
        gatherAll(visibleInstances, visibleLights);
    }
}

void QuadTreeNode::gatherPartial(const ViewFrustum& frustum, std::vector<InstanceTreeRecord*>& visibleInstances,
                                 std::vector<LightTreeRecord*>& visibleLights) {
    for (InstanceTreeRecord* record : plainRecords_) {
        RenderableInstance* instance = record ? record->instance : nullptr;
        if (!instance) continue;
        if (!frustum.sphereReaches(instance->centre(), instance->radius())) continue;
        if (!frustum.coneContains(instance->centre(), instance->radius())) continue;
        TestedSphere sphere{instance->centre(), record->sphereLastPlane, instance->radius()};
        const ViewFrustum::Classification seen = frustum.classifySphere(sphere);
        record->sphereLastPlane = sphere.lastPlane;
        if (seen == ViewFrustum::Outside) continue;
        if (seen == ViewFrustum::Inside) {
            // Sphere fully inside gives visibility 2. A partly inside sphere whose box is not
            // outside gives 3, as does gatherAll's 2 for untested records.
            record->visibility = 2;
        } else {
            TestedBox box{record->box(), record->boxLastPlane};
            const ViewFrustum::Classification boxSeen = frustum.classifyBox(box);
            record->boxLastPlane = box.lastPlane;
            if (boxSeen == ViewFrustum::Outside) continue;
            record->visibility = 3;
        }
        visibleInstances.push_back(record);
        // Each visible instance is pushed and also handed to its asset's addInstance.
        if (instance->asset()) instance->asset()->addInstance(instance);
    }
    for (LightTreeRecord* record : lightRecords_) {
        // Lights get only the box test, and any light not outside is kept.
        TestedBox box{record->box(), record->boxLastPlane};
        const ViewFrustum::Classification seen = frustum.classifyBox(box);
        record->boxLastPlane = box.lastPlane;
        if (seen != ViewFrustum::Outside) visibleLights.push_back(record);
    }
}

void QuadTreeNode::gatherAll(std::vector<InstanceTreeRecord*>& visibleInstances,
                             std::vector<LightTreeRecord*>& visibleLights) {
    for (InstanceTreeRecord* record : plainRecords_) {
        RenderableInstance* instance = record ? record->instance : nullptr;
        // No tests are run here: every plain record is taken except those with no asset or a
        // batchable one. Batched records are not gathered, since cull has already unloaded their
        // batches.
        if (!instance || !instance->asset() || instance->asset()->batchable()) continue;
        record->visibility = 2;
        visibleInstances.push_back(record);
        instance->asset()->addInstance(instance);
    }
    visibleLights.insert(visibleLights.end(), lightRecords_.begin(), lightRecords_.end());
}
