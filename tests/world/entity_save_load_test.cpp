// Entities' saved parameters: the element an orbit camera writes, and reading it back.
#include <tinyxml2.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "entity_test_world.h"
#include "world/model_viewer_camera_entity.h"

namespace {

// Counts the binds a load runs.
struct CountingCamera : ModelViewerCameraEntity {
    // The default name matches the element name that `saveXml` writes, so a load finds its data;
    // the test at 109 passes a different name to show the mismatch.
    explicit CountingCamera(EntityContext* owner, std::string name = "model_viewer_camera")
        : ModelViewerCameraEntity(owner, std::move(name)) {}
    // Counts each call and then forwards to the base, so binding still happens and the count is of
    // real binds.
    void bindParameters() override {
        ++binds;
        ModelViewerCameraEntity::bindParameters();
    }
    int binds = 0;
};

using EntitySaveLoadTest = EntityWorldTest;

// The sentinel default makes a missing or unreadable attribute fail the comparison, instead of
// passing as 0 against expected zeros such as `targetPosition`'s.
float floatAttribute(const tinyxml2::XMLElement* element, const char* name) {
    return element->FloatAttribute(name, -12345.0f);
}

TEST_F(EntitySaveLoadTest, AnOrbitCameraSavesItsFourParametersInOneDataGroup) {
    ModelViewerCameraEntity camera(&context_, "model_viewer_camera");
    camera.addParameters();
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("entities");
    document.InsertEndChild(root);

    // `saveXml` appends the camera's element under the given parent and returns it, which is why
    // it must be the root's last child.
    tinyxml2::XMLNode* saved = camera.saveXml(root);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved, root->LastChild());
    const tinyxml2::XMLElement* element = saved->ToElement();
    EXPECT_STREQ(element->Name(), "model_viewer_camera");
    const tinyxml2::XMLElement* group = element->FirstChildElement();
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->Name(), "ParameterDataGroup");
    EXPECT_EQ(group->NextSiblingElement(), nullptr) << "one data group";

    struct Expected {
        const char* element;
        const char* name;
        std::vector<std::pair<const char*, float>> values;
    };
    // The loop walks the group's children in sibling order, so this array fixes both their order
    // and their count.
    const Expected expected[] = {
        {"Vector2Parameter", "topLeftLimit", {{"x", 1000.0f}, {"y", 1000.0f}}},
        {"Vector2Parameter", "bottomRightLimit", {{"x", -1000.0f}, {"y", -1000.0f}}},
        {"Vector3Parameter", "targetPosition", {{"x", 0.0f}, {"y", 0.0f}, {"z", 0.0f}}},
        {"BoolParameter", "isActive", {{"value", 0.0f}}},
    };
    const tinyxml2::XMLElement* child = group->FirstChildElement();
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_NE(child, nullptr);
        EXPECT_STREQ(child->Name(), e.element);
        EXPECT_STREQ(child->Attribute("name"), e.name);
        // Each value is compared exactly as a float, and `isActive`'s `value` attribute is
        // expected to read as 0.
        for (const auto& [attribute, value] : e.values) EXPECT_EQ(floatAttribute(child, attribute), value) << attribute;
        child = child->NextSiblingElement();
    }
    EXPECT_EQ(child, nullptr) << "nothing after isActive";
}

TEST_F(EntitySaveLoadTest, LoadingRestoresTheParametersAndBindsOnce) {
    ModelViewerCameraEntity saved(&context_, "model_viewer_camera");
    saved.addParameters();
    SimpleParameterGroup* savedGroup = saved.saveGroup();
    // Every value here differs from the defaults checked in the first test, so a restore can't
    // pass by the loaded camera keeping its defaults.
    savedGroup->setVector2("topLeftLimit", {12.5f, 40.0f});
    savedGroup->setVector2("bottomRightLimit", {-3.0f, -7.25f});
    savedGroup->setVector3("targetPosition", {4.0f, 5.0f, 6.0f});
    savedGroup->setBool("isActive", true);
    tinyxml2::XMLDocument document;
    // Saving straight under the document makes the camera's element the root that `loadXml` then
    // reads.
    const tinyxml2::XMLElement* element = saved.saveXml(&document)->ToElement();

    // `addParameters` is not called here, so all four parameters counted below come from the XML.
    CountingCamera loaded(&context_);
    loaded.loadXml(element);
    EXPECT_EQ(loaded.binds, 1);
    SimpleParameterGroup* group = loaded.saveGroup();
    ASSERT_EQ(group->parameters().size(), 4u);
    EXPECT_EQ(static_cast<Vector2Parameter*>(group->getParameter("topLeftLimit"))->getValue(), (Vector2Value{12.5f, 40.0f}));
    EXPECT_EQ(static_cast<Vector2Parameter*>(group->getParameter("bottomRightLimit"))->getValue(),
              (Vector2Value{-3.0f, -7.25f}));
    EXPECT_EQ(static_cast<Vector3Parameter*>(group->getParameter("targetPosition"))->getValue(),
              (Vector3Value{4.0f, 5.0f, 6.0f}));
    EXPECT_TRUE(static_cast<BoolParameter*>(group->getParameter("isActive"))->getValue());

    // The bind took effect: the loaded camera is the active one and orbits the loaded target.
    EXPECT_EQ(renderInterface_.activeCamera(), &loaded);
    // A zero time step still recomputes the orbit from the bound target.
    loaded.update(0.0f);
    expectVectorNear(*loaded.getTarget(), {4.0f, 5.0f, 6.0f});
    // The camera is expected 30 along z from the target, so its z is 6 + 30 = 36 while x and y
    // match the target.
    expectVectorNear(loaded.getPosition(), {4.0f, 5.0f, 36.0f});
}

