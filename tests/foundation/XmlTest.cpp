/*
 * Drives the XML cursor over a small scene document, both from files in a temporary folder and
 * from text in memory. A cursor stands on one node and moves by first child, next sibling and
 * parent; a failed move leaves it on no node, and one climb brings it back to the parent it came
 * from. Many tests rely on that rule when they loop over children or recover from a miss. The rest
 * cover cloned cursors, changing and saving a document, the limits on depth and length, and input
 * that is damaged or cannot be read.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vexo_XmlChildren.h"
#include "vexo_XmlCursor.h"

namespace {

using testing::ElementsAre;

// Holds what real files bring along: a byte order mark, a declaration, comments, mixed line ends
// with lone carriage returns, and a text that runs over a line break. The node count at the end of
// the damage test depends on this text.
constexpr char kScene[] =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!-- the globe -->\r\n"
    "<dorv>\r\n"
    "  <scene file=\"globe.m3g\" mem_usage=\"2048\">\r\n"
    "    <!-- camera -->\r\n"
    "    <camera id=\"4\" near=\"0.5\"/>\r\n"
    "  </scene>\r\r"
    "  <triggers>\n"
    "    <trigger event=\"ONLOAD\"/>\r\n"
    "    <note>text\r\nover lines</note>\r\n"
    "    <trigger event=\"CUSTOM5\"/>\r\n"
    "  </triggers>\r\n"
    "</dorv>\r\n";

std::string text(const vexo_String& value) {
    return value.c_str();
}

/// The "event" attributes of the children named "trigger", walked as the scene readers do.
std::vector<std::string> events(vexo_IxNode* triggers) {
    // The loop ends when no further sibling is found, which leaves the cursor on no node. The
    // climb afterwards puts it back on the node it was given, so callers can go on from there.
    std::vector<std::string> found;
    for (vexo_UtilsRetCode result = triggers->ToFirstChild("trigger"); result == vexo_OK;
         result = triggers->ToNextSibling("trigger")) {
        found.push_back(text(triggers->GetAttribute("event")));
    }
    EXPECT_FALSE(triggers->HasNode());
    EXPECT_EQ(triggers->ToParent(), vexo_OK);
    return found;
}

class XmlTest : public testing::Test {
protected:
    vexo_XmlCursor cursor;
    TempDir folder;
    // Declared after folder, because members are initialised in order and this one writes into the
    // folder.
    const std::string scenePath = folder.write("scene.xml", kScene);
};

TEST_F(XmlTest, ARealFileIsWalkedByNameAndInOrder) {
    LogCapture log;
    ASSERT_EQ(cursor->LoadFile(scenePath.c_str()), vexo_OK);
    EXPECT_TRUE(log.contains("Open File " + scenePath + " Succeeded"));
    EXPECT_EQ(cursor->GetType(), vexo_IxNode::kDocument);

    ASSERT_EQ(cursor->ToFirstChild("dorv"), vexo_OK);
    ASSERT_EQ(cursor->ToFirstChild("scene"), vexo_OK);
    EXPECT_EQ(text(cursor->GetAttribute("file")), "globe.m3g");
    EXPECT_EQ(cursor->GetIntAttribute("mem_usage"), 2048);
    // The attribute is absent, so the fallback is returned.
    EXPECT_EQ(cursor->GetIntAttribute("image_mem_usage", -1), -1);

    // Without a name, a move also stops at comments and not just at elements.
    ASSERT_EQ(cursor->ToFirstChild(), vexo_OK);
    EXPECT_EQ(cursor->GetType(), vexo_IxNode::kComment);
    EXPECT_EQ(text(cursor->GetValue()), " camera ");
    EXPECT_EQ(text(cursor->GetAttribute("id")), "");
    ASSERT_EQ(cursor->ToNextSibling(), vexo_OK);
    EXPECT_EQ(text(cursor->GetValue()), "camera");
    EXPECT_FLOAT_EQ(cursor->GetFloatAttribute("near"), 0.5f);
    // The camera is the last child. This failed step leaves no node, and the climb below returns
    // to the scene and not to the document root.
    EXPECT_EQ(cursor->ToNextSibling(), vexo_XML_NODE_ERROR);
    EXPECT_EQ(cursor->ToParent(), vexo_OK);
    EXPECT_EQ(text(cursor->GetValue()), "scene");

    ASSERT_EQ(cursor->ToNextSibling("triggers"), vexo_OK);
    EXPECT_THAT(events(cursor.Get()), ElementsAre("ONLOAD", "CUSTOM5"));
    EXPECT_EQ(text(cursor->GetValue()), "triggers");

    ASSERT_EQ(cursor->ToFirstChild("note"), vexo_OK);
    ASSERT_EQ(cursor->ToFirstChild(), vexo_OK);
    EXPECT_EQ(cursor->GetType(), vexo_IxNode::kText);
    // TinyXML condenses white space, and no carriage return is left to keep.
    EXPECT_EQ(text(cursor->GetValue()), "text over lines");
    EXPECT_EQ(text(cursor->GetAttribute("event")), "");

    // The first climb goes from the text to note, the second from note to triggers.
    ASSERT_EQ(cursor->ToParent(), vexo_OK);
    ASSERT_EQ(cursor->ToParent(), vexo_OK);
    ASSERT_EQ(cursor->ToLastChild(), vexo_OK);
    EXPECT_EQ(text(cursor->GetAttribute("event")), "CUSTOM5");
}

TEST_F(XmlTest, AMissingChildLeavesTheCursorOnNoNodeFromWhereItClimbsBack) {
    ASSERT_EQ(cursor->LoadFile(folder.write("data.xml", "<data><item/></data>").c_str()), vexo_OK);
    // The miss counts as a step down, so it has to be undone with one climb before the next
    // search.
    EXPECT_EQ(cursor->ToFirstChild("dorv"), vexo_XML_NODE_ERROR);
    EXPECT_FALSE(cursor->HasNode());

    EXPECT_EQ(cursor->GetType(), vexo_IxNode::kNoNode);
    EXPECT_EQ(text(cursor->GetValue()), "");
    EXPECT_EQ(text(cursor->GetAttribute("x")), "");
    // With no node to act on, the setters and Clear do nothing; the searches below still find the
    // document as it was loaded.
    cursor->SetValue("x");
    cursor->SetAttribute("x", "y");
    cursor->SetAttribute("x", 1);
    cursor->SetAttribute("x", 1.5);
    cursor->RemoveAttribute("x");
    cursor->Clear();
    // Moves made from no node fail without going deeper. That is why a single climb after these
    // four reaches the document again.
    EXPECT_EQ(cursor->ToFirstChild(), vexo_XML_NODE_ERROR);
    EXPECT_EQ(cursor->ToLastChild(), vexo_XML_NODE_ERROR);
    EXPECT_EQ(cursor->ToNextSibling(), vexo_XML_NODE_ERROR);
    EXPECT_EQ(cursor->ToNextSibling("data"), vexo_XML_NODE_ERROR);
    EXPECT_EQ(cursor->AddChild("x"), vexo_XML_NODE_ERROR);

    ASSERT_EQ(cursor->ToParent(), vexo_OK);
    EXPECT_EQ(cursor->GetType(), vexo_IxNode::kDocument);
    ASSERT_EQ(cursor->ToFirstChild("data"), vexo_OK);
    // The same miss one level down returns to data, so the way back is the parent and not the
    // root.
    EXPECT_EQ(cursor->ToFirstChild("scene"), vexo_XML_NODE_ERROR);
    ASSERT_EQ(cursor->ToParent(), vexo_OK);
    EXPECT_EQ(text(cursor->GetValue()), "data");

    EXPECT_EQ(cursor->ToParent(), vexo_OK);
    EXPECT_EQ(cursor->ToParent(), vexo_XML_NODE_ERROR);
    // Repeated to show that a failed climb at the top changes nothing.
    EXPECT_EQ(cursor->ToParent(), vexo_XML_NODE_ERROR);
}

TEST_F(XmlTest, AClonedCursorMovesOnItsOwn) {
    ASSERT_EQ(cursor->LoadFile(scenePath.c_str()), vexo_OK);
    cursor->ToFirstChild("dorv");
    vexo_XmlCursor clone(cursor.Get());
    ASSERT_EQ(clone->ToFirstChild("triggers"), vexo_OK);
    EXPECT_THAT(events(clone.Get()), ElementsAre("ONLOAD", "CUSTOM5"));
    EXPECT_EQ(text(cursor->GetValue()), "dorv");
    // The clone went down from dorv to triggers by its own move, so it can climb back to dorv
    // after running off the end.
    EXPECT_EQ(clone->ToNextSibling("none"), vexo_XML_NODE_ERROR);
    EXPECT_EQ(clone->ToParent(), vexo_OK);
    EXPECT_EQ(text(clone->GetValue()), "dorv");
}

TEST_F(XmlTest, AClonedCursorTakesOnlyThePosition) {
    ASSERT_EQ(cursor->LoadFile(scenePath.c_str()), vexo_OK);
    cursor->ToFirstChild("dorv");
    cursor->ToFirstChild("scene");
    cursor->ToFirstChild("camera");

    // Off the end, a fresh clone has nowhere to climb back to.
    vexo_XmlCursor fresh(cursor.Get());
    // The clone was placed on camera directly and has made no move of its own, so the climb after
    // this miss has no parent to return to.
    EXPECT_EQ(fresh->ToNextSibling(), vexo_XML_NODE_ERROR);
    EXPECT_EQ(fresh->ToParent(), vexo_XML_NODE_ERROR);

    // One that had moved before climbs back to where its own moves had led.
    vexo_XmlCursor moved(cursor.Get());
    // Climbs from camera to scene and on to dorv. The step down to triggers then records dorv as
    // the way back.
    moved->ToParent();
    moved->ToParent();
    ASSERT_EQ(moved->ToFirstChild("triggers"), vexo_OK);
    // Only the position is taken over. After the miss the climb leads to dorv, the parent recorded
    // earlier, although the parent of camera is scene.
    moved->Clone(cursor.Get());
    EXPECT_EQ(text(moved->GetValue()), "camera");
    EXPECT_EQ(moved->ToNextSibling(), vexo_XML_NODE_ERROR);
    ASSERT_EQ(moved->ToParent(), vexo_OK);
    EXPECT_EQ(text(moved->GetValue()), "dorv");
}

TEST_F(XmlTest, TheChildElementsCanBeVisitedWithoutMovingTheParent) {
    ASSERT_EQ(cursor->LoadFile(scenePath.c_str()), vexo_OK);
    cursor->ToFirstChild("dorv");
    cursor->ToFirstChild("triggers");
    std::vector<std::string> names;
    for (vexo_IxNode* child : vexo_XmlChildren(cursor.Get())) {
        names.push_back(text(child->GetValue()));
        // Moving the visited child must not disturb the loop, which still reaches all three
        // children.
        child->ToFirstChild();
    }
    EXPECT_THAT(names, ElementsAre("trigger", "note", "trigger"));
    std::vector<std::string> triggers;
    for (vexo_IxNode* child : vexo_XmlChildren(cursor.Get(), "trigger")) {
        triggers.push_back(text(child->GetAttribute("event")));
    }
    EXPECT_THAT(triggers, ElementsAre("ONLOAD", "CUSTOM5"));
    EXPECT_EQ(text(cursor->GetValue()), "triggers");
}

TEST_F(XmlTest, AChangedDocumentIsSavedAndReadAgain) {
    ASSERT_EQ(cursor->LoadFile(scenePath.c_str()), vexo_OK);
    cursor->ToFirstChild("dorv");
    // A second cursor on the scene element, taken before the main one moves on, serves later as
    // the source of a copy.
    vexo_XmlCursor scene(cursor.Get());
    scene->ToFirstChild("scene");
    cursor->ToFirstChild("triggers");

    cursor->SetAttribute("count", 2);
    cursor->SetAttribute("speed", 0.25);
    // These characters must be escaped in the file and come back unchanged when it is read again.
    cursor->SetAttribute("name", "a&b<c\"");
    vexo_XmlCursor first(cursor.Get());
    ASSERT_EQ(first->ToFirstChild("trigger"), vexo_OK);
    // The node is named by a cursor standing on it. That cursor is left on no node, since its
    // element no longer exists.
    ASSERT_EQ(cursor->RemoveChild(first.Get()), vexo_OK);
    EXPECT_FALSE(first->HasNode());
    // Adding a child moves the cursor onto it, so the attributes below go to the new trigger and a
    // climb is needed afterwards.
    ASSERT_EQ(cursor->AddChild("trigger"), vexo_OK);
    cursor->SetAttribute("event", "CUSTOM7");
    cursor->SetAttribute("gone", "x");
    cursor->RemoveAttribute("gone");
    ASSERT_EQ(cursor->ToParent(), vexo_OK);
    // Adds a copy of the whole element with its children, and the cursor moves onto the copy.
    // Renaming it there leaves the original scene as it is.
    ASSERT_EQ(cursor->AddChild(scene.Get()), vexo_OK);
    cursor->SetValue("copy");
    ASSERT_EQ(cursor->ToParent(), vexo_OK);
    // The scene cursor still stands on the original, whose parent is dorv and not triggers, so it
    // cannot be removed from here.
    EXPECT_EQ(cursor->RemoveChild(scene.Get()), vexo_XML_NODE_ERROR);

    const std::string copyPath = folder.path("copy.xml");
    ASSERT_EQ(cursor->SaveFile(copyPath.c_str()), vexo_OK);
    // The source was full of carriage returns; the saved file has none.
    EXPECT_EQ(folder.read("copy.xml").find('\r'), std::string::npos);

    vexo_XmlCursor reread;
    ASSERT_EQ(reread->LoadFile(copyPath.c_str()), vexo_OK);
    reread->ToFirstChild("dorv");
    reread->ToFirstChild("triggers");
    EXPECT_EQ(text(reread->GetAttribute("count")), "2");
    EXPECT_EQ(text(reread->GetAttribute("speed")), "0.25");
    EXPECT_EQ(text(reread->GetAttribute("name")), "a&b<c\"");
    EXPECT_EQ(text(reread->GetAttribute("gone")), "");
    ASSERT_EQ(reread->ToFirstChild("copy"), vexo_OK);
    EXPECT_EQ(text(reread->GetAttribute("file")), "globe.m3g");
    ASSERT_EQ(reread->ToFirstChild("camera"), vexo_OK);
    EXPECT_EQ(text(reread->GetAttribute("id")), "4");
    // Two climbs lead from camera over copy back to triggers.
    reread->ToParent();
    reread->ToParent();
    // ONLOAD was removed and CUSTOM7 was added behind the remaining trigger, while note and copy
    // are passed over by name.
    EXPECT_THAT(events(reread.Get()), ElementsAre("CUSTOM5", "CUSTOM7"));

    // Without a path, the document goes back to the file it came from.
    reread->Clear();
    ASSERT_EQ(reread->SaveFile(), vexo_OK);
    vexo_XmlCursor emptied;
    ASSERT_EQ(emptied->LoadFile(copyPath.c_str()), vexo_OK);
    emptied->ToFirstChild("dorv");
    EXPECT_EQ(emptied->ToFirstChild("triggers"), vexo_OK);
    // Clear removed the children but kept the triggers element itself.
    EXPECT_EQ(emptied->ToFirstChild(), vexo_XML_NODE_ERROR);
}

TEST_F(XmlTest, SavingFailsWhenTheFileCannotBeWrittenInFull) {
    ASSERT_EQ(cursor->LoadFile(scenePath.c_str()), vexo_OK);
    // This Linux device can be opened but refuses the data for lack of space, so the error shows
    // only when the writing itself is checked.
    EXPECT_EQ(cursor->SaveFile("/dev/full"), vexo_XML_SAVE_FILE_ERROR);
    // Here the folder does not exist, so the file cannot even be opened.
    EXPECT_EQ(cursor->SaveFile(folder.path("missing/x.xml").c_str()), vexo_XML_SAVE_FILE_ERROR);
}

TEST_F(XmlTest, FilesThatCannotBeReadKeepTheDocumentAndOnesThatDoNotParseEmptyIt) {
    std::string nested;
    for (int i = 0; i < 300; ++i) {
        nested += "<a>";
    }
    // The flag tells whether the old document and the cursor's position survive. A missing file,
    // an empty one and a folder yield no text to parse and change nothing. The other three reach
    // the parser and leave an empty document; the last of them ends in the middle of a UTF-8
    // sequence.
    const struct {
        std::string path;
        bool kept;
    } cases[] = {
        {folder.path("missing.xml"), true},
        {folder.write("empty.xml", ""), true},
        {folder.path(), true},
        {folder.write("broken.xml", "<dorv><scene></dorv>"), false},
        {folder.write("deep.xml", nested), false},
        {folder.write("cut.xml", "<dorv a=\"\xE2\x82"), false},
    };
    for (const auto& c : cases) {
        // Loaded afresh each time, since a failed parse in the previous round may have emptied the
        // document.
        ASSERT_EQ(cursor->LoadFile(scenePath.c_str()), vexo_OK);
        cursor->ToFirstChild("dorv");
        EXPECT_EQ(cursor->LoadFile(c.path.c_str()), vexo_XML_LOAD_FILE_ERROR) << c.path;
        if (c.kept) {
            EXPECT_EQ(text(cursor->GetValue()), "dorv") << c.path;
            EXPECT_EQ(cursor->ToParent(), vexo_OK) << c.path;
        }
        // Reached by the climb above if the document was kept, and otherwise because the failed
        // load put the cursor there.
        EXPECT_EQ(cursor->GetType(), vexo_IxNode::kDocument) << c.path;
        const bool holdsScene =
            cursor->ToFirstChild("dorv") == vexo_OK && cursor->ToFirstChild("triggers") == vexo_OK;
        EXPECT_EQ(holdsScene, c.kept) << c.path;
    }
}

TEST_F(XmlTest, DocumentsNestedDeeperThan256AreRefused) {
    // Both texts are well formed, so only the depth can decide.
    for (const int depth : {256, 257}) {
        std::string nested;
        for (int i = 0; i < depth; ++i) {
            nested += "<a>";
        }
        for (int i = 0; i < depth; ++i) {
            nested += "</a>";
        }
        EXPECT_EQ(cursor->Parse(nested.c_str()), depth <= 256 ? vexo_OK : vexo_XML_LOAD_FILE_ERROR)
            << depth;
    }
}

TEST_F(XmlTest, AReloadReturnsToTheDocument) {
    ASSERT_EQ(cursor->LoadFile(scenePath.c_str()), vexo_OK);
    cursor->ToFirstChild("dorv");
    cursor->ToFirstChild("scene");
    // Loading from two levels down drops the old position; the next search starts at the new
    // document.
    ASSERT_EQ(cursor->LoadFile(folder.write("other.xml", "<data/>").c_str()), vexo_OK);
    EXPECT_EQ(cursor->GetType(), vexo_IxNode::kDocument);
    EXPECT_EQ(cursor->ToFirstChild("dorv"), vexo_XML_NODE_ERROR);
    // Undoes the miss above, so that data is searched for from the document.
    cursor->ToParent();
    EXPECT_EQ(cursor->ToFirstChild("data"), vexo_OK);
    EXPECT_EQ(cursor->Parse("<a/>"), vexo_OK);
    EXPECT_EQ(cursor->ToFirstChild("a"), vexo_OK);
    EXPECT_EQ(cursor->Parse("<a>"), vexo_XML_LOAD_FILE_ERROR);
}

TEST_F(XmlTest, LongNamesAndValuesAreCutTo255Characters) {
    ASSERT_EQ(cursor->Parse("<a/>"), vexo_OK);
    cursor->ToFirstChild("a");
    const std::string name(300, 'n');
    const std::string value(300, 'v');
    cursor->SetAttribute(name.c_str(), value.c_str());
    EXPECT_EQ(text(cursor->GetAttribute(name.substr(0, 255).c_str())), value.substr(0, 255));
    // The name asked for is cut the same way as the stored one, so the full 300 characters find
    // the attribute too. With 254 the name is a different one.
    EXPECT_EQ(text(cursor->GetAttribute(name.c_str())), value.substr(0, 255));
    EXPECT_EQ(text(cursor->GetAttribute(name.substr(0, 254).c_str())), "");
    cursor->SetValue(name.c_str());
    EXPECT_EQ(text(cursor->GetValue()), name.substr(0, 255));
    EXPECT_EQ(cursor->AddChild(value.c_str()), vexo_OK);
    EXPECT_EQ(text(cursor->GetValue()), value.substr(0, 255));
}

TEST_F(XmlTest, APathLongerThan255CharactersIsRefusedRatherThanCut) {
    // The first 255 characters of the long path name another file, which must stay as it is.
    const std::string prefix = folder.path("");
    // Fills the path up to exactly 255 characters: a prefix of 20 would get a name of 235. The
    // long path starts with this very text, so cutting it would overwrite this file.
    const std::string other = folder.write(std::string(255 - prefix.size(), 'f'), "<other/>");
    ASSERT_EQ(other.size(), 255U);
    const std::string longPath = other + "-and-more";
    ASSERT_EQ(cursor->Parse("<mine/>"), vexo_OK);
    EXPECT_EQ(cursor->SaveFile(longPath.c_str()), vexo_XML_SAVE_FILE_ERROR);
    vexo_XmlCursor reread;
    ASSERT_EQ(reread->LoadFile(other.c_str()), vexo_OK);
    ASSERT_EQ(reread->ToFirstChild(), vexo_OK);
    EXPECT_EQ(text(reread->GetValue()), "other");
    // The refused load keeps the document in memory and the cursor on it, as the next two checks
    // show.
    EXPECT_EQ(cursor->LoadFile(longPath.c_str()), vexo_XML_LOAD_FILE_ERROR);
    ASSERT_EQ(cursor->ToFirstChild(), vexo_OK);
    EXPECT_EQ(text(cursor->GetValue()), "mine");
}

/// Visits every node below the cursor's position and reads what a scene reader would.
int walk(vexo_IxNode* cursor) {
    // Leaves the cursor where it found it. That matters to the recursion, because the loop goes on
    // to the next sibling of the child just visited.
    int nodes = 0;
    for (vexo_UtilsRetCode result = cursor->ToFirstChild(); result == vexo_OK;
         result = cursor->ToNextSibling()) {
        nodes += 1 + walk(cursor);
        cursor->GetValue();
        cursor->GetAttribute("event");
    }
    // Needed for a node without children as well, since the failed step down has left the cursor
    // on no node.
    cursor->ToParent();
    return nodes;
}

TEST_F(XmlTest, DamagedTextsAreRefusedOrReadWithoutHarm) {
    const std::string scene = kScene;
    // A fixed seed gives the same 3000 damaged texts in each run, so a failure can be repeated.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245U + 12345U;
        // The low bits of such a generator repeat after short periods, so they are shifted out
        // before the remainder is taken.
        return (seed >> 8) % range;
    };
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        // The length runs from 1 to the full text. It is never 0, which would make the range below
        // zero and the remainder undefined.
        std::string damaged = scene.substr(0, next(static_cast<uint32_t>(scene.size())) + 1);
        for (uint32_t change = next(4); change > 0; --change) {
            // The new byte may be zero, which ends the text early for the parser.
            damaged[next(static_cast<uint32_t>(damaged.size()))] = static_cast<char>(next(256));
        }
        if (cursor->Parse(damaged.c_str()) == vexo_OK) {
            ++parsed;
            // The walk returns the cursor to the document, so the check below holds for accepted
            // and refused texts alike.
            walk(cursor.Get());
        }
        EXPECT_EQ(cursor->GetType(), vexo_IxNode::kDocument);
    }
    // Some damage still leaves a well-formed document, such as a cut after a complete element.
    EXPECT_GT(parsed, 0);
    ASSERT_EQ(cursor->Parse(kScene), vexo_OK);
    // Declaration, comment, dorv, scene, its comment, camera, triggers, two triggers, note and its
    // text make 11. The document itself is not counted.
    EXPECT_EQ(walk(cursor.Get()), 11);
}

TEST_F(XmlTest, CursorsComeFromTheGivenAllocator) {
    vexo_IAllocator& allocator = vexo_NativeAllocator::Instance();
    vexo_IxNode* own = vexo_IxNode::Create(allocator);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetType(), vexo_IxNode::kDocument);
    // A new cursor stands on an empty document of its own.
    EXPECT_EQ(own->ToFirstChild(), vexo_XML_NODE_ERROR);
    vexo_IxNode::Release(allocator, own);
    // Releasing null is allowed and does nothing.
    vexo_IxNode::Release(allocator, nullptr);
}

} // namespace
