#include "world/new_physics_manager.h"

#include <algorithm>
#include <cmath>

#include "app/log.h"
#include "scene/skeleton.h"
#include "world/camera_frame.h"
#include "world/dynamic_body.h"
#include "world/landing_dispatcher.h"
#include "world/new_physics_rag_doll.h"
#include "world/physics_transform.h"
#include "world/rag_doll_solver.h"
#include "world/rigid_body_handle.h"

namespace {

constexpr btScalar worldExtent = NewPhysicsManager::worldExtent;
// The ground: a slab of 400 by 400 whose top lies at y 0.4, in collision group 2 and colliding
// with every other group. It is 20 deep: a body pressed into a slab without thickness is as
// likely pushed out below it as above, and the small bodies of a rag doll sank through.
constexpr int groundGroup = 2;
constexpr int groundMask = -3;
constexpr btScalar groundHeight = 0.4f;
constexpr btScalar groundDepth = 20.0f;
constexpr btScalar friction = 1.0f;
constexpr btScalar restitution = 0.1f;
constexpr btScalar hullMargin = 0.01f;
// The picking ray leaves through a 45-degree vertical field of view.
constexpr btScalar halfFieldOfView = 0.3926991f;
constexpr btScalar pickingFar = 500.0f;
constexpr btScalar pickingReach = 1000.0f;

btVector3 toBullet(const gfx::Vector3& v) { return btVector3(v.x, v.y, v.z); }

bool allFinite(const float* values, int count) {
    return std::all_of(values, values + count, [](float value) { return std::isfinite(value); });
}

bool finite(const gfx::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

// Whether the point lies in the world's box (which also says it is finite).
bool withinWorld(const btVector3& v) {
    return std::fabs(v.x()) <= worldExtent && std::fabs(v.y()) <= worldExtent && std::fabs(v.z()) <= worldExtent;
}

bool finiteFrame(const CameraFrame& camera) {
    return finite(camera.position) && finite(camera.right) && finite(camera.up) && finite(camera.look);
}

// Where the ray through the pixel under the mouse aims, 1000 units out. The camera's frame gives
// its camera-to-world transform: for a camera whose view is built from that frame this is the
// view's inverse, and it still gives the look direction for a camera looking straight along its
// up hint, whose degenerate view has no inverse.
btVector3 pickingTarget(int mouseX, int mouseY, const CameraFrame& camera, int width, int height) {
    const btScalar t = std::tan(halfFieldOfView);
    const btScalar aspect = static_cast<btScalar>(width) / static_cast<btScalar>(height);
    const btScalar px = (static_cast<btScalar>(mouseX) / (width * 0.5f) - 1.0f) * aspect * t;
    const btScalar py = (1.0f - static_cast<btScalar>(mouseY) / (height * 0.5f)) * t;
    const btVector3 position = toBullet(camera.position);
    const btVector3 through = toBullet(camera.right) * px + toBullet(camera.up) * py + toBullet(camera.look);
    const btVector3 nearPoint = position + through;
    const btVector3 farPoint = position + through * pickingFar;
    btVector3 direction = farPoint - nearPoint;
    if (!direction.fuzzyZero()) direction.normalize();
    return position + direction * pickingReach;
}

} // namespace

NewPhysicsManager::NewPhysicsManager(ThreadResourcePool* ownerPool) : ownerPool_(ownerPool) {}

NewPhysicsManager::~NewPhysicsManager() {
    destroyAll();
    delete launchShape_;
}

bool NewPhysicsManager::init() {
    if (world_) {
        LOG_MESSAGE("The physics world already exists");
        return true;
    }
    broadphase_ = new btAxisSweep3(btVector3(-worldExtent, -worldExtent, -worldExtent),
                                   btVector3(worldExtent, worldExtent, worldExtent), broadphaseHandles, nullptr,
                                   false);
    collisionConfiguration_ = new btDefaultCollisionConfiguration();
    dispatcher_ = new LandingDispatcher(collisionConfiguration_);
    solver_ = new RagDollSolver(fixedStep);
    world_ = new BoundedDynamicsWorld(dispatcher_, broadphase_, solver_, collisionConfiguration_);
    world_->setSpeedRange(BoundedDynamicsWorld::mostSpeed(worldExtent, fixedStep), BoundedDynamicsWorld::mostTurnRate);
    plainSolver_ = world_->getSolverInfo();

    groundShape_ = new btBoxShape(btVector3(200.0f, groundDepth * 0.5f, 200.0f));
    shapes_.push_back(groundShape_);
    auto* ground = new btCollisionObject();
    ground->setCollisionShape(groundShape_);
    btTransform groundTransform;
    groundTransform.setIdentity();
    groundTransform.setOrigin(btVector3(0.0f, groundHeight - groundDepth * 0.5f, 0.0f));
    ground->setWorldTransform(groundTransform);
    ground->setFriction(friction);
    ground->setRestitution(restitution);
    world_->addCollisionObject(ground, groundGroup, groundMask);

    btCollisionShape* box = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
    btCollisionShape* sphere = new btSphereShape(0.5f);
    shapes_.push_back(box);
    shapes_.push_back(sphere);
    namedShapes_["Box"] = box;
    namedShapes_["Sphere"] = sphere;
    return true;
}

void NewPhysicsManager::step(float dt) {
    if (!world_) return;
    reportRefusedBodies();
    // A time that is not a number, or runs backwards, would stay in Bullet's clock and poison
    // every body at the next step.
    if (!std::isfinite(dt) || dt < 0.0f) {
        LOG_MESSAGE("A physics step of %g seconds was refused", static_cast<double>(dt));
        return;
    }
    // Bullet counts a frame's fixed steps in an int, which a frame of years overflows; past the
    // fifth step the rest of a frame is dropped in any case.
    const btScalar frameTime = std::min(dt, maxFrameTime);
    // Before the step as well as in each of its Bullet steps: a frame too short for a fixed step
    // still moves the bodies' drawn poses by their velocities.
    world_->keepVelocitiesInRange();
    // A rag doll about to land fast, or whose bodies spin fast, is stepped in finer steps: its
    // small bodies would otherwise move or turn further in one step than their joints and
    // contacts can hold them. The frame runs at most mostTicks Bullet steps in all, fewer in a
    // world of many bodies awake, and the world bounds how fast a limb turns: neither a doll spun
    // however fast nor a slow frame makes the frames that follow slower.
    int subSteps = 1;
    const btScalar reachTime = std::clamp(frameTime, fixedStep, maxFixedSteps * fixedStep);
    for (NewPhysicsRagDoll* ragDoll : ragDolls_) {
        ragDoll->settleByContact();
        subSteps = std::max(subSteps, ragDoll->subStepsNeeded(fixedStep, reachTime));
    }
    solveForRagDolls(subSteps);
    // An unsplit frame runs Bullet's fixed steps, whatever is awake.
    const int mostSteps = subSteps > 1 ? std::min(maxFixedSteps * subSteps, mostTicksNow()) : maxFixedSteps;
    world_->stepSimulation(frameTime, mostSteps, fixedStep / subSteps);
    reportBounds();
    for (NewPhysicsRagDoll* ragDoll : ragDolls_) ragDoll->update();
}

int NewPhysicsManager::mostTicksNow() const {
    int awake = 0;
    const btAlignedObjectArray<btRigidBody*>& moving = world_->getNonStaticRigidBodies();
    for (int i = 0; i < moving.size(); ++i) awake += moving[i]->isActive();
    return std::clamp(mostBodySteps / std::max(awake, 1), maxFixedSteps, mostTicks);
}

void NewPhysicsManager::solveForRagDolls(int subSteps) {
    btContactSolverInfo& solver = world_->getSolverInfo();
    // Each island holding a rag doll's body is solved as the doll needs (RagDollSolver), every
    // other one as Bullet makes it; apart, so that neither waits on the other.
    if (ragDolls_.empty()) {
        solver.m_minimumSolverBatchSize = plainSolver_.m_minimumSolverBatchSize;
    } else {
        RagDollSolver::solveIslandsApart(solver);
    }
    // The joints take back the same share of their error per frame however finely it is split:
    // taken back per part, a doll landing in 32 parts a frame sprang apart at hundreds of times
    // its error a second, and off a slope at 10 units a second.
    solver.m_erp = plainSolver_.m_erp / static_cast<btScalar>(subSteps);
}

void NewPhysicsManager::reportBounds() {
    int bodies = 0;
    int ragDolls = 0;
    btAlignedObjectArray<btRigidBody*>& moving = world_->getNonStaticRigidBodies();
    for (int i = 0; i < moving.size(); ++i) {
        btRigidBody* body = moving[i];
        if (body->getActivationState() == DISABLE_SIMULATION || withinWorld(body->getCenterOfMassPosition())) continue;
        const auto ragDoll = std::find(ragDolls_.begin(), ragDolls_.end(), body->getUserPointer());
        if (ragDoll == ragDolls_.end()) {
            world_->putToRest(body);
            ++bodies;
            continue;
        }
        // The whole doll: its joints would drag the rest after the one put to rest.
        for (int b = 0; b < (*ragDoll)->bodies().size(); ++b) world_->putToRest((*ragDoll)->bodies()[b]);
        ++ragDolls;
    }
    if (bodies + ragDolls > 0) {
        LOG_MESSAGE("Past the physics world's box (%g from its middle along an axis), %d bodies and %d rag dolls "
                    "were put to rest",
                    static_cast<double>(worldExtent), bodies, ragDolls);
    }
    if (const int corrected = world_->takeVelocitiesCorrected()) {
        LOG_MESSAGE("The velocities of %d bodies were beyond the physics world's range (%g a second, %g radians a "
                    "second) or not finite, and were brought within it",
                    corrected, static_cast<double>(BoundedDynamicsWorld::mostSpeed(worldExtent, fixedStep)),
                    static_cast<double>(BoundedDynamicsWorld::mostTurnRate));
    }
}

void NewPhysicsManager::destroyAll() {
    reportRefusedBodies();
    for (NewPhysicsRagDoll* ragDoll : ragDolls_) delete ragDoll;
    ragDolls_.clear();
    // Callers keep their handles; what they name is deleted below.
    for (RigidBodyHandle* handle : handles_) {
        handle->body = nullptr;
        handle->motionState = nullptr;
    }
    if (world_) {
        for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i) {
            btCollisionObject* object = world_->getCollisionObjectArray()[i];
            btRigidBody* body = btRigidBody::upcast(object);
            if (body && body->getMotionState()) delete body->getMotionState();
            world_->removeCollisionObject(object);
            delete object;
        }
    }
    deleteShapes(false);
    groundShape_ = nullptr;
    delete world_;
    delete solver_;
    delete dispatcher_;
    delete collisionConfiguration_;
    delete broadphase_;
    world_ = nullptr;
    solver_ = nullptr;
    dispatcher_ = nullptr;
    collisionConfiguration_ = nullptr;
    broadphase_ = nullptr;
}

