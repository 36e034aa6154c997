#pragma once
// The physics world over Bullet: a fixed ground, collision shapes by name, the bodies entities
// ask for, rag dolls, ray tests and boxes launched through the mouse. Update thread only.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "world/bounded_dynamics_world.h"
#include "world/new_physics_interface.h"

class RagDollSolver;
class ThreadResourcePool;

class NewPhysicsManager : public NewPhysicsInterface {
public:
    // The fixed step of the simulation, and the most of them one step call runs.
    static constexpr btScalar fixedStep = 1.0f / 60.0f;
    static constexpr int maxFixedSteps = 5;
    // The most Bullet steps one step call runs, however finely a rag doll splits the fixed steps:
    // a frame split finer runs fewer fixed steps, the rest of its time dropped, so that a frame's
    // physics costs at most this many of them and a slow frame cannot make the next one slower.
    static constexpr int mostTicks = 32;
    // A frame split in parts runs no more Bullet steps than this many over the bodies awake as it
    // starts (never fewer than maxFixedSteps), each part as fine as before and the rest of the
    // frame's time dropped: a Bullet step costs about as much per body awake, and 50 dolls all
    // awake, a few of them landing, otherwise ran 32 steps of 1,750 bodies a frame, 12 times a
    // pile's median frame. A world of one doll, or of a pile of ten, keeps mostTicks.
    static constexpr int mostBodySteps = 12000;
    // A longer frame counts as this long: its steps past the fifth are dropped in any case.
    static constexpr btScalar maxFrameTime = 1.0f;
    static constexpr btScalar launchSpeed = 40.0f;
    // The broadphase's handles; it reserves one, so the world holds one object fewer, the ground
    // included. A body past that is refused: Bullet's sweep arrays do not grow.
    static constexpr unsigned short broadphaseHandles = 16384;
    static constexpr int objectCapacity = broadphaseHandles - 1;
    // The world is the box from -worldExtent to worldExtent along each axis: rag-doll bones,
    // compound shapes' points and rays start inside it. A ray reaches at most across it.
    static constexpr btScalar worldExtent = 10000.0f;
    static constexpr btScalar longestRay = 2.0f * 1.7320508f * worldExtent;

    // No world until init; the owner pool is kept for the caller and not used here.
    explicit NewPhysicsManager(ThreadResourcePool* ownerPool);
    // Tears down whatever destroyAll has not.
    ~NewPhysicsManager() override;
    NewPhysicsManager(const NewPhysicsManager&) = delete;
    NewPhysicsManager& operator=(const NewPhysicsManager&) = delete;

    bool init() override;
    void step(float dt) override;
    void destroyAll() override;
    void clearShapes() override;
    void setRagDollValue(std::uint32_t value) override { ragDollValue_ = value; }
    RigidBodyHandle* addRigidBody(const std::string& shapeName) override;
    void removeRigidBody(RigidBodyHandle** handle) override;
    void forgetShapeName(const std::string& shapeName) override { namedShapes_.erase(shapeName); }
    NewPhysicsRagDoll* createRagDoll(Skeleton* skeleton) override;
    void destroyRagDoll(NewPhysicsRagDoll* ragDoll) override;
    void rayTest(const float from[3], const float ray[3], float hit[3]) override;
    void createCompoundShape(const std::string& name, const std::vector<std::vector<gfx::Vector3>>& pointLists) override;
    void getShapeBounds(float out[6], const std::string& name) override;
    btRigidBody* launchBox(int mouseX, int mouseY, const CameraFrame& camera, int screenWidth,
                           int screenHeight) override;
    void getBodyWorldMatrix(const btRigidBody* body, gfx::Matrix& out) override;
    btDiscreteDynamicsWorld* getDynamicsWorld() override { return world_; }
    void matrixFromPhysicsTransform(gfx::Matrix& out, const btTransform& transform) override;
    void physicsTransformFromMatrix(btTransform& out, const gfx::Matrix& matrix) override;

    ThreadResourcePool* ownerPool() const { return ownerPool_; }
    // Every shape the manager owns, the ground's included, named or not.
    int shapeCount() const { return shapes_.size(); }
    // The names that resolve to a shape, sorted.
    std::vector<std::string> shapeNames() const;
    const std::vector<NewPhysicsRagDoll*>& ragDolls() const { return ragDolls_; }
    // The objects in the world: the ground, bodies, launched boxes and rag-doll bones.
    int objectCount() const { return world_ ? world_->getNumCollisionObjects() : 0; }

private:
    // What was refused for want of room since the last step, said once at the next one.
    struct Refused {
        int bodies = 0;
        int launchedBoxes = 0;
        int ragDolls = 0;
    };

    void deleteShapes(bool keepGround);
    // Sets the solver for the coming step, split in that many parts: while the world holds a rag
    // doll, island by island; else as Bullet makes it.
    void solveForRagDolls(int subSteps);
    // The most Bullet steps the coming frame runs when split in parts: mostBodySteps over the
    // bodies awake now, within maxFixedSteps and mostTicks.
    int mostTicksNow() const;
    // Puts to rest each body past the world's box (with the whole rag doll it belongs to), and
    // says once a step what was put to rest and how many velocities were brought within range.
    void reportBounds();
    // Whether `bodies` more objects fit in the broadphase; counts one refusal of that kind when not.
    bool roomFor(int bodies, int& refused);
    // One log line for the refusals counted since the last one, if any.
    void reportRefusedBodies();

    ThreadResourcePool* ownerPool_;
    btAxisSweep3* broadphase_ = nullptr;
    btDefaultCollisionConfiguration* collisionConfiguration_ = nullptr;
    btCollisionDispatcher* dispatcher_ = nullptr;
    RagDollSolver* solver_ = nullptr;
    BoundedDynamicsWorld* world_ = nullptr;
    // The solver's settings as Bullet makes them, which a world without rag dolls keeps.
    btContactSolverInfo plainSolver_;
    std::vector<NewPhysicsRagDoll*> ragDolls_;
    btAlignedObjectArray<btCollisionShape*> shapes_;
    // The ground's shape, first in shapes_: the ground object lives as long as the world.
    btCollisionShape* groundShape_ = nullptr;
    std::uint32_t ragDollValue_ = 0;
    btBoxShape* launchShape_ = nullptr;
    // Owned through shapes_.
    std::unordered_map<std::string, btCollisionShape*> namedShapes_;
    // The handles given out and not yet removed; their bodies use the shapes in shapes_.
    std::unordered_set<RigidBodyHandle*> handles_;
    Refused refused_;
};
