#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tinyxml2.h>
#include <vector>

#include "app/parameter_description.h"
#include "app/simple_parameter_group.h"

namespace {

// A "ParameterDataGroup" element of count float parameters "p0", "p1", ... valued by their number.
std::string manyParameters(int count) {
    std::string text = "<ParameterDataGroup>";
    for (int i = 0; i < count; ++i) {
        text += "<FloatParameter name='p" + std::to_string(i) + "' value='" + std::to_string(i) + "'/>";
    }
    return text + "</ParameterDataGroup>";
}

TEST(ParameterLookup, LoadingManyParametersComparesAFewNamesEach) {
    constexpr int count = 4000;
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(manyParameters(count).c_str()), tinyxml2::XML_SUCCESS);

    SimpleParameterGroup group("entitySaveData", nullptr, true);
    group.loadXml(document.RootElement());
    ASSERT_EQ(group.parameters().size(), static_cast<std::size_t>(count));
    // Each parameter read looks its name up once; a walk of the group would compare about
    // count * count / 2 names.
    EXPECT_LE(group.namesCompared(), 3u * count);

    // Loading the same element again finds every parameter (and sets it) at the same cost.
    const std::size_t afterFirstLoad = group.namesCompared();
    group.loadXml(document.RootElement());
    EXPECT_EQ(group.parameters().size(), static_cast<std::size_t>(count));
    EXPECT_LE(group.namesCompared() - afterFirstLoad, 3u * count);
    for (int i : {0, 1, count / 2, count - 1}) {
        SCOPED_TRACE(i);
        const BaseParameter* parameter = group.getParameter("p" + std::to_string(i));
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(static_cast<const FloatParameter*>(parameter)->value, static_cast<float>(i));
    }
}

TEST(ParameterLookup, ChildrenWithoutAttributesAmongManyAreReadInTurn) {
    // A load reads ahead of the child it files; children that carry no attribute (list kinds,
    // elements of no kind) sit among the rest at every distance from it.
    std::string text = "<ParameterDataGroup>";
    for (int i = 0; i < 60; ++i) {
        if (i % 7 == 3) text += "<PointPathParameter/>";
        else if (i % 5 == 4) text += "<Comment/>";
        else text += "<FloatParameter name='p" + std::to_string(i) + "' value='" + std::to_string(i) + "'/>";
    }
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse((text + "</ParameterDataGroup>").c_str()), tinyxml2::XML_SUCCESS);

    SimpleParameterGroup group("entitySaveData", nullptr, true);
    group.loadXml(document.RootElement());
    // The floats in the file's order, the unnamed list where the first list kind stood, and no
    // parameter for the elements of no kind.
    std::vector<std::string> names;
    for (const BaseParameter* parameter : group.parameters()) names.push_back(parameter->getName());
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        if (i == 3) expected.push_back("");
        if (i % 7 != 3 && i % 5 != 4) expected.push_back("p" + std::to_string(i));
    }
    EXPECT_EQ(names, expected);
    const BaseParameter* last = group.getParameter("p58");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(static_cast<const FloatParameter*>(last)->value, 58.0f);
    const BaseParameter* list = group.getParameter("");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind(), ParameterKind::PointPath);
}

// One step on the update group of a pair, and what a lookup of the name answers afterwards on
// both sides: the value of the first parameter of that name, or absent (-1).
enum class Step { Add, Remove, Look };
struct LookupRow {
    Step step;
    const char* name;
    int added;
    int found;
};

void expectFound(const SimpleParameterGroup& group, const char* name, int value) {
    const BaseParameter* parameter = group.getParameter(name);
    if (value < 0) {
        EXPECT_EQ(parameter, nullptr);
        EXPECT_FALSE(group.hasParameter(name));
        return;
    }
    ASSERT_NE(parameter, nullptr);
    EXPECT_TRUE(group.hasParameter(name));
    EXPECT_EQ(parameter->getName(), name);
    EXPECT_EQ(static_cast<const IntParameter*>(parameter)->value, value);
}

// Small groups, groups of many parameters (looked up another way) and one that crosses between the
// two while holding a name three times answer alike.
class ParameterLookupSteps : public ::testing::TestWithParam<int> {};

