/*
 * Tests how SimpleParameterGroup writes its parameters into a "ParameterDataGroup" XML element and
 * reads them back through tinyxml2. The tests cover kind codes and element names, the text form of
 * each number, the refusal of non-finite floats, how float text rounds, list kinds that are read
 * but never written, repeated names, and large groups. Most tests build a group, call saveXml or
 * loadXml, and then inspect the element tree or look up parameters by name or by position. Loading
 * is expected to set a parameter that already has the same name and kind, and to add the rest in
 * file order. Faults are observed through LogCapture or through a swapped parameterfaults handler.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "app/parameter_faults.h"
#include "app/simple_parameter_group.h"
#include "app/xml_file.h"
#include "support/log_capture.h"

namespace {

// One row of the kind table: the numeric code the enum must hold, the element name both lookups
// must agree on, and whether saveXml emits that kind at all.
struct KindRow {
    ParameterKind kind;
    std::uint32_t code;
    const char* element;
    bool written;
};

TEST(ParameterKinds, CodesAndElementNames) {
    const KindRow rows[] = {
        {ParameterKind::Bool, 0, "BoolParameter", true},
        {ParameterKind::Float, 1, "FloatParameter", true},
        {ParameterKind::UnsignedInt, 2, "UnsignedIntParameter", true},
        {ParameterKind::Int, 3, "IntParameter", true},
        {ParameterKind::Vector4, 4, "Vector4Parameter", true},
        {ParameterKind::Vector3, 5, "Vector3Parameter", true},
        {ParameterKind::Vector2, 6, "Vector2Parameter", true},
        {ParameterKind::Matrix, 7, "MatrixParameter", true},
        {ParameterKind::String, 8, "StringParameter", true},
        {ParameterKind::PointPath, 9, "PointPathParameter", false},
        {ParameterKind::IntVecArray, 10, "IntVecArrayParameter", false},
        {ParameterKind::PointPathAndColour, 11, "PointPathAndColourParameter", false},
        {ParameterKind::MatrixVector, 12, "MatrixVectorParameter", false},
    };
    // Each row checks both directions, from kind to name and from name back to kind, so the two
    // lookups cannot drift apart.
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.element);
        EXPECT_EQ(static_cast<std::uint32_t>(row.kind), row.code);
        EXPECT_STREQ(parameterKindElementName(row.kind), row.element);
        ParameterKind back;
        // ASSERT rather than EXPECT, because comparing back afterwards would read an unset value
        // if the lookup failed.
        ASSERT_TRUE(parameterKindFromElementName(row.element, back));
        EXPECT_EQ(back, row.kind);
        // The four list kinds, codes 9 to 12, are the only ones expected to report false here.
        EXPECT_EQ(parameterKindIsWritten(row.kind), row.written);
    }
    // Near misses: names of a kind's length, a kind's name cut short or run on, and nothing.
    for (const char* other : {"boolParameter", "Vector5Parameter", "FloatParameteR", "Float", "FloatParameterX",
                              "IntParameter ", ""}) {
        // Never read; only the boolean result of the lookup matters for a near miss.
        ParameterKind unused;
        EXPECT_FALSE(parameterKindFromElementName(other, unused)) << other;
    }

    // Each class reports the kind its code names.
    SimpleParameterGroup group("kinds", nullptr, true);
    // The add methods return the new parameter, so kind() is checked on the object the group
    // actually stores.
    EXPECT_EQ(group.addBool("a", true)->kind(), ParameterKind::Bool);
    EXPECT_EQ(group.addUnsignedInt("b", 1)->kind(), ParameterKind::UnsignedInt);
    EXPECT_EQ(group.addInt("c", 1)->kind(), ParameterKind::Int);
    EXPECT_EQ(group.addMatrix("d", {})->kind(), ParameterKind::Matrix);
    EXPECT_EQ(group.addVector4("e", {})->kind(), ParameterKind::Vector4);
    EXPECT_EQ(group.addMatrixVector("f", {})->kind(), ParameterKind::MatrixVector);
}

// The "ParameterDataGroup" element a group writes.
const tinyxml2::XMLElement* written(tinyxml2::XMLDocument& document, const SimpleParameterGroup& group) {
    // The document is written from scratch; the group element is expected to be its first child of
    // that name.
    group.saveXml(&document);
    const tinyxml2::XMLElement* element = document.FirstChildElement("ParameterDataGroup");
    EXPECT_NE(element, nullptr);
    // The group element carries no attributes, so the group's own type string is not saved.
    EXPECT_EQ(element->FirstAttribute(), nullptr);
    return element;
}

TEST(ParameterXml, NumbersAreWrittenAsTheFileExpects) {
    SimpleParameterGroup group("entitySaveData", nullptr, true);
    // 4294967295 is the largest 32-bit unsigned value; the file is expected to hold it in signed
    // form as "-1".
    group.addUnsignedInt("all", 4294967295u);
    group.addBool("flag", false);
    group.addFloat("speed", 1.5f);
    // A flag set from a byte 7 is still written as 1.
    const unsigned char seven = 7;
    // A byte of 7 goes into setBool; the expected "1" shows the stored flag is normalised and not
    // kept as the raw byte.
    group.setBool("flag", seven);

    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* element = written(document, group);
    const tinyxml2::XMLElement* u = element->FirstChildElement("UnsignedIntParameter");
    ASSERT_NE(u, nullptr);
    EXPECT_STREQ(u->Attribute("name"), "all");
    EXPECT_STREQ(u->Attribute("value"), "-1");
    EXPECT_STREQ(element->FirstChildElement("BoolParameter")->Attribute("value"), "1");
    // The writer's float form has six decimals, as printf's "%f" gives.
    EXPECT_STREQ(element->FirstChildElement("FloatParameter")->Attribute("value"), "1.500000");

    SimpleParameterGroup loaded("entitySaveData", nullptr, true);
    loaded.loadXml(element);
    auto* back = dynamic_cast<UnsignedIntParameter*>(loaded.getParameter("all"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->value, 4294967295u);
}

// The value is reduced to its low byte: 7 keeps a nonzero byte and reads true, while 256 has a
// zero low byte and reads false.
TEST(ParameterXml, BoolReadKeepsTheLowByte) {
    tinyxml2::XMLDocument document;
    document.Parse("<ParameterDataGroup><BoolParameter name='a' value='7'/><BoolParameter name='b' value='256'/>"
                   "</ParameterDataGroup>");
    SimpleParameterGroup group("g", nullptr, true);
    group.loadXml(document.RootElement());
    EXPECT_TRUE(static_cast<BoolParameter*>(group.getParameter("a"))->value);
    EXPECT_FALSE(static_cast<BoolParameter*>(group.getParameter("b"))->value);
}

TEST(ParameterXml, MatrixAttributesAreRowByRow) {
    SimpleParameterGroup group("g", nullptr, true);
    MatrixValue m{};
    // Cells hold 1 to 16 in storage order, so a cell's value tells which index an attribute was
    // taken from.
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i + 1);
    group.addMatrix("matrix", m);
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* element = written(document, group)->FirstChildElement("MatrixParameter");
    ASSERT_NE(element, nullptr);
    const char* expected[] = {"name", "_11", "_12", "_13", "_14", "_21", "_22", "_23", "_24",
                              "_31",  "_32", "_33", "_34", "_41", "_42", "_43", "_44"};
    // Attributes are walked in document order: name first, then the sixteen cells row by row, and
    // nothing after them.
    const tinyxml2::XMLAttribute* a = element->FirstAttribute();
    for (const char* name : expected) {
        ASSERT_NE(a, nullptr) << name;
        EXPECT_STREQ(a->Name(), name);
        a = a->Next();
    }
    EXPECT_EQ(a, nullptr);
    // _23 is row 2, column 3, which is index 6 with value 7; _41 is index 12 with value 13, so
    // storage is row-major.
    EXPECT_STREQ(element->Attribute("_23"), "7.000000");
    EXPECT_STREQ(element->Attribute("_41"), "13.000000");
}

// Its attribute names are XML names, so any reader takes the saved text.
TEST(ParameterXml, ASavedMatrixReadsInAnyXmlReader) {
    SimpleParameterGroup group("g", nullptr, true);
    MatrixValue m{};
    // Values from -4.5 to 10.5 in steps of 1 are exact in a float and in six-decimal text, so the
    // comparison after rereading can be exact.
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i) - 4.5f;
    group.addMatrix("matrix", m);
    tinyxml2::XMLDocument document;
    group.saveXml(&document);

    tinyxml2::XMLDocument reread;
    // The saved document goes through xmlFileText and a fresh parse, so the attribute names must
    // be accepted as text, not only as a tree built in memory.
    ASSERT_EQ(reread.Parse(xmlFileText(document).c_str()), tinyxml2::XML_SUCCESS) << xmlFileText(document);
    // A different group type is used; only the element's content decides what is read.
    SimpleParameterGroup back("other", nullptr, true);
    back.loadXml(reread.RootElement());
    ASSERT_EQ(back.parameters().size(), 1u);
    EXPECT_EQ(static_cast<MatrixParameter*>(back.getParameter("matrix"))->value, m);
}

// A float that is no finite number within a float's range never reaches the group: the value
// stays as it was (a new parameter's at zero), and the load says so once.
TEST(ParameterXml, FloatsThatAreNoFiniteNumbersAreRefused) {
    const struct {
        const char* text;
        bool taken;
        float value;
    } rows[] = {
        {"nan", false, 0}, {"-nan", false, 0}, {"inf", false, 0}, {"-Infinity", false, 0}, {"1e39", false, 0},
        {"-1e39", false, 0}, {"4.5 metres", false, 0}, {"abc", false, 0}, {"", false, 0},
        {"1.5", true, 1.5f}, {" -3e2 ", true, -300.0f}, {"1e-50", true, 0.0f}, {"3.4e38", true, 3.4e38f},
        // Forms a plain decimal reader does not take, read as they always were.
        {"+2.5", true, 2.5f}, {"0x10", true, 16.0f}, {"\t7\n", true, 7.0f}, {"1e-400", true, 0.0f},
        {"1e400", false, 0}, {"1e", false, 0}, {"0.1", true, 0.1f}, {".5", true, 0.5f}, {"5.", true, 5.0f},
    };
    // Row counter used only to give each row its own group type.
    int row = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string("\"") + r.text + "\"");
        // The log says it once per type and parameter name, so each row has a type of its own.
        const std::string type = "numbers" + std::to_string(row++);
        // If the group type were shared, the once-per-type-and-name rule would silence rows after
        // the first.
        SimpleParameterGroup group(type, nullptr, true);
        group.addVector3("position", {1, 2, 3});
        group.addFloat("speed", 7.0f);
        // The same text lands in three places: an existing Vector3 x, an existing Float, and cell
        // _11 of a matrix the file adds; y and _22 are valid controls.
        const std::string text = std::string("<ParameterDataGroup><Vector3Parameter name='position' x='") + r.text +
                                 "' y='5'/><FloatParameter name='speed' value='" + r.text +
                                 "'/><MatrixParameter name='added' _11='" + r.text + "' _22='2'/></ParameterDataGroup>";
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
        LogCapture capture;
        group.loadXml(document.RootElement());

        const Vector3Value position = static_cast<Vector3Parameter*>(group.getParameter("position"))->value;
        // y always takes 5 and z keeps 3 because the file gives none; only x depends on the row.
        EXPECT_EQ(position, (Vector3Value{r.taken ? r.value : 1.0f, 5, 3}));
        EXPECT_EQ(static_cast<FloatParameter*>(group.getParameter("speed"))->value, r.taken ? r.value : 7.0f);
        const MatrixValue added = static_cast<MatrixParameter*>(group.getParameter("added"))->value;
        // added[0] is _11 and added[5] is _22; a refused _11 leaves the new matrix's cell at zero.
        EXPECT_EQ(added[0], r.taken ? r.value : 0.0f);
        EXPECT_EQ(added[5], 2.0f);
        const std::string said = "of \"" + type + "\": the file's value is not a finite number";
        int lines = 0;
        for (const std::string& line : capture.lines()) lines += line.find(said) != std::string::npos;
        // A refused row must log once for each of the three parameters that received the bad text.
        EXPECT_EQ(lines, r.taken ? 0 : 3) << "one line per parameter";
        capture.clear();
        // Loading the same document again must log nothing, because each type and parameter name
        // has already been reported.
        group.loadXml(document.RootElement());
        EXPECT_TRUE(capture.lines().empty()) << "said once";
    }
}

// Every float a file holds reads to the float its nearest double rounds to, however it is
// written: the program's own "%f", as many digits as a double takes, or in exponent form; and
// a number a hair above the midpoint of two floats, whose nearest double is that midpoint, reads
// to the even one of the two, as the double rounds.
TEST(ParameterXml, FloatsReadAsTheNearestDoubleRoundedToAFloat) {
    // Fixed seed for the xorshift generator in next, so every run produces the same 3000 numbers.
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::string text = "<ParameterDataGroup>";
    std::vector<float> expected;
    char number[64];
    for (int i = 0; i < 3000; ++i) {
        // Magnitudes from 1e-8 to 1e8 and a sign, with a random double's digits.
        const double magnitude = std::ldexp(static_cast<double>(next() >> 11), -53) * 16.0 - 8.0;
        const double value = (next() & 1 ? -1.0 : 1.0) * std::pow(10.0, magnitude);
        // One parameter in four takes the midpoint case; the rest cycle through the three printf
        // forms by i % 4.
        if (i % 4 == 3) {
            // A float with an even last bit, the midpoint to the next one up, and one more digit
            // far below a double's precision.
            float even = static_cast<float>(value);
            std::uint32_t bits = 0;
            std::memcpy(&bits, &even, sizeof bits);
            // Clearing the low mantissa bit makes even the float with the even last bit at or
            // below the drawn value's magnitude.
            bits &= ~1u;
            std::memcpy(&even, &bits, sizeof bits);
            // nextafter toward 2 * even steps one float away from zero; the average of the two
            // floats is exactly representable as a double.
            const double midpoint = (static_cast<double>(even) + std::nextafter(even, 2 * even)) / 2;
            std::snprintf(number, sizeof number, "%.40e", midpoint);
            char* exponent = std::strchr(number, 'e');
            // The digits before 'e' are kept so a trailing '1' can be inserted ahead of the
            // exponent.
            const std::string digits(number, exponent);
            // The extra digit lies far below double precision, so strtod still rounds to the
            // midpoint, and the float cast then rounds to the even neighbour.
            std::snprintf(number, sizeof number, "%s1%s", digits.c_str(), std::string(exponent).c_str());
        } else {
            const char* const formats[] = {"%f", "%.17g", "%.9e"};
            std::snprintf(number, sizeof number, formats[i % 4], value);
        }
        // The expected value is computed the way the test's comment specifies: strtod to the
        // nearest double, then a cast to float.
        expected.push_back(static_cast<float>(std::strtod(number, nullptr)));
        text += "<FloatParameter name=\"f" + std::to_string(i) + "\" value=\"" + number + "\"/>";
    }
    text += "</ParameterDataGroup>";
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    SimpleParameterGroup group("floats", nullptr, true);
    group.loadXml(document.RootElement());
    // Parameters are checked by position, which relies on the group keeping file order.
    ASSERT_EQ(group.parameters().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const float read = static_cast<FloatParameter*>(group.parameters()[i])->value;
        // Comparing bytes also separates -0 from +0 and catches differences in the last bit.
        ASSERT_EQ(std::memcmp(&read, &expected[i], sizeof read), 0)
            << "parameter " << i << ": " << read << " against " << expected[i];
    }
}

TEST(ParameterXml, ListKindsWriteNothingAndReadAsEmptyUnnamedLists) {
    SimpleParameterGroup group("g", nullptr, true);
    // The point path holds one point, so the check below shows that a non-empty list is also
    // skipped on write.
    group.addPointPath("path", {{1, 2, 3}});
    group.addFloat("f", 2.0f);
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* element = written(document, group);
    // Only one child exists, and it is the float; the path produced no element.
    EXPECT_EQ(element->FirstChildElement()->NextSiblingElement(), nullptr);
    EXPECT_STREQ(element->FirstChildElement()->Name(), "FloatParameter");

    tinyxml2::XMLDocument in;
    // Both the name 'p' and the x attribute are ignored for a list kind.
    in.Parse("<ParameterDataGroup><PointPathParameter name='p' x='4'/></ParameterDataGroup>");
    SimpleParameterGroup read("g", nullptr, true);
    read.loadXml(in.RootElement());
    ASSERT_EQ(read.parameters().size(), 1u);
    auto* path = dynamic_cast<PointPathParameter*>(read.parameters()[0]);
    ASSERT_NE(path, nullptr);
    // The list is read under the empty name, whatever name the file gives.
    EXPECT_EQ(path->getName(), "");
    EXPECT_TRUE(path->value.empty());
}

TEST(ParameterXml, AnElementOfAnotherNameChangesNothing) {
    tinyxml2::XMLDocument document;
    // The root is "ParameterGroup", not "ParameterDataGroup", so loading it must leave f at 1.
    document.Parse("<ParameterGroup><FloatParameter name='f' value='3'/></ParameterGroup>");
    SimpleParameterGroup group("g", nullptr, true);
    group.addFloat("f", 1.0f);
    group.loadXml(document.RootElement());
    // A null element is accepted and changes nothing.
    group.loadXml(nullptr);
    ASSERT_EQ(group.parameters().size(), 1u);
    EXPECT_EQ(static_cast<FloatParameter*>(group.getParameter("f"))->value, 1.0f);
}

TEST(ParameterXml, TheNineWrittenKindsRoundTrip) {
    SimpleParameterGroup group("g", nullptr, true);
    MatrixValue m{};
    for (int i = 0; i < 16; ++i) m[i] = 0.125f * static_cast<float>(i) - 1.0f;
    group.addBool("b", true);
    group.addFloat("f", -2.25f);
    group.addInt("i", -42);
    // 3000000000 is above the signed 32-bit maximum, so this exercises the negative written form
    // on the way back.
    group.addUnsignedInt("u", 3000000000u);
    group.addMatrix("m", m);
    group.addVector4("v4", {1, 2, 3, 4});
    group.addVector3("v3", {-1, 0.5f, 9});
    group.addVector2("v2", {0.25f, -0.75f});
    // The string holds a non-ASCII byte and the XML specials <, &, > and a double quote, which
    // must survive escaping and unescaping.
    group.addString("s", "caf\xE9 <&> \"q\"");

    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* element = written(document, group);
    SimpleParameterGroup back("other", nullptr, true);
    back.loadXml(element);
    ASSERT_EQ(back.parameters().size(), 9u);
    // Names and kinds must match position by position, so the save and load keep the order in
    // which parameters were added.
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(back.parameters()[i]->getName(), group.parameters()[i]->getName());
        EXPECT_EQ(back.parameters()[i]->kind(), group.parameters()[i]->kind());
    }
    EXPECT_TRUE(static_cast<BoolParameter*>(back.getParameter("b"))->value);
    EXPECT_EQ(static_cast<FloatParameter*>(back.getParameter("f"))->value, -2.25f);
    EXPECT_EQ(static_cast<IntParameter*>(back.getParameter("i"))->value, -42);
    EXPECT_EQ(static_cast<UnsignedIntParameter*>(back.getParameter("u"))->value, 3000000000u);
    EXPECT_EQ(static_cast<MatrixParameter*>(back.getParameter("m"))->value, m);
    EXPECT_EQ(static_cast<Vector4Parameter*>(back.getParameter("v4"))->value, (Vector4Value{1, 2, 3, 4}));
    EXPECT_EQ(static_cast<Vector3Parameter*>(back.getParameter("v3"))->value, (Vector3Value{-1, 0.5f, 9}));
    EXPECT_EQ(static_cast<Vector2Parameter*>(back.getParameter("v2"))->value, (Vector2Value{0.25f, -0.75f}));
    EXPECT_EQ(static_cast<StringParameter*>(back.getParameter("s"))->value, "caf\xE9 <&> \"q\"");
}

TEST(ParameterXml, LoadingSetsWhatAPrefilledGroupHasAndAddsTheRest) {
    SimpleParameterGroup group("entitySaveData", nullptr, true);
    group.addVector3("position", {0, 0, 0});
    group.addBool("alive", true);

    tinyxml2::XMLDocument document;
    document.Parse("<ParameterDataGroup>"
                   "<Vector3Parameter name='position' x='1' y='2'/>"
                   "<BoolParameter name='alive' value='0'/>"
                   "<IntParameter name='health' value='12'/>"
                   "</ParameterDataGroup>");
    // position and alive already exist and are set in place; health is new and is appended third.
    group.loadXml(document.RootElement());

    ASSERT_EQ(group.parameters().size(), 3u);
    // The pre-filled parameters took the file's values (z kept, as the file gives none).
    EXPECT_EQ(static_cast<Vector3Parameter*>(group.parameters()[0])->value, (Vector3Value{1, 2, 0}));
    EXPECT_FALSE(static_cast<BoolParameter*>(group.parameters()[1])->value);
    EXPECT_EQ(static_cast<IntParameter*>(group.parameters()[2])->value, 12);
    // Loading that changes values is expected to leave the group's changed flag set; takeChanged
    // reports it.
    EXPECT_TRUE(group.takeChanged());
}

// A file that names a parameter again sets the first of that name when the kind agrees and
// leaves it when it does not; a list kind's element is read under the empty name whatever name
// it carries. A group small enough to be walked and one large enough for its index alike.
// The names of the parameters reported of another kind while a test runs.
std::vector<std::string> reportedOfAnotherKind;

// The first argument and the third argument are ignored; only reports whose reason is the
// otherKind text are kept.
void recordOtherKind(const std::string&, const std::string& parameterName, const char*, const char* reason) {
    if (std::string(reason) == parameterfaults::otherKind) reportedOfAnotherKind.push_back(parameterName);
}

// The parameter is the number of Int fillers, p0 to p(n-1), added before loading.
class ParameterXmlRepeatedNames : public ::testing::TestWithParam<int> {};

TEST_P(ParameterXmlRepeatedNames, SetTheFirstParameterOfTheNameOrLeaveIt) {
    reportedOfAnotherKind.clear();
    // The previous handler is kept so it can be put back once the load is done.
    const parameterfaults::Handler before = parameterfaults::setHandler(recordOtherKind);
    SimpleParameterGroup group("entitySaveData", nullptr, true);
    // With 0 fillers p1 does not exist and the file adds it; with 40 fillers p1 already exists as
    // an Int and is set to -1.
    const int filler = GetParam();
    for (int i = 0; i < filler; ++i) group.addInt("p" + std::to_string(i), i);

    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse("<ParameterDataGroup>"
                             "<FloatParameter name='x' value='1'/>"
                             "<IntParameter name='x' value='5'/>"
                             "<PointPathParameter name='path'/>"
                             "<FloatParameter name='x' value='2'/>"
                             "<IntVecArrayParameter name='path'/>"
                             "<StringParameter value='unnamed'/>"
                             "<PointPathParameter/>"
                             "<IntParameter name='p1' value='-1'/>"
                             "</ParameterDataGroup>"),
              tinyxml2::XML_SUCCESS);
    group.loadXml(document.RootElement());
    // The handler is restored straight after the load, so the checks below and later tests report
    // as before.
    parameterfaults::setHandler(before);

    // Int x clashes with Float x. IntVecArray 'path' and the unnamed String both land on the empty
    // name, which already holds a PointPath.
    EXPECT_EQ(reportedOfAnotherKind, (std::vector<std::string>{"x", "", ""}));
    // For 0 fillers this is x, the empty name and p1, so 3. For 40 it is the 40 fillers plus x and
    // the empty name, so 42.
    ASSERT_EQ(group.parameters().size(), static_cast<std::size_t>(filler + 2 + (filler > 1 ? 0 : 1)));
    const auto* x = dynamic_cast<const FloatParameter*>(group.getParameter("x"));
    ASSERT_NE(x, nullptr);
    // The second Float x set the existing x from 1 to 2; the Int x between them changed nothing.
    EXPECT_EQ(x->value, 2.0f);
    // The name 'path' was never used, since list kinds are stored under the empty name.
    EXPECT_EQ(group.getParameter("path"), nullptr);
    EXPECT_NE(dynamic_cast<const PointPathParameter*>(group.getParameter("")), nullptr);
    const auto* p1 = dynamic_cast<const IntParameter*>(group.getParameter("p1"));
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->value, -1);
}

// Runs the repeated-name cases for the two group sizes described above the handler.
INSTANTIATE_TEST_SUITE_P(GroupSizes, ParameterXmlRepeatedNames, ::testing::Values(0, 40));

// A "ParameterDataGroup" file of count parameters of the nine written kinds in turn, every
// number in the form the writer gives it, and a few list kinds (read, never written).
std::string canonicalGroupText(int count) {
    // Every line is built with the writer's own formats, so a group read from this text should
    // save identical text.
    std::string text = "<ParameterDataGroup>\n";
    char line[600];
    for (int i = 0; i < count; ++i) {
        const float f = static_cast<float>(i) * 0.25f - 7.0f;
        switch (i % 10) {
        // i % 3 == 0 gives 0 or 1, the only form in which a flag is written.
        case 0: std::snprintf(line, sizeof line, "<BoolParameter name=\"b%d\" value=\"%d\"/>", i, i % 3 == 0); break;
        case 1: std::snprintf(line, sizeof line, "<FloatParameter name=\"f%d\" value=\"%f\"/>", i, f); break;
        case 2: std::snprintf(line, sizeof line, "<IntParameter name=\"i%d\" value=\"%d\"/>", i, -i); break;
        case 3:
            std::snprintf(line, sizeof line, "<UnsignedIntParameter name=\"u%d\" value=\"%d\"/>", i,
                          static_cast<std::int32_t>(4000000000u - static_cast<unsigned>(i)));
            break;
        case 4: {
            // The long name and the sixteen cells make matrix lines the longest; the 600-byte
            // buffer holds them.
            int used = std::snprintf(line, sizeof line, "<MatrixParameter name=\"a_longer_matrix_name_%d\"", i);
            for (const char* cell : {"_11", "_12", "_13", "_14", "_21", "_22", "_23", "_24", "_31", "_32", "_33",
                                     "_34", "_41", "_42", "_43", "_44"}) {
                // Each cell's value adds the current line length, so the cells differ from each
                // other and from row to row.
                used += std::snprintf(line + used, sizeof line - used, " %s=\"%f\"", cell, f + static_cast<float>(used));
            }
            std::snprintf(line + used, sizeof line - used, "/>");
            break;
        }
        case 5:
            std::snprintf(line, sizeof line, "<Vector4Parameter name=\"v4_%d\" x=\"%f\" y=\"1.000000\" z=\"%f\" w=\"0.500000\"/>",
                          i, f, -f);
            break;
        case 6:
            std::snprintf(line, sizeof line, "<Vector3Parameter name=\"v3_%d\" x=\"%f\" y=\"1.500000\" z=\"-2.000000\"/>", i, f);
            break;
        case 7: std::snprintf(line, sizeof line, "<Vector2Parameter name=\"v2_%d\" x=\"%f\" y=\"%f\"/>", i, f, f); break;
        case 8:
            std::snprintf(line, sizeof line, "<StringParameter name=\"s%d\" value=\"a label long enough to need the heap %d\"/>", i, i);
            break;
        // Case 9, one element in ten, is an unnamed PointPath; it is read but never written.
        default: std::snprintf(line, sizeof line, "<PointPathParameter/>"); break;
        }
        text += line;
        text += "\n";
    }
    return text + "</ParameterDataGroup>\n";
}

// A group of thousands of parameters (past the point where lookups go through an index, and over
// many blocks of storage) writes back exactly the element it read, in the order read; the list
// kinds, read as empty and unnamed, write nothing.
TEST(ParameterXml, AGroupOfManyParametersWritesBackTheElementItRead) {
    constexpr int count = 3000;
    tinyxml2::XMLDocument document;
    // 3000 lines: 2700 written kinds and 300 PointPath elements.
    ASSERT_EQ(document.Parse(canonicalGroupText(count).c_str()), tinyxml2::XML_SUCCESS);
    SimpleParameterGroup group("entitySaveData", nullptr, true);
    group.loadXml(document.RootElement());
    // Every list kind's element after the first names the empty name again, and so sets the
    // parameter the first added.
    ASSERT_EQ(group.parameters().size(), static_cast<std::size_t>(count - count / 10 + 1));

    tinyxml2::XMLDocument saved;
    group.saveXml(&saved);
    tinyxml2::XMLElement* root = document.RootElement();
    // The first PointPath is looked up again after each deletion, because deleting a child leaves
    // no sibling to step to.
    for (tinyxml2::XMLElement* child = root->FirstChildElement("PointPathParameter"); child;
         child = root->FirstChildElement("PointPathParameter")) {
        root->DeleteChild(child);
    }
    // Text equality checks order, names, number formats and layout all at once, against the input
    // minus the list kinds that are never written.
    EXPECT_EQ(xmlFileText(saved), xmlFileText(document));
}

} // namespace
