#pragma once
// The mesh files a renderable has an asset of, by key: written on the render thread (and by the
// scene's first worker), read by the load jobs of run-time requests, which share it and may
// outlive the renderable (a job let go). Under a lock, held only for a look-up or an insert.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <mutex>
#include <unordered_map>

#include "scene/mesh_file.h"

struct MeshFileKeyHash {
    std::size_t operator()(const MeshFileKey& key) const {
        if (!key.exists) return std::hash<std::string>()(key.path);
        return std::hash<std::uint64_t>()(key.identity.inode * 31 + key.identity.device);
    }
};

template <class Asset>
class KnownMeshFiles {
public:
    void add(const MeshFileKey& key, Asset* asset) {
        std::lock_guard<std::mutex> lock(mutex_);
        assets_.emplace(key, asset);
    }
    // Null when the renderable has no asset of the file. Jobs only ask whether there is one.
    Asset* find(const MeshFileKey& key) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = assets_.find(key);
        return found == assets_.end() ? nullptr : found->second;
    }
private:
    mutable std::mutex mutex_;
    std::unordered_map<MeshFileKey, Asset*, MeshFileKeyHash> assets_;
};