void NewPhysicsManager::clearShapes() {
    const auto live = std::count_if(handles_.begin(), handles_.end(),
                                    [](const RigidBodyHandle* handle) { return handle->body != nullptr; });
    if (live > 0) {
        LOG_MESSAGE("Shapes not cleared: %d bodies still use them", static_cast<int>(live));
        return;
    }
    deleteShapes(true);
}

void NewPhysicsManager::deleteShapes(bool keepGround) {
    btAlignedObjectArray<btCollisionShape*> kept;
    for (int i = 0; i < shapes_.size(); ++i) {
        if (keepGround && shapes_[i] == groundShape_) {
            kept.push_back(shapes_[i]);
        } else {
            delete shapes_[i];
        }
    }
    shapes_ = kept;
    namedShapes_.clear();
}

bool NewPhysicsManager::roomFor(int bodies, int& refused) {
    if (objectCount() + bodies <= objectCapacity) return true;
    ++refused;
    return false;
}

void NewPhysicsManager::reportRefusedBodies() {
    if (refused_.bodies + refused_.launchedBoxes + refused_.ragDolls == 0) return;
    LOG_MESSAGE("The physics world, holding %d of its %d objects, refused since the last step: %d bodies, "
                "%d launched boxes, %d rag dolls",
                objectCount(), objectCapacity, refused_.bodies, refused_.launchedBoxes, refused_.ragDolls);
    refused_ = Refused{};
}

