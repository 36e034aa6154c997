#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/xml_file.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

TEST(XmlFile, EachFailureSaysWhatHappened) {
    TempFolder folder;
    struct Row {
        std::string path;
        std::string expected;
        std::string notExpected;
    };
    const std::string missing = folder.path() + "missing.xml";
    const std::string sub = folder.makeFolder("sub.xml");
    const std::string unclosed = folder.write("unclosed.xml", "<Settings>\n<Graphics>\n<Resolution width=\"800/>\n");
    const Row rows[] = {
        {missing, "Unable to find XML File at path : " + missing, ""},
        {sub, "XML File at path " + sub + " is not a file: it is a folder", "Unable to find"},
        // The kernel refuses to read this one even for root.
        {"/proc/self/mem", "XML File at path /proc/self/mem could not be read: Input/output error", "Unable to find"},
        {unclosed, "XML File at path " + unclosed + " could not be read: not well-formed at line 3", "Unable to find"},
        {folder.write("bad.xml", "<a><b></a>"), "could not be read: not well-formed at line 1", ""},
        {folder.write("empty.xml", ""), "could not be read: it holds no XML", ""},
        // The parser lets text pass before a stray end tag, and stops there: nothing is left.
        {folder.write("text.xml", "stray text</Root>"), "could not be read: it holds no XML", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        LogCapture capture;
        tinyxml2::XMLDocument document;
        EXPECT_FALSE(loadXmlFile(document, row.path));
        EXPECT_TRUE(capture.contains(row.expected));
        if (!row.notExpected.empty()) {
            EXPECT_FALSE(capture.contains(row.notExpected));
        }
    }
}

volatile sig_atomic_t alarmRang = 0;

// A Data file is opened without a look first, yet loads named as on disk or in another case, and
// each failure says what happened as a player's file's does; a pipe without a writer is refused
// at once (an alarm breaks a load that waits for one, and the test then fails).
TEST(XmlFile, DataFilesLoadWhateverTheirCaseAndEachFailureSaysWhatHappened) {
    TempFolder folder;
    const std::string exact = folder.write("Data/Classes/Fighter.xml", "<CharacterClass id=\"fighter\"/>");
    const std::string pipe = folder.path() + "pipe.xml";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct sigaction rang {};
    rang.sa_handler = [](int) { alarmRang = 1; };
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGALRM, &rang, &before), 0);
    struct Row {
        std::string path;
        bool loads;
        std::string said;
    };
    const Row rows[] = {
        {exact, true, ""},
        {folder.path() + "data\\classes\\FIGHTER.XML", true, ""},
        {folder.path() + "Data/Classes/missing.xml", false, "Unable to find XML File at path : "},
        {folder.makeFolder("sub.xml"), false, " is not a file: it is a folder"},
        {pipe, false, "XML File at path " + pipe + " is not a file: it is a device, pipe or socket"},
        {"/proc/self/mem", false, "XML File at path /proc/self/mem could not be read: Input/output error"},
        {folder.write("bad.xml", "<a><b></a>"), false, "could not be read: not well-formed at line 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        LogCapture capture;
        tinyxml2::XMLDocument document;
        alarmRang = 0;
        alarm(2);
        const bool loaded = loadDataXmlFile(document, row.path);
        alarm(0);
        EXPECT_FALSE(alarmRang) << "the load waited";
        EXPECT_EQ(loaded, row.loads);
        if (row.loads) {
            ASSERT_NE(document.RootElement(), nullptr);
            EXPECT_STREQ(document.RootElement()->Attribute("id"), "fighter");
            EXPECT_TRUE(capture.lines().empty());
        } else {
            EXPECT_EQ(document.FirstChild(), nullptr);
            EXPECT_TRUE(capture.contains(row.said));
            EXPECT_EQ(capture.lines().size(), 1u);
        }
    }
    sigaction(SIGALRM, &before, nullptr);
}

