// World entities: their render object follows the world matrix, their body follows the physics
// world, and both are given back once.
#include <memory>

#include "entity_test_world.h"
#include "platform/gfx/math_matrix.h"
#include "world/base_projectile_entity.h"
#include "world/basic_cube_entity.h"
#include "world/rigid_body_handle.h"

namespace {

using WorldEntityTest = EntityWorldTest;

// A pose with both a rotation and a translation, so any step that drops or reorders either part
// makes the comparisons below fail.
const gfx::Matrix placed = gfx::rotationYMatrix(0.7f) * gfx::translationMatrix(5, 6, 7);

// A cube built before "BasicCube" is registered has no render object, but its world matrix is
// still stored and handed to the object it gets later.
TEST_F(WorldEntityTest, ACubeOfAnUnknownTypeKeepsItsMatrixForALaterObject) {
    BasicCubeEntity cube(&context_, "basic_cube");
    EXPECT_EQ(cube.renderObject(), nullptr) << "\"BasicCube\" is not registered yet";
    EXPECT_TRUE(renderInterface_.objectsToAdd().empty());
    cube.setWorldMatrix(placed);
    // An update with no render object and no pose change must leave the stored matrix as it was.
    cube.update(0.0f);
    EXPECT_EQ(cube.worldMatrix(), placed);

    registerCubeType();
    cube.setRenderObject("BasicCube");
    ASSERT_NE(cube.renderObject(), nullptr);
    // A cube's object has no initial transform, so it is drawn at exactly the world matrix it was
    // given.
    EXPECT_FALSE(cube.renderObject()->hasInitialTransform());
    EXPECT_EQ(matrixOf(cube.renderObject()), placed);
    // Exactly one object is queued for adding: the late object, and nothing from the earlier
    // failed attempt.
    EXPECT_EQ(renderInterface_.objectsToAdd().size(), 1u);
    cube.releaseWorldObjects();
}

TEST_F(WorldEntityTest, ACubeDrawsAtItsWorldMatrixAndReplacesItsObject) {
    registerCubeType();
    BasicCubeEntity cube(&context_, "basic_cube");
    ASSERT_NE(cube.renderObject(), nullptr);
    EXPECT_EQ(cube.renderObject()->typeName(), "BasicCube");
    // Before any matrix is set, a new cube's object sits at the identity.
    EXPECT_EQ(matrixOf(cube.renderObject()), gfx::Matrix());
    cube.setWorldMatrix(placed);
    EXPECT_EQ(matrixOf(cube.renderObject()), placed);

    RenderInterface::RenderableObject* first = cube.renderObject();
    // Setting the object again builds a fresh one and copies the current world matrix onto it.
    cube.setRenderObject("BasicCube");
    EXPECT_NE(cube.renderObject(), first);
    EXPECT_EQ(matrixOf(cube.renderObject()), placed);
    EXPECT_EQ(renderInterface_.objectsToAdd().size(), 1u) << "the first object was given back";
    cube.releaseWorldObjects();
}

// A projectile's object carries an initial quarter scale, so it is drawn at scale times world
// matrix, while worldMatrix() itself stays unscaled.
TEST_F(WorldEntityTest, AProjectileDrawsAtAQuarterOfItsSizeTimesItsWorldMatrix) {
    registerCubeType();
    BaseProjectileEntity projectile(&context_, "base_projectile");
    ASSERT_NE(projectile.renderObject(), nullptr);
    EXPECT_TRUE(projectile.renderObject()->hasInitialTransform());
    const gfx::Matrix quarter = gfx::scalingMatrix(0.25f, 0.25f, 0.25f);
    // The near comparison allows for float rounding in the matrix products.
    expectMatrixNear(matrixOf(projectile.renderObject()), quarter);
    projectile.setWorldMatrix(placed);
    expectMatrixNear(matrixOf(projectile.renderObject()), quarter * placed);
    EXPECT_EQ(projectile.worldMatrix(), placed);
    projectile.releaseWorldObjects();
}

// After an update, the entity's world matrix is whatever pose its body's motion state holds,
// replacing any matrix set by hand.
TEST_F(WorldEntityTest, AnUpdateTakesThePoseOfTheBody) {
    registerCubeType();
    BasicCubeEntity cube(&context_, "basic_cube");
    BaseProjectileEntity projectile(&context_, "base_projectile");
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(btVector3(1.0f, 2.0f, 3.0f));
    // Origin (1, 2, 3) and 0.5 radians about Y are expected back as rotationYMatrix(0.5) *
    // translationMatrix(1, 2, 3).
    pose.setRotation(btQuaternion(btVector3(0, 1, 0), 0.5f));
    // Both entity kinds go through the base-class pointer, so the same checks cover each override
    // of update.
    for (BaseWorldEntity* entity : {static_cast<BaseWorldEntity*>(&cube), static_cast<BaseWorldEntity*>(&projectile)}) {
        SCOPED_TRACE(entity->getName());
        entity->setWorldMatrix(placed);
        entity->bodyHandle()->motionState->setWorldTransform(pose);
        entity->update(0.0f);
        const gfx::Matrix expected = gfx::rotationYMatrix(0.5f) * gfx::translationMatrix(1, 2, 3);
        expectMatrixNear(entity->worldMatrix(), expected);
        const gfx::Matrix initial = entity == &projectile ? gfx::scalingMatrix(0.25f, 0.25f, 0.25f) : gfx::Matrix();
        expectMatrixNear(matrixOf(entity->renderObject()), initial * expected);
    }
    // Taking the pose from the body sets the projectile's flag, but the cube's flag stays unset.
    EXPECT_TRUE(projectile.flag()) << "a projectile that follows its body is marked";
    EXPECT_FALSE(cube.flag());
    cube.releaseWorldObjects();
    projectile.releaseWorldObjects();
}

// Releasing removes exactly one body from the physics world and queues the object for deletion,
// and a second release changes neither count.
TEST_F(WorldEntityTest, ReleasingTwiceGivesBackBodyAndObjectOnce) {
    registerCubeType();
    BasicCubeEntity cube(&context_, "basic_cube");
    BaseProjectileEntity projectile(&context_, "base_projectile");
    EXPECT_EQ(bodiesInWorld(), 2);
    for (BaseWorldEntity* entity : {static_cast<BaseWorldEntity*>(&cube), static_cast<BaseWorldEntity*>(&projectile)}) {
        SCOPED_TRACE(entity->getName());
        const int bodies = bodiesInWorld();
        entity->releaseWorldObjects();
        EXPECT_EQ(entity->bodyHandle(), nullptr);
        EXPECT_EQ(entity->renderObject(), nullptr);
        EXPECT_EQ(bodiesInWorld(), bodies - 1);
        const std::size_t deletions = renderInterface_.objectsToDelete().size();
        entity->releaseWorldObjects();
        EXPECT_EQ(bodiesInWorld(), bodies - 1);
        EXPECT_EQ(renderInterface_.objectsToDelete().size(), deletions);
        entity->update(0.0f); // nothing left to follow
    }
    // Objects released before they were ever added leave the add queue empty.
    EXPECT_TRUE(renderInterface_.objectsToAdd().empty());
}

// Attaching a new body first takes the old one out of the world, so at most one body per entity is
// ever in it.
TEST_F(WorldEntityTest, AttachingASecondBodyTakesTheFirstOutOfTheWorld) {
    BasicCubeEntity cube(&context_, "basic_cube");
    ASSERT_NE(cube.bodyHandle(), nullptr);
    EXPECT_EQ(cube.bodyHandle()->body->getCollisionShape()->getShapeType(), BOX_SHAPE_PROXYTYPE);
    cube.attachPhysicsBody("Sphere");
    ASSERT_NE(cube.bodyHandle(), nullptr);
    // By its shape, not its address: the new body may be made where the freed one was.
    EXPECT_EQ(cube.bodyHandle()->body->getCollisionShape()->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
    EXPECT_EQ(bodiesInWorld(), 1);
    EXPECT_EQ(physics_.getDynamicsWorld()->getCollisionObjectArray().findLinearSearch(
                  const_cast<btRigidBody*>(cube.bodyHandle()->body)),
              1);
    // An unknown shape leaves the entity without a body, and the old one goes too.
    cube.attachPhysicsBody("Capsule");
    // A shape name with no known shape gives a null handle and still removes the previous body.
    EXPECT_EQ(cube.bodyHandle(), nullptr);
    EXPECT_EQ(bodiesInWorld(), 0);
    cube.releaseWorldObjects();
}

// setLaunch with direction (0, 0.6, 0.8) and strength 5 gives the force direction times strength,
// (0, 3, 4), applied when activated.
TEST_F(WorldEntityTest, APushIsAForceOnTheStaticBodyThatLeavesItInPlace) {
    BaseProjectileEntity projectile(&context_, "base_projectile");
    projectile.setLaunch({0.0f, 0.6f, 0.8f}, 5.0f);
    projectile.activate();
    const btVector3 force = projectile.bodyHandle()->body->getTotalForce();
    EXPECT_FLOAT_EQ(force.x(), 0.0f);
    EXPECT_FLOAT_EQ(force.y(), 3.0f);
    EXPECT_FLOAT_EQ(force.z(), 4.0f);
    // Thirty steps of 1/60 s give half a second of simulation for the massless body not to move.
    for (int i = 0; i < 30; ++i) physics_.step(1.0f / 60.0f);
    const btVector3 origin = projectile.bodyHandle()->body->getWorldTransform().getOrigin();
    EXPECT_EQ(origin, btVector3(0, 0, 0)) << "bodies made for entities have no mass";
    projectile.releaseWorldObjects();
}

// With no physics manager, or a manager that knows no shapes, a projectile still gets its render
// object but no body, so push, update and flag do nothing.
TEST_F(WorldEntityTest, AProjectileWithoutABodyIsNeitherPushedNorStepped) {
    registerCubeType();
    EntityContext noPhysics{&renderInterface_, nullptr, renderInterface_.parameterManager()};
    physics_.destroyAll();
    NewPhysicsManager noShapes(nullptr);
    ASSERT_TRUE(noShapes.init());
    noShapes.clearShapes();
    EntityContext unknownShape{&renderInterface_, &noShapes, renderInterface_.parameterManager()};
    for (EntityContext* context : {&noPhysics, &unknownShape}) {
        BaseProjectileEntity projectile(context, "base_projectile");
        ASSERT_EQ(projectile.bodyHandle(), nullptr);
        ASSERT_NE(projectile.renderObject(), nullptr);
        projectile.setWorldMatrix(placed);
        projectile.setLaunch({1.0f, 0.0f, 0.0f}, 10.0f);
        projectile.activate();
        projectile.update(0.0f);
        EXPECT_FALSE(projectile.flag());
        EXPECT_EQ(projectile.worldMatrix(), placed);
        projectile.releaseWorldObjects();
        EXPECT_EQ(projectile.renderObject(), nullptr);
    }
    // The local manager is torn down before it goes out of scope.
    noShapes.destroyAll();
    ASSERT_TRUE(physics_.init()); // for the fixture's teardown
}

// Tearing down the world leaves the handle in place with a null body, and every later call on the
// entity must handle that null body.
TEST_F(WorldEntityTest, EntitiesOutliveATornDownWorldSafely) {
    registerCubeType();
    BaseProjectileEntity projectile(&context_, "base_projectile");
    projectile.setWorldMatrix(placed);
    physics_.destroyAll();
    ASSERT_NE(projectile.bodyHandle(), nullptr);
    EXPECT_EQ(projectile.bodyHandle()->body, nullptr);
    projectile.setLaunch({1.0f, 0.0f, 0.0f}, 10.0f);
    projectile.activate();
    projectile.update(0.0f);
    EXPECT_EQ(projectile.worldMatrix(), placed) << "no pose to take";
    projectile.releaseWorldObjects();
    // Release clears the handle even when its body is already gone.
    EXPECT_EQ(projectile.bodyHandle(), nullptr);
    ASSERT_TRUE(physics_.init());
}

} // namespace
