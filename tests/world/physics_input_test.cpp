#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "humanoid_skeleton.h"
#include "physics_test_world.h"
#include "support/log_capture.h"
#include "world/camera_frame.h"
#include "world/new_physics_manager.h"
#include "world/physics_transform.h"
#include "world/rigid_body_handle.h"

// Every way into the world refuses numbers that are not finite, or finite but outside the range it
// takes, with a log line, and nothing in the world changes: a world given the bad call goes on
// exactly as its twin that was not.
namespace {

constexpr float frame = 1.0f / 60.0f;
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();
// Finite, but the sums and squares made from it overflow.
const float largest = std::numeric_limits<float>::max();
// Finite, but outside the world's box (a ray's start, a compound's point, a bone), longer than a
// ray may be, or a bone's axis scaled to nothing.
const float farOut = 1e6f;
const float tiny = 1e-30f;

// A world with something in every state: a static box, a box in flight and a falling rag doll.
class BusyWorld {
public:
    BusyWorld() : skeleton(humanoidSkeleton(1.0f)) {
        manager.init();
        box = manager.addRigidBody("Box");
        manager.launchBox(900, 200, cameraLookingDown(), 1280, 720);
        manager.createRagDoll(&skeleton);
        for (int i = 0; i < 10; ++i) manager.step(frame);
    }
    ~BusyWorld() {
        manager.removeRigidBody(&box);
        manager.destroyAll();
    }
    BusyWorld(const BusyWorld&) = delete;
    BusyWorld& operator=(const BusyWorld&) = delete;

    // Every object's pose and speeds, the shape "Box"'s bounds and the rag doll's bone matrices.
    std::vector<float> state() {
        std::vector<float> values;
        btDiscreteDynamicsWorld& world = *manager.getDynamicsWorld();
        for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
            const btCollisionObject* object = world.getCollisionObjectArray()[i];
            gfx::Matrix pose;
            matrixFromPhysicsTransform(pose, object->getWorldTransform());
            values.insert(values.end(), pose.data(), pose.data() + 16);
            if (const btRigidBody* body = btRigidBody::upcast(object)) {
                for (int axis = 0; axis < 3; ++axis) {
                    values.push_back(body->getLinearVelocity()[axis]);
                    values.push_back(body->getAngularVelocity()[axis]);
                }
            }
        }
        float bounds[6];
        manager.getShapeBounds(bounds, "Box");
        values.insert(values.end(), bounds, bounds + 6);
        for (const gfx::Matrix& matrix : skeleton.boneMatrices)
            values.insert(values.end(), matrix.data(), matrix.data() + 16);
        return values;
    }

    NewPhysicsManager manager{nullptr};
    Skeleton skeleton;
    RigidBodyHandle* box = nullptr;
};

// One bad call on the world; true when it was refused as it should be (its result tells).
using BadCall = std::function<bool(BusyWorld&, float)>;

struct EntryPoint {
    const char* name;
    BadCall call;
    // Part of what the refusal logs.
    const char* logged;
    std::vector<float> badValues;
};

bool launchRefused(BusyWorld& world, const CameraFrame& camera) {
    return world.manager.launchBox(900, 200, camera, 1280, 720) == nullptr;
}

bool ragDollRefused(BusyWorld& world, int row, int column, float value) {
    Skeleton bad = humanoidSkeleton(3.0f);
    bad.boneMatrices[5].m[row][column] = value;
    const std::vector<gfx::Matrix> given = bad.boneMatrices;
    const bool refused = world.manager.createRagDoll(&bad) == nullptr;
    // The skeleton is left as it was given.
    for (std::size_t b = 0; b < given.size(); ++b)
        for (int i = 0; i < 16; ++i) {
            const float was = given[b].data()[i];
            const float is = bad.boneMatrices[b].data()[i];
            if (!(was == is || (std::isnan(was) && std::isnan(is)))) return false;
        }
    return refused;
}

bool rayRefused(BusyWorld& world, int which, float value) {
    float from[3] = {0, 10, 0};
    float ray[3] = {0, -20, 0};
    (which == 0 ? from : ray)[1] = value;
    float hit[3] = {-7, -7, -7};
    world.manager.rayTest(from, ray, hit);
    return hit[0] == -7 && hit[1] == -7 && hit[2] == -7;
}