RigidBodyHandle* NewPhysicsManager::addRigidBody(const std::string& shapeName) {
    if (!world_) return nullptr;
    auto found = namedShapes_.find(shapeName);
    if (found == namedShapes_.end()) return nullptr;
    if (!roomFor(1, refused_.bodies)) return nullptr;
    auto* handle = new RigidBodyHandle;
    handle->motionState = new btDefaultMotionState(btTransform::getIdentity());
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, handle->motionState, found->second,
                                                  btVector3(0.0f, 0.0f, 0.0f));
    handle->body = new btRigidBody(info);
    handle->body->setContactProcessingThreshold(1e18f);
    handle->body->setRestitution(restitution);
    handle->body->setFriction(friction);
    world_->addRigidBody(handle->body);
    handle->body->setUserPointer(handle);
    handles_.insert(handle);
    return handle;
}

void NewPhysicsManager::removeRigidBody(RigidBodyHandle** handle) {
    if (!handle || !*handle) return;
    RigidBodyHandle* removed = *handle;
    if (handles_.erase(removed) == 0) {
        LOG_MESSAGE("A body handle this physics manager did not make was not removed");
        return;
    }
    // Null when destroyAll has deleted the body already.
    if (removed->body) {
        world_->removeRigidBody(removed->body);
        delete removed->body;
        delete removed->motionState;
    }
    delete removed;
    *handle = nullptr;
}