TEST(XmlFile, TextIsWindows1252InsideAndUtf8OnDisk) {
    TempFolder folder;
    const std::string path = folder.write("in.xml", "<Root name=\"caf\xC3\xA9 \xC2\xA3\"/>");
    tinyxml2::XMLDocument document;
    ASSERT_TRUE(loadXmlFile(document, path));
    EXPECT_STREQ(document.RootElement()->Attribute("name"), "caf\xE9 \xA3");

    const std::string out = folder.path() + "out.xml";
    ASSERT_TRUE(saveXmlFile(document, out));
    EXPECT_NE(readFile(out).find("caf\xC3\xA9 \xC2\xA3"), std::string::npos);
}

TEST(XmlFile, CharacterReferencesBecomeWindows1252Too) {
    TempFolder folder;
    const std::string path =
        folder.write("refs.xml", "<Root name=\"caf&#233; &#x20AC;5\" plain=\"\xC2\xA3\">Th&#xE9;oden&#10;</Root>");
    tinyxml2::XMLDocument document;
    ASSERT_TRUE(loadXmlFile(document, path));
    EXPECT_STREQ(document.RootElement()->Attribute("name"), "caf\xE9 \x80" "5");
    EXPECT_STREQ(document.RootElement()->Attribute("plain"), "\xA3");
    EXPECT_STREQ(document.RootElement()->GetText(), "Th\xE9oden\n");

    // Saved back, each character is written once, in UTF-8.
    const std::string out = folder.path() + "out.xml";
    ASSERT_TRUE(saveXmlFile(document, out));
    EXPECT_NE(readFile(out).find("caf\xC3\xA9 \xE2\x82\xAC" "5"), std::string::npos) << readFile(out);
}

TEST(XmlFile, OldWindows1252FilesStillRead) {
    TempFolder folder;
    const std::string path = folder.write("old.xml", "<Root name=\"caf\xE9\"/>");
    tinyxml2::XMLDocument document;
    ASSERT_TRUE(loadXmlFile(document, path));
    EXPECT_STREQ(document.RootElement()->Attribute("name"), "caf\xE9");
}