const std::vector<EntryPoint>& entryPoints() {
    static const std::vector<EntryPoint> points = {
        {"step", [](BusyWorld& w, float v) { w.manager.step(v); return true; }, "A physics step of",
         {nan, inf, -inf, -frame}},
        {"launchBox, camera position",
         [](BusyWorld& w, float v) {
             CameraFrame camera = cameraLookingDown();
             camera.position.y = v;
             return launchRefused(w, camera);
         },
         "No box launched", {nan, inf, -inf}},
        {"launchBox, look direction",
         [](BusyWorld& w, float v) {
             CameraFrame camera = cameraLookingDown();
             camera.look.y = v;
             return launchRefused(w, camera);
         },
         "No box launched", {nan, inf, -inf, largest}},
        {"launchBox, right axis",
         [](BusyWorld& w, float v) {
             CameraFrame camera = cameraLookingDown();
             camera.right.x = v;
             return launchRefused(w, camera);
         },
         "No box launched", {nan, inf, -inf}},
        {"createRagDoll, bone translation", [](BusyWorld& w, float v) { return ragDollRefused(w, 3, 1, v); },
         "No rag doll made", {nan, inf, -inf, largest, farOut}},
        {"createRagDoll, bone rotation", [](BusyWorld& w, float v) { return ragDollRefused(w, 0, 0, v); },
         "No rag doll made", {nan, inf, -inf, largest, farOut, tiny}},
        {"rayTest, from", [](BusyWorld& w, float v) { return rayRefused(w, 0, v); }, "ray test",
         {nan, inf, -inf, largest, farOut}},
        {"rayTest, ray", [](BusyWorld& w, float v) { return rayRefused(w, 1, v); }, "ray test",
         {nan, inf, -inf, largest, -farOut}},
        {"createCompoundShape, a point",
         [](BusyWorld& w, float v) {
             w.manager.createCompoundShape("Box", {{{0, 0, 0}, {1, 0, 0}, {0, v, 0}, {0, 0, 1}}});
             // "Box" still names the box.
             return w.manager.shapeCount() == 3;
         },
         "was not made", {nan, inf, -inf, largest, -largest, farOut}},
    };
    return points;
}

struct BadInput {
    int entryPoint;
    float value;
};

std::vector<BadInput> badInputs() {
    std::vector<BadInput> inputs;
    for (int e = 0; e < static_cast<int>(entryPoints().size()); ++e)
        for (float value : entryPoints()[static_cast<std::size_t>(e)].badValues) inputs.push_back({e, value});
    return inputs;
}

class NonFiniteInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(NonFiniteInput, IsRefusedAndTheWorldGoesOnAsItsTwin) {
    const EntryPoint& entry = entryPoints()[static_cast<std::size_t>(GetParam().entryPoint)];
    SCOPED_TRACE(std::string(entry.name) + " given " + std::to_string(GetParam().value));
    BusyWorld given;
    BusyWorld twin;
    ASSERT_EQ(given.state(), twin.state());
    LogCapture log;
    EXPECT_TRUE(entry.call(given, GetParam().value));
    EXPECT_TRUE(log.contains(entry.logged)) << (log.lines().empty() ? "nothing logged" : log.lines()[0]);
    EXPECT_EQ(given.manager.objectCount(), twin.manager.objectCount());
    EXPECT_EQ(given.manager.ragDolls().size(), twin.manager.ragDolls().size());
    for (int i = 0; i < 60; ++i) {
        given.manager.step(frame);
        twin.manager.step(frame);
    }
    const std::vector<float> after = given.state();
    for (float value : after) ASSERT_TRUE(std::isfinite(value));
    EXPECT_EQ(after, twin.state());
}

std::string caseName(const ::testing::TestParamInfo<BadInput>& info) {
    std::string name = entryPoints()[static_cast<std::size_t>(info.param.entryPoint)].name;
    const float v = info.param.value;
    name += std::isnan(v)    ? "_NaN"
            : v == inf       ? "_infinity"
            : v == -inf      ? "_minus_infinity"
            : v == largest   ? "_largest"
            : v == -largest  ? "_minus_largest"
            : v == farOut    ? "_far_out"
            : v == -farOut   ? "_minus_far_out"
            : v == tiny      ? "_tiny"
                             : "_negative";
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryEntryPoint, NonFiniteInput, ::testing::ValuesIn(badInputs()), caseName);

} // namespace