NewPhysicsRagDoll* NewPhysicsManager::createRagDoll(Skeleton* skeleton) {
    if (!world_ || !skeleton) {
        LOG_MESSAGE("No rag doll made: it needs a physics world and a skeleton");
        return nullptr;
    }
    if (const char* fault = NewPhysicsRagDoll::poseFault(*skeleton, worldExtent)) {
        LOG_MESSAGE("No rag doll made: %s", fault);
        return nullptr;
    }
    // A body per bone.
    if (!roomFor(static_cast<int>(skeleton->boneMatrices.size()), refused_.ragDolls)) return nullptr;
    auto* ragDoll = new NewPhysicsRagDoll(world_, skeleton, ragDollValue_);
    // The contacts would push such a body out through whichever face of the other is nearest,
    // below the ground or into the middle of another doll, and dolls made in one place never rest.
    if (ragDoll->startsInside()) {
        LOG_MESSAGE("No rag doll made: a body of it would start inside the ground, a body or another rag doll");
        delete ragDoll;
        return nullptr;
    }
    ragDolls_.push_back(ragDoll);
    return ragDoll;
}

void NewPhysicsManager::destroyRagDoll(NewPhysicsRagDoll* ragDoll) {
    auto found = std::find(ragDolls_.begin(), ragDolls_.end(), ragDoll);
    if (found == ragDolls_.end()) return;
    ragDolls_.erase(found);
    delete ragDoll;
}

void NewPhysicsManager::rayTest(const float from[3], const float ray[3], float hit[3]) {
    if (!world_) return;
    if (!allFinite(from, 3) || !allFinite(ray, 3)) {
        LOG_MESSAGE("A ray test from or along numbers that are not finite was refused");
        return;
    }
    const btVector3 start(from[0], from[1], from[2]);
    const btVector3 along(ray[0], ray[1], ray[2]);
    // The broadphase walks a ray in its quantised box: a start outside it, or a ray far longer
    // than it, misses everything.
    if (!withinWorld(start) || !(along.length() <= longestRay)) {
        LOG_MESSAGE("A ray test from outside the physics world, or longer than %g, was refused",
                    static_cast<double>(longestRay));
        return;
    }
    const btVector3 end = start + along;
    btCollisionWorld::ClosestRayResultCallback callback(start, end);
    world_->rayTest(start, end, callback);
    if (!callback.hasHit()) return;
    for (int i = 0; i < 3; ++i) hit[i] = callback.m_hitPointWorld[i];
    const btRigidBody* body = btRigidBody::upcast(callback.m_collisionObject);
    if (!body) return;
    auto* handle = static_cast<RigidBodyHandle*>(body->getUserPointer());
    if (handle && handles_.count(handle) && handle->owner) handle->owner->onRayHit(hit);
}