// Each value is decoded on its own, so one stray byte does not turn the rest of the file into
// Windows-1252; what the code page can't hold is replaced or left out, and said once per load.
TEST(XmlFile, EachValueIsDecodedOnItsOwn) {
    struct Row {
        const char* name;
        std::string file;
        std::string name1252;
        std::string text1252;
        std::vector<std::string> logged;
    };
    const Row rows[] = {
        {"StrayByteBesideUtf8", "<Root name=\"Ald\xC3\xA9n\">caf\xE9</Root>", "Ald\xE9n", "caf\xE9", {}},
        {"ReferencesBesideAStrayByte", "<Root name=\"\xE9&#233;&#x20AC;&amp;\">x</Root>", "\xE9\xE9\x80&", "x", {}},
        {"NulReferenceIsLeftOut", "<Root name=\"a&#x0;b&#0;c\">d&#1;e</Root>", "abc", "de",
         {"3 control character(s) that XML does not allow were left out, the first in Root name"}},
        {"RawControlByteIsLeftOut", "<Root name=\"a\x01" "b\">c\x1F</Root>", "ab", "c",
         {"2 control character(s) that XML does not allow were left out, the first in Root name"}},
        {"OutsideTheCodePage", "<Root name=\"\xCE\xBB&#x4E2D;&#99999999;\">&#xD800;</Root>", "???", "?",
         {"4 character(s) that Windows-1252 lacks were read as \"?\", the first in Root name"}},
        {"NotAReference", "<Root name=\"a &b; &#xZ; &# &\">&#x;</Root>", "a &b; &#xZ; &# &", "&#x;", {}},
        {"CdataKeepsItsText", "<Root name=\"n\"><![CDATA[&#233; \xC3\xA9]]></Root>", "n", "&#233; \xE9", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string path = folder.write("in.xml", row.file);
        LogCapture capture;
        tinyxml2::XMLDocument document;
        ASSERT_TRUE(loadXmlFile(document, path));
        EXPECT_EQ(std::string(document.RootElement()->Attribute("name")), row.name1252);
        EXPECT_EQ(std::string(document.RootElement()->GetText()), row.text1252);
        for (const std::string& line : row.logged) EXPECT_TRUE(capture.contains(line)) << line;
        EXPECT_EQ(capture.lines().size(), row.logged.size());
    }
}

// In a file of plain ASCII with references, every reference is found and converted, whether
// its element is the last of its parent or has others after it, at any depth, and the first
// character the code page lacks is named by its place.
TEST(XmlFile, ReferencesAreFoundInEveryElementOfAPlainFile) {
    TempFolder folder;
    const std::string path = folder.write(
        "plain.xml", "<Root>\n  <A one=\"x\"><B two=\"&amp;\"/><C/></A>\n  <D><E>t&lt;u</E><F/></D>\n"
                     "  <G><H three=\"&#x4E2D;\"/><I/></G>\n  <J four=\"plain\"/>x&gt;y<K five=\"&quot;\"/>\n</Root>");
    LogCapture capture;
    tinyxml2::XMLDocument document;
    ASSERT_TRUE(loadXmlFile(document, path));
    const tinyxml2::XMLElement* root = document.RootElement();
    EXPECT_STREQ(root->FirstChildElement("A")->FirstChildElement("B")->Attribute("two"), "&");
    EXPECT_STREQ(root->FirstChildElement("D")->FirstChildElement("E")->GetText(), "t<u");
    EXPECT_STREQ(root->FirstChildElement("G")->FirstChildElement("H")->Attribute("three"), "?");
    EXPECT_STREQ(root->FirstChildElement("J")->Attribute("four"), "plain");
    EXPECT_STREQ(root->FirstChildElement("J")->NextSibling()->Value(), "x>y");
    EXPECT_STREQ(root->FirstChildElement("K")->Attribute("five"), "\"");
    EXPECT_TRUE(capture.contains("1 character(s) that Windows-1252 lacks were read as \"?\", the first in Root/G/H three"));
}

// A file whose only references are the five named ones reads the same into a document made for
// it, one that leaves references in place and one that expands them: each reference expanded
// once, raw bytes beside them decoded; a character number anywhere in the file still becomes
// the Windows-1252 character.
TEST(XmlFile, NamedReferencesReadTheSameInEveryDocument) {
    struct Row {
        const char* name;
        std::string file;
        std::string value;
        std::string text;
    };
    const Row rows[] = {
        {"NamedOnly", "<Root v=\"a&amp;lt;b &quot;c&apos;\">&lt;&amp;amp;&gt;</Root>", "a&lt;b \"c'", "<&amp;>"},
        {"NamedBesideRawBytes", "<Root v=\"caf\xE9 &amp;gt;\">\xC3\xA9&amp;</Root>", "caf\xE9 &gt;", "\xE9&"},
        {"NamedAndNumbers", "<Root v=\"&amp;#233;&#233;\">&#x20AC;&lt;</Root>", "&#233;\xE9", "\x80<"},
        {"NotQuiteNamed", "<Root v=\"&amp &ampx; &AMP;\">&lt</Root>", "&amp &ampx; &AMP;", "&lt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string path = folder.write("in.xml", row.file);
        tinyxml2::XMLDocument leaving(false);
        tinyxml2::XMLDocument expanding;
        ASSERT_TRUE(loadXmlFile(leaving, path));
        ASSERT_TRUE(loadXmlFile(expanding, path));
        const std::unique_ptr<tinyxml2::XMLDocument> made = loadXmlDocument(path);
        ASSERT_NE(made, nullptr);
        for (const tinyxml2::XMLDocument* document : {&leaving, &expanding, made.get()}) {
            EXPECT_EQ(std::string(document->RootElement()->Attribute("v")), row.value);
            EXPECT_EQ(std::string(document->RootElement()->GetText()), row.text);
        }
    }
}

// Elements written after the tree, straight from a record, print as the same elements built into
// the tree would: laid out, escaped and encoded alike, numbers as "%d".
TEST(XmlFile, ElementsWrittenAfterTheTreePrintAsTheTreeWould) {
    const char* values[] = {"", "plain", "\"quoted\" & <tagged> 'too'", "tab\tline\nreturn\r", "caf\xE9 \x80\xFF",
                            "control\x01" "dropped"};
    const std::int32_t numbers[] = {0, -7, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()};
    // Entries, each with a text and a number, the last holding nothing, inside a "List".
    const auto build = [&](tinyxml2::XMLElement& root) {
        tinyxml2::XMLElement* list = root.GetDocument()->NewElement("List");
        for (const char* value : values) {
            tinyxml2::XMLElement* entry = root.GetDocument()->NewElement("Entry");
            entry->SetAttribute("text", value);
            for (const std::int32_t number : numbers) {
                tinyxml2::XMLElement* coin = root.GetDocument()->NewElement("Number");
                coin->SetAttribute("value", number);
                entry->InsertEndChild(coin);
            }
            list->InsertEndChild(entry);
        }
        list->InsertEndChild(root.GetDocument()->NewElement("Empty"));
        root.InsertEndChild(list);
    };
    const XmlRootTail write = [&](XmlElementWriter& out) {
        out.openElement("List");
        for (const char* value : values) {
            out.openElement("Entry");
            out.attribute("text", value);
            for (const std::int32_t number : numbers) {
                out.openElement("Number");
                out.attribute("value", number);
                out.closeElement();
            }
            out.closeElement();
        }
        out.openElement("Empty");
        out.closeElement();
        out.closeElement();
    };
    for (const bool rootHoldsMore : {true, false}) {
        SCOPED_TRACE(rootHoldsMore ? "after the root's own children" : "as the root's only children");
        tinyxml2::XMLDocument built;
        tinyxml2::XMLDocument streamed;
        for (tinyxml2::XMLDocument* document : {&built, &streamed}) {
            document->InsertEndChild(document->NewDeclaration());
            tinyxml2::XMLElement* root = document->NewElement("Root");
            document->InsertEndChild(root);
            if (rootHoldsMore) root->InsertEndChild(document->NewElement("Head"))->ToElement()->SetAttribute("a", "1");
        }
        build(*built.RootElement());
        const std::string expected = xmlFileText(built);
        EXPECT_EQ(xmlFileText(streamed, write), expected);
        std::string text;
        EXPECT_TRUE(printXmlFile(streamed, expected.size(), text, write));
        EXPECT_EQ(text, expected);
        EXPECT_FALSE(printXmlFile(streamed, expected.size() - 1, text, write)) << "the tail counts toward the limit";
    }
}

TEST(XmlFile, FileOverItsSizeLimitIsRefusedUnread) {
    TempFolder folder;
    const std::string path = folder.write("big.xml", "<Root name=\"0123456789\"/>");
    tinyxml2::XMLDocument document;
    EXPECT_TRUE(loadXmlFile(document, path, 25)) << "exactly the limit";
    LogCapture capture;
    EXPECT_FALSE(loadXmlFile(document, path, 24));
    EXPECT_TRUE(capture.contains("XML File at path " + path + " could not be read: it is larger than 24 bytes"));
    EXPECT_EQ(document.RootElement(), nullptr);
}

// Line breaks and tabs in attribute values come back as they were; a raw one would be read as
// a line feed or a space.
TEST(XmlFile, AttributeBreaksSurviveASaveAndLoad) {
    TempFolder folder;
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewElement("Root"))->ToElement()->SetAttribute("v", "a\rb\r\nc\td\x01" "e");
    const std::string path = folder.path() + "out.xml";
    ASSERT_TRUE(saveXmlFile(document, path));
    tinyxml2::XMLDocument loaded;
    ASSERT_TRUE(loadXmlFile(loaded, path));
    EXPECT_EQ(std::string(loaded.RootElement()->Attribute("v")), "a\rb\r\nc\tde");
}

// A quote outside any tag (in a comment, a declaration, a text) says nothing about where an
// attribute value begins: line breaks are escaped only inside values, and what is saved reads
// back and saves again the same.
TEST(XmlFile, StrayQuotesOutsideTagsDoNotSpoilTheSave) {
    const struct {
        const char* name;
        const char* beforeRoot;
        const char* inRoot;
    } rows[] = {
        {"Comment", "", "<!-- the \"old one -->"},
        {"Declaration", "<?note say \"hi?>", ""},
        {"Text", "", "<Before>6\" of rope</Before>"},
        {"SingleQuotedValue", "", "<Before v='6\" of rope'/>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string path = folder.write(
            "in.xml", std::string("<?xml version=\"1.0\"?>") + row.beforeRoot + "<Root>" + row.inRoot +
                          "<Entry v=\"one&#10;two\">first\nsecond</Entry><Entry v=\"three&#9;four\"/></Root>");
        for (const bool inPlace : {false, true}) {
            tinyxml2::XMLDocument document(!inPlace);
            ASSERT_TRUE(loadXmlFile(document, path));
            const std::string first = folder.path() + "first.xml";
            ASSERT_TRUE(saveXmlFile(document, first));
            tinyxml2::XMLDocument reloaded(!inPlace);
            ASSERT_TRUE(loadXmlFile(reloaded, first)) << readFile(first);
            const tinyxml2::XMLElement* entry = reloaded.RootElement()->FirstChildElement("Entry");
            ASSERT_NE(entry, nullptr);
            EXPECT_STREQ(entry->Attribute("v"), "one\ntwo");
            EXPECT_STREQ(entry->GetText(), "first\nsecond");
            EXPECT_STREQ(entry->NextSiblingElement("Entry")->Attribute("v"), "three\tfour");
            const std::string second = folder.path() + "second.xml";
            ASSERT_TRUE(saveXmlFile(reloaded, second));
            EXPECT_EQ(readFile(second), readFile(first));
        }
    }
}

// Texts read back as they were saved: a carriage return, a text of white space alone and a
// CDATA section keep their characters, and a text left empty by what was dropped is none.
TEST(XmlFile, TextsReadBackAsTheyWere) {
    TempFolder folder;
    const std::string path = folder.write(
        "in.xml", "<Root><A>a&#13;b\r\nc</A><B>&#32;&#9;&#10;</B><C>&#1;</C><D><![CDATA[ \r ]]></D><E>\x04  </E></Root>");
    tinyxml2::XMLDocument document(false);
    ASSERT_TRUE(loadXmlFile(document, path));
    const std::string first = folder.path() + "first.xml";
    ASSERT_TRUE(saveXmlFile(document, first));
    tinyxml2::XMLDocument reloaded(false);
    ASSERT_TRUE(loadXmlFile(reloaded, first));
    const tinyxml2::XMLElement* root = reloaded.RootElement();
    EXPECT_STREQ(root->FirstChildElement("A")->GetText(), "a\rb\nc");
    EXPECT_STREQ(root->FirstChildElement("B")->GetText(), " \t\n");
    EXPECT_EQ(root->FirstChildElement("C")->FirstChild(), nullptr);
    EXPECT_STREQ(root->FirstChildElement("D")->GetText(), " \n ");
    EXPECT_STREQ(root->FirstChildElement("E")->GetText(), "  ");
    const std::string second = folder.path() + "second.xml";
    ASSERT_TRUE(saveXmlFile(reloaded, second));
    EXPECT_EQ(readFile(second), readFile(first));

    // What a comment or the like can't keep becomes a space, which makes no markup of what
    // stands around it.
    tinyxml2::XMLDocument raw(false);
    ASSERT_TRUE(loadXmlFile(raw, folder.write("raw.xml", "<?a \xCE\xBB>?><!\x06[CDATA[x\"/><!-- -\x01-> --><Root/>")));
    EXPECT_EQ(xmlFileText(raw), "<?a  >?>\n<! [CDATA[x\"/>\n<!-- - -> -->\n<Root/>\n");

    // Text outside the root is no XML: it is not kept, so the save reads again.
    tinyxml2::XMLDocument outside(false);
    ASSERT_TRUE(loadXmlFile(outside, folder.write("outside.xml", "<!-- c -->stray<Root/>")));
    EXPECT_EQ(xmlFileText(outside), "<!-- c -->\n<Root/>\n");
}

// A name is written back as it was read, or the file is refused: a name with a character the
// program can't hold would come back as "?", which is no name of the file's.
TEST(XmlFile, NamesTheProgramCannotHoldAreRefused) {
    const struct {
        const char* name;
        std::string file;
    } refused[] = {
        {"ByteOrderMarkInAnAttributeName", "<Root a\xEF\xBB\xBF" "b=\"1\"/>"},
        {"ByteOrderMarkInAnElementName", "<Root><E\xEF\xBB\xBF/></Root>"},
        {"GreekElementName", "<Root>\n<\xCE\xBB/></Root>"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string path = folder.write("in.xml", row.file);
        for (const bool inPlace : {false, true}) {
            LogCapture capture;
            tinyxml2::XMLDocument document(!inPlace);
            EXPECT_FALSE(loadXmlFile(document, path));
            EXPECT_TRUE(capture.contains("XML File at path " + path + " could not be read: the name at line"));
            EXPECT_TRUE(capture.contains("holds a character that Windows-1252 lacks"));
            EXPECT_EQ(document.FirstChild(), nullptr);
        }
    }

    // Names in the code page are kept, in their order, and written back in UTF-8.
    TempFolder folder;
    const std::string path = folder.write("in.xml", "<Caf\xC3\xA9 a=\"1\" na\xC3\xAFve=\"2\" z=\"3\"/>");
    tinyxml2::XMLDocument document(false);
    ASSERT_TRUE(loadXmlFile(document, path));
    EXPECT_STREQ(document.RootElement()->Name(), "Caf\xE9");
    const tinyxml2::XMLAttribute* second = document.RootElement()->FirstAttribute()->Next();
    EXPECT_STREQ(second->Name(), "na\xEFve");
    EXPECT_STREQ(second->Value(), "2");
    EXPECT_EQ(xmlFileText(document), "<Caf\xC3\xA9 a=\"1\" na\xC3\xAFve=\"2\" z=\"3\"/>\n");
}

// The parser checks each attribute against those before it, so an element of very many
// attributes takes time to the square of their number: past the limit (far past any file of
// the program's) it is refused before it is parsed, named with its line. "=" in values, texts
// and comments counts for nothing.
TEST(XmlFile, ElementsOfMoreAttributesThanTheLimitAreRefusedUnparsed) {
    const auto attributes = [](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"x\"";
        return text;
    };
    const std::string equals(5000, '=');
    const struct {
        const char* name;
        std::string text;
        bool refused;
    } rows[] = {
        {"AtTheLimit", "<Root>\n<Notes" + attributes(xmlAttributeLimit) + "/>\n</Root>", false},
        {"OnePast", "<Root>\n<Notes" + attributes(xmlAttributeLimit + 1) + "/>\n</Root>", true},
        {"OnTheRoot", "<?xml version=\"1.0\"?>\n<Settings" + attributes(52000) + "/>", true},
        {"EqualsInValuesTextsAndComments",
         "<Root a=\"" + equals + "\" b='" + equals + "'>" + equals + "<!-- " + equals + " --><![CDATA[" + equals +
             "]]></Root>",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string path = folder.write("crowded.xml", row.text);
        LogCapture capture;
        tinyxml2::XMLDocument document(false);
        EXPECT_EQ(loadXmlFile(document, path), !row.refused);
        EXPECT_EQ(capture.contains("XML File at path " + path + " could not be read: the element"), row.refused);
    }
    TempFolder folder;
    const std::string path = folder.write("notes.xml", "<Root>\n<Notes" + attributes(80000) + "/>\n</Root>");
    LogCapture capture;
    tinyxml2::XMLDocument document;
    EXPECT_FALSE(loadXmlFile(document, path));
    EXPECT_TRUE(capture.contains("XML File at path " + path + " could not be read: the element \"Notes\" at line 2 "
                                 "has 80000 attributes, more than the 256 one element may have"));
    EXPECT_EQ(document.FirstChild(), nullptr);
}

// Two names of a file that read as one name can't both be held: the file is refused rather than
// one of them dropped.
TEST(XmlFile, AttributeNamesThatReadAsOneAreRefused) {
    TempFolder folder;
    const std::string path = folder.write("twins.xml", "<Root>\n<Caf a=\"1\" \xC3\xA9=\"2\" \xE9=\"3\"/>\n</Root>");
    LogCapture capture;
    tinyxml2::XMLDocument document(false);
    EXPECT_FALSE(loadXmlFile(document, path));
    EXPECT_TRUE(capture.contains("XML File at path " + path +
                                 " could not be read: two attributes of the element at line 2 read as the same name"));
}

TEST(XmlFile, FailedSaveKeepsTheOldFileAndSaysSo) {
    TempFolder folder;
    LogCapture capture;
    tinyxml2::XMLDocument document;
    document.Parse("<Root/>");
    EXPECT_FALSE(saveXmlFile(document, folder.path() + "missing/dir/out.xml"));
    EXPECT_TRUE(capture.contains("Unable to save XML File"));
}

} // namespace