TEST_P(ParameterLookupSteps, FindTheFirstParameterOfANameAfterAddsAndRemoves) {
    ParameterDescriptionRegistry registry;
    ASSERT_TRUE(registerParameterDescription(registry, new ParameterDescription("ui_rect", nullptr, true)));
    ParameterManager manager{&registry, nullptr};
    ParameterManager::ParameterGroupPair& pair = *manager.createGroupPair("ui_rect");
    SimpleParameterGroup& group = *pair.updateGroup();
    SimpleParameterGroup& twin = *pair.renderGroup();

    const int filler = GetParam();
    for (int i = 0; i < filler; ++i) group.addInt("p" + std::to_string(i), 1000 + i);
    const bool fillerHasP1 = filler > 1;

    const LookupRow rows[] = {
        {Step::Add, "dup", 1, 1},
        {Step::Add, "dup", 2, 1},
        {Step::Add, "dup", 3, 1},
        {Step::Remove, "dup", 0, 2},
        {Step::Remove, "dup", 0, 3},
        {Step::Add, "dup", 4, 3},
        {Step::Remove, "dup", 0, 4},
        {Step::Remove, "dup", 0, -1},
        {Step::Remove, "dup", 0, -1},
        {Step::Add, "dup", 5, 5},
        {Step::Add, "p1", 7, fillerHasP1 ? 1001 : 7},
        {Step::Remove, "p1", 0, fillerHasP1 ? 7 : -1},
        {Step::Look, "p", 0, -1},
        {Step::Look, "", 0, -1},
        {Step::Add, "", 8, 8},
        {Step::Look, "dup ", 0, -1},
        {Step::Look, "Dup", 0, -1},
    };
    for (const LookupRow& row : rows) {
        SCOPED_TRACE(std::string(row.step == Step::Add ? "add " : row.step == Step::Remove ? "remove " : "look ") +
                     "'" + row.name + "'");
        if (row.step == Step::Add) {
            group.addInt(row.name, row.added);
        } else if (row.step == Step::Remove) {
            group.removeParameter(row.name);
        }
        expectFound(group, row.name, row.found);
        expectFound(twin, row.name, row.found);
    }

    // The filler is still found, and both groups keep the order of adding.
    for (int i = 2; i < filler; ++i) expectFound(group, ("p" + std::to_string(i)).c_str(), 1000 + i);
    std::vector<std::string> expected;
    for (int i = 0; i < filler; ++i) {
        if (i != 1) expected.push_back("p" + std::to_string(i));
    }
    expected.push_back("dup");
    if (fillerHasP1) expected.push_back("p1");
    expected.push_back("");
    for (const SimpleParameterGroup* side : {&group, &twin}) {
        std::vector<std::string> names;
        for (const BaseParameter* parameter : side->parameters()) names.push_back(parameter->getName());
        EXPECT_EQ(names, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(GroupSizes, ParameterLookupSteps, ::testing::Values(0, 5, 13, 200));

// What the group must answer, kept as a plain list in the order added.
struct ModelParameter {
    std::string name;
    int value;
};

void expectMatchesModel(const SimpleParameterGroup& group, const std::vector<ModelParameter>& model, int names) {
    ASSERT_EQ(group.parameters().size(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(group.parameters()[i]->getName(), model[i].name) << "at " << i;
    }
    for (int n = 0; n < names; ++n) {
        const std::string name = "n" + std::to_string(n);
        const auto first = std::find_if(model.begin(), model.end(), [&](const ModelParameter& p) { return p.name == name; });
        expectFound(group, name.c_str(), first == model.end() ? -1 : first->value);
    }
}

// Removals scattered over a large group, where names share runs of the index, and names added
// again afterwards (into slots given back): every name still finds its first parameter.
TEST(ParameterLookup, ScatteredRemovalsInALargeGroupLeaveEveryOtherNameFound) {
    constexpr int names = 1500;
    SimpleParameterGroup group("entitySaveData", nullptr, true);
    std::vector<ModelParameter> model;
    const auto add = [&](int n, int value) {
        const std::string name = "n" + std::to_string(n);
        group.addInt(name, value);
        model.push_back({name, value});
    };
    for (int n = 0; n < names; ++n) add(n, n);
    // Every fifth name a second time, found only once the first has gone.
    for (int n = 0; n < names; n += 5) add(n, 100000 + n);
    expectMatchesModel(group, model, names);

    const auto remove = [&](int n) {
        const std::string name = "n" + std::to_string(n);
        group.removeParameter(name);
        const auto first = std::find_if(model.begin(), model.end(), [&](const ModelParameter& p) { return p.name == name; });
        if (first != model.end()) model.erase(first);
    };
    // A stride prime to the count visits the names in an order unrelated to the index's.
    for (int step = 0; step < names; ++step) {
        const int n = static_cast<int>((static_cast<long>(step) * 7919) % names);
        if (n % 3 != 0) remove(n);
        if (step % 500 == 499) expectMatchesModel(group, model, names);
    }
    for (int n = 1; n < names; n += 3) add(n, 200000 + n);
    expectMatchesModel(group, model, names);

    // All but the first name go: the first blocks empty but for it, the newest wholly.
    for (int n = names - 1; n > 0; --n) {
        remove(n);
        remove(n);
    }
    expectMatchesModel(group, model, names);
    for (int n = 1; n < 40; ++n) add(n, 300000 + n);
    expectMatchesModel(group, model, names);
}

} // namespace
