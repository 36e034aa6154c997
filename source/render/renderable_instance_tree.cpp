/*
 * Keeps the tree's instance, light and region records in flat lists beside the cells that hold
 * them, so removal and lighting can reach every record without descending the cells. Inserting an
 * instance marks its record dirty. updateDirty later runs the instance's update, relocates it when
 * it moved and rebuilds its light lists from every light record. Removing a light first points
 * every instance away from it, and only then frees the record. cull always starts from the root.
 */
#include "render/renderable_instance_tree.h"

#include <algorithm>

#include "render/quad_tree_node.h"
#include "render/renderable_instance.h"
#include "render/renderable_light.h"
#include "render/tree_records.h"

RenderableInstanceTree::RenderableInstanceTree(RenderInterface* renderInterface, RenderableManager* manager,
                                               int depth, ThreadResourcePool* pool, bool groundIsXY, float minA,
                                               float minB, float maxA, float maxB)
    : renderInterface_(renderInterface), manager_(manager), pool_(pool), groundIsXY_(groundIsXY) {
    root_ = new QuadTreeNode(this, nullptr, depth, 0, 0, minA, minB, maxA, maxB);
}

RenderableInstanceTree::~RenderableInstanceTree() {
    // The cells go first; the region records are deleted here because the tree's own region list
    // holds them.
    delete root_;
    for (RegionRecord* record : regionRecords_) delete record;
}

void RenderableInstanceTree::forgetBatchesOf(const BaseRenderable* owner) { root_->forgetBatchesOf(owner); }

void RenderableInstanceTree::fileInstance(InstanceTreeRecord* record) {
    // A null result means no cell contains the box, so the root files it.
    QuadTreeNode* node = root_->findDeepestContaining(record->box());
    (node ? node : root_)->addInstance(record);
}

void RenderableInstanceTree::insertInstance(InstanceTreeRecord* record) {
    record->tree = this;
    record->markDirty();
    // treeSlot is the record's index in records_, which lets removeInstance swap-remove it in
    // constant time.
    record->treeSlot = records_.size();
    records_.push_back(record);
    fileInstance(record);
}

void RenderableInstanceTree::removeInstance(InstanceTreeRecord* record) {
    if (record->node) record->node->removeInstance(record);
    // The dirty list keeps its order (records are filed in it), so the record leaves a gap.
    if (record->dirty && record->dirtySlot < dirtyRecords_.size() && dirtyRecords_[record->dirtySlot] == record)
        dirtyRecords_[record->dirtySlot] = nullptr;
    // Swap-remove: the last record takes this slot and learns its new index. With records A, B, C
    // and A in slot 0, C moves to slot 0 with treeSlot 0 and the size drops to 2. The last record
    // is swapped with itself and popped.
    if (record->treeSlot < records_.size() && records_[record->treeSlot] == record) {
        records_[record->treeSlot] = records_.back();
        records_[record->treeSlot]->treeSlot = record->treeSlot;
        records_.pop_back();
    }
    // Deleted only after it has left its cell, the dirty list and records_, so no list keeps a
    // pointer to it.
    delete record;
}

void RenderableInstanceTree::insertLight(LightTreeRecord* record) {
    record->tree = this;
    lightRecords_.push_back(record);
    root_->insertLight(record);
    // A directional light's box spans all of space, so no cell holds it and no instance would
    // gather it before it moves.
    if (record->light && record->light->isDirectional()) {
        // The cast rests on isDirectional. Every instance takes the new sun at once, dirty or not,
        // so the newest directional light wins until a newer one is inserted.
        auto* sun = static_cast<RenderableDirectionalLight*>(record->light);
        for (InstanceTreeRecord* instanceRecord : records_)
            if (instanceRecord->instance) instanceRecord->instance->setDirectionalLight(sun);
    }
}