TEST_F(EntitySaveLoadTest, AnElementOfAnotherNameLoadsNothingButStillBinds) {
    ModelViewerCameraEntity other(&context_, "model_viewer_camera");
    other.addParameters();
    other.saveGroup()->setBool("isActive", true);
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* element = other.saveXml(&document)->ToElement();

    // The element is named `model_viewer_camera` but this camera is `another_camera`, so no data
    // group is read, yet `bindParameters` still runs once.
    CountingCamera loaded(&context_, "another_camera");
    loaded.loadXml(element);
    EXPECT_EQ(loaded.binds, 1);
    EXPECT_TRUE(loaded.saveGroup()->parameters().empty());
    EXPECT_EQ(renderInterface_.activeCamera(), nullptr) << "no isActive, so not active";
    // The position is recorded before the update so the test can show it unchanged, since nothing
    // was bound to orbit around.
    const gfx::Vector3 before = loaded.getPosition();
    loaded.update(0.0f);
    EXPECT_EQ(loaded.getPosition(), before) << "no target bound, so no orbit";
}

TEST_F(EntitySaveLoadTest, AParameterOfTheRightNameButAnotherKindIsNotBound) {
    tinyxml2::XMLDocument document;
    // The names are right but the kinds are wrong: a float where a Vector3 is bound and an int
    // where a bool is.
    document.Parse("<model_viewer_camera><ParameterDataGroup>"
                   "<FloatParameter name='targetPosition' value='3'/><IntParameter name='isActive' value='1'/>"
                   "</ParameterDataGroup></model_viewer_camera>");
    ASSERT_FALSE(document.Error());
    CountingCamera loaded(&context_);
    loaded.loadXml(document.RootElement());
    // Both mismatched entries are kept in the group, yet neither reaches the camera, as the checks
    // below show.
    EXPECT_EQ(loaded.saveGroup()->parameters().size(), 2u);
    EXPECT_EQ(renderInterface_.activeCamera(), nullptr);
    const gfx::Vector3 before = loaded.getPosition();
    loaded.update(0.0f);
    EXPECT_EQ(loaded.getPosition(), before);
}

// A target that is no number is refused as the file is read, so the orbit camera's view stays
// a view.
TEST_F(EntitySaveLoadTest, ATargetThatIsNoNumberNeverReachesTheView) {
    // `1e39` is larger than the largest float (about 3.4e38), so it overflows just as `inf` does.
    for (const char* text : {"nan", "inf", "1e39"}) {
        SCOPED_TRACE(text);
        const std::string file = std::string("<model_viewer_camera><ParameterDataGroup>"
                                             "<Vector3Parameter name='targetPosition' x='") +
                                 text + "' y='" + text + "' z='4'/></ParameterDataGroup></model_viewer_camera>";
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(file.c_str()), tinyxml2::XML_SUCCESS);
        ModelViewerCameraEntity camera(&context_, "model_viewer_camera");
        camera.addParameters();
        camera.loadXml(document.RootElement());
        // Nonzero orbit angles make every view-matrix entry depend on the target's coordinates, so
        // a refused value that slipped through would show up.
        camera.setOrbitAngles(0.3f, 0.6f);
        camera.update(0.0f);
        // All 16 entries are checked, so a single non-finite value in any of them fails the test.
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                EXPECT_TRUE(std::isfinite(camera.getViewMatrix().m[row][column])) << row << ", " << column;
            }
        }
        // Only x and y carry the bad text, so z = 4 shows the rest of the vector is still read.
        EXPECT_EQ(camera.getTarget()->z, 4.0f) << "what is a number is read";
    }
}

} // namespace