void NewPhysicsManager::createCompoundShape(const std::string& name,
                                            const std::vector<std::vector<gfx::Vector3>>& pointLists) {
    for (const std::vector<gfx::Vector3>& points : pointLists) {
        for (const gfx::Vector3& point : points) {
            // Hull points near the float's limit overflow in the hull's box, which then comes out
            // inside out.
            if (!finite(point) || !withinWorld(toBullet(point))) {
                LOG_MESSAGE("The compound shape %s was not made: a point of it is not finite, or lies further than "
                            "%g from its origin along an axis",
                            name.c_str(), static_cast<double>(worldExtent));
                return;
            }
        }
    }
    namedShapes_.erase(name);
    auto* compound = new btCompoundShape(false);
    for (const std::vector<gfx::Vector3>& points : pointLists) {
        if (points.empty()) {
            LOG_MESSAGE("An empty point list in the compound shape %s was left out", name.c_str());
            continue;
        }
        btAlignedObjectArray<btVector3> copied;
        copied.reserve(static_cast<int>(points.size()));
        for (const gfx::Vector3& point : points) copied.push_back(toBullet(point));
        auto* hull = new btConvexHullShape(&copied[0][0], copied.size(), sizeof(btVector3));
        hull->setMargin(hullMargin);
        shapes_.push_back(hull);
        compound->addChildShape(btTransform::getIdentity(), hull);
    }
    shapes_.push_back(compound);
    namedShapes_[name] = compound;
}

void NewPhysicsManager::getShapeBounds(float out[6], const std::string& name) {
    std::fill(out, out + 6, 0.0f);
    auto found = namedShapes_.find(name);
    if (found == namedShapes_.end()) return;
    btVector3 minimum, maximum;
    found->second->getAabb(btTransform::getIdentity(), minimum, maximum);
    for (int i = 0; i < 3; ++i) {
        out[i] = minimum[i];
        out[3 + i] = maximum[i];
    }
}

btRigidBody* NewPhysicsManager::launchBox(int mouseX, int mouseY, const CameraFrame& camera, int screenWidth,
                                          int screenHeight) {
    if (!world_) return nullptr;
    if (screenWidth <= 0 || screenHeight <= 0) {
        LOG_MESSAGE("No box launched on a screen of %d by %d", screenWidth, screenHeight);
        return nullptr;
    }
    const btVector3 target = pickingTarget(mouseX, mouseY, camera, screenWidth, screenHeight);
    const btVector3 position = toBullet(camera.position);
    btVector3 direction = target - position;
    // Checked on what the frame gives as well: numbers near the float's limit overflow on the way.
    if (!finiteFrame(camera) || !finite(direction)) {
        LOG_MESSAGE("No box launched from a camera whose frame holds numbers that are not finite");
        return nullptr;
    }
    if (!direction.fuzzyZero()) direction.normalize();
    if (!roomFor(1, refused_.launchedBoxes)) return nullptr;
    btTransform start;
    start.setIdentity();
    start.setOrigin(position);
    if (!launchShape_) launchShape_ = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
    btRigidBody* body = addDynamicBody(*world_, 1.0f, start, launchShape_);
    body->setLinearFactor(btVector3(1.0f, 1.0f, 1.0f));
    body->setFriction(friction);
    body->setRestitution(restitution);
    body->getWorldTransform().setOrigin(position);
    body->getWorldTransform().setRotation(btQuaternion::getIdentity());
    body->setLinearVelocity(direction * launchSpeed);
    body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body->setCcdMotionThreshold(1.0f);
    body->setCcdSweptSphereRadius(0.2f);
    return body;
}

void NewPhysicsManager::getBodyWorldMatrix(const btRigidBody* body, gfx::Matrix& out) {
    if (!body || !body->getMotionState()) return;
    btTransform transform;
    body->getMotionState()->getWorldTransform(transform);
    ::matrixFromPhysicsTransform(out, transform);
}

void NewPhysicsManager::matrixFromPhysicsTransform(gfx::Matrix& out, const btTransform& transform) {
    ::matrixFromPhysicsTransform(out, transform);
}

void NewPhysicsManager::physicsTransformFromMatrix(btTransform& out, const gfx::Matrix& matrix) {
    ::physicsTransformFromMatrix(out, matrix);
}

std::vector<std::string> NewPhysicsManager::shapeNames() const {
    std::vector<std::string> names;
    names.reserve(namedShapes_.size());
    for (const auto& [name, shape] : namedShapes_) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}