RenderableDirectionalLight* RenderableInstanceTree::newestDirectionalLight() const {
    // Walks from the back, so when two directional lights were inserted, the second is returned.
    // Records without a light are skipped.
    for (auto record = lightRecords_.rbegin(); record != lightRecords_.rend(); ++record)
        if ((*record)->light && (*record)->light->isDirectional())
            return static_cast<RenderableDirectionalLight*>((*record)->light);
    return nullptr;
}

bool RenderableInstanceTree::removeLight(LightTreeRecord* record) {
    auto listed = std::find(lightRecords_.begin(), lightRecords_.end(), record);
    // An unknown record is neither touched nor deleted.
    if (listed == lightRecords_.end()) return false;
    lightRecords_.erase(listed);
    QuadTreeNode* node = record->node;
    if (node) node->eraseLight(record);
    if (RenderableLight* light = record->light) {
        // Looked up after the record left lightRecords_, so the light being removed can never be
        // chosen; null when no directional light remains.
        RenderableDirectionalLight* sun = newestDirectionalLight();
        // Every instance gathered every light: none may keep pointing at this one.
        for (InstanceTreeRecord* instanceRecord : records_) {
            RenderableInstance* instance = instanceRecord->instance;
            if (!instance) continue;
            if (instance->directionalLight() == light) instance->setDirectionalLight(sun);
            std::vector<RenderablePointLight*>& lights = instance->pointLightList();
            lights.erase(std::remove(lights.begin(), lights.end(), light), lights.end());
        }
        // The instances under the light's cell are marked dirty only when the light's box fits
        // that cell.
        if (node && node->containsBox(record->box())) node->markSubtreeDirty();
    }
    delete record;
    return true;
}

void RenderableInstanceTree::insertRegion(RegionRecord* record) {
    record->tree = this;
    regionRecords_.push_back(record);
    root_->insertRegion(record);
}

bool RenderableInstanceTree::removeRegion(RegionRecord* record) {
    auto listed = std::find(regionRecords_.begin(), regionRecords_.end(), record);
    if (listed == regionRecords_.end()) return false;
    regionRecords_.erase(listed);
    // The record may sit in no cell; it is deleted either way once found in the list.
    if (record->node) record->node->eraseRegion(record);
    delete record;
    return true;
}

// The count passed in is carried through as a running total: updateDirty(3) with two moved
// instances returns 5.
std::uint32_t RenderableInstanceTree::updateDirty(std::uint32_t count) {
    for (InstanceTreeRecord* record : dirtyRecords_) {
        // Nulls are the gaps removeInstance leaves.
        if (!record) continue;
        // Cleared before the instance check, so a record without an instance still leaves the
        // dirty state.
        record->dirty = false;
        RenderableInstance* instance = record->instance;
        if (!instance) continue;
        instance->update();
        if (instance->moved()) {
            ++count;
            record->relocate();
        }
        // The lights are rebuilt from scratch from every light record in the tree. When there are
        // several directional lights, the last one in lightRecords_ wins, which is the newest.
        instance->setDirectionalLight(nullptr);
        std::vector<RenderablePointLight*>& lights = instance->pointLightList();
        lights.clear();
        for (LightTreeRecord* lightRecord : lightRecords_) {
            RenderableLight* light = lightRecord->light;
            // A record made for a type that is no light has none.
            if (!light) continue;
            if (light->isDirectional()) {
                instance->setDirectionalLight(static_cast<RenderableDirectionalLight*>(light));
            } else {
                lights.push_back(static_cast<RenderablePointLight*>(light));
            }
        }
        // Nearest point lights first, as the list was filled in insertion order.
        instance->sortLightsByDistance();
    }
    // The whole list goes, gaps included.
    dirtyRecords_.clear();
    return count;
}

void RenderableInstanceTree::cull(const ViewFrustum& frustum, std::vector<InstanceTreeRecord*>& visibleInstances,
                                  std::vector<LightTreeRecord*>& visibleLights, std::uint32_t& counter) {
    // Partly starts the descent treating the root as partly inside the frustum, so the cells below
    // it are still tested.
    root_->cull(frustum, visibleInstances, visibleLights, true, counter, 0, QuadTreeNode::CullState::Partly);
}
