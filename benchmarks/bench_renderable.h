#pragma once
// A renderable of no files that owns the assets a benchmark gives it: the visibility and
// deletion benchmarks drive the tree and the manager with it, without a device.
#include "support/idle_renderable.h"

class BenchRenderable : public IdleRenderable {
public:
    BenchRenderable() : IdleRenderable(nullptr, "BenchRenderable", nullptr) {}
    ~BenchRenderable() override { deleteAssets(); }
};
