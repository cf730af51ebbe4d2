#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Actions/dorv_ActionFactory.h"
#include "Conditions/dorv_ConditionAnimSpeed.h"
#include "Conditions/dorv_ConditionAnimation.h"
#include "Conditions/dorv_ConditionFactory.h"
#include "Elements/dorv_Element3D.h"
#include "Elements/dorv_ElementFactory.h"
#include "Player/DORV.h"
#include "support/LogCapture.h"
#include "vexo_LastError.h"
#include "vexo_XmlCursor.h"

namespace {

/// A cursor on the first element of a text.
struct Node {
    explicit Node(const std::string& xml) {
        EXPECT_EQ(cursor->Parse(xml.c_str()), vexo_OK) << xml;
        EXPECT_EQ(cursor->ToFirstChild(), vexo_OK);
    }
    vexo_IxNode* get() const { return cursor.Get(); }

    vexo_XmlCursor cursor;
};

std::string lastError() {
    return vexo_LastError::Instance().GetLastErrorStr();
}

dorv_Result readPosition(const std::string& position, dorv_ConditionAnimation& condition) {
    const Node node(R"(<condition type="condition_animation" animation="zoom.clp" position=")" +
                    position + "\"/>");
    return condition.Deserialize(node.get());
}

TEST(ConditionAnimationTest, PositionsAreFramesAtOrBetweenOrAway) {
    const struct {
        const char* position;
        std::vector<long> holds;
        std::vector<long> fails;
    } cases[] = {
        {"0", {0}, {1, 41}},
        {"5", {208}, {207, 209}},
        {"5-10", {208, 300, 457}, {207, 458}},
        {"!0", {1, 5000}, {0}},
        {"3;7", {125, 291}, {0, 200}},
        {"3!7", {0, 200}, {125, 291}},
        {"24", {1000}, {999}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.position);
        dorv_ConditionAnimation condition;
        ASSERT_EQ(readPosition(test.position, condition), dorv_OK);
        for (const long position : test.holds) {
            EXPECT_TRUE(condition.IsValid(position)) << position;
        }
        for (const long position : test.fails) {
            EXPECT_FALSE(condition.IsValid(position)) << position;
        }
    }
}

TEST(ConditionAnimationTest, IncompleteExpressionsFailNamingThePosition) {
    for (const char* position : {"-5", "5-", "5;", "!", ""}) {
        SCOPED_TRACE(position);
        dorv_ConditionAnimation condition;
        EXPECT_EQ(readPosition(position, condition), dorv_XML_ATT_NOT_FOUND);
        EXPECT_EQ(lastError(),
                  "dorv_XML_ATT_NOT_FOUND: The XML attribute <position> in node "
                  "<condition> of type <condition_animation> not found.");
    }
    dorv_ConditionAnimation unnamed;
    const Node node(R"(<condition type="condition_animation" position="0"/>)");
    EXPECT_EQ(unnamed.Deserialize(node.get()), dorv_XML_ATT_NOT_FOUND);
    EXPECT_NE(lastError().find("<animation>"), std::string::npos);
}

TEST(ConditionAnimSpeedTest, SpeedExpressions) {
    const struct {
        const char* speed;
        std::vector<float> holds;
        std::vector<float> fails;
    } cases[] = {
        {"0.5-2", {0.5f, 1, 2}, {0.49f, 2.01f}},
        {"!0.5-2", {0.4f, 2.1f}, {0.5f, 1, 2}},
        {"< 0.1", {0.05f, -3}, {0.1f}},
        {">1", {1.5f}, {1}},
        {"-1", {-1}, {1}},
        {"1;-2", {1, -2}, {0}},
        {"!3", {2}, {3}},
        {"2-1", {}, {1, 1.5f, 2}},
        {"!2-1", {0, 1.5f, 5}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.speed);
        dorv_ConditionAnimSpeed condition;
        ASSERT_EQ(condition.DeserializeSpeed(test.speed), dorv_OK);
        for (const float speed : test.holds) {
            EXPECT_TRUE(condition.IsValid(speed)) << speed;
        }
        for (const float speed : test.fails) {
            EXPECT_FALSE(condition.IsValid(speed)) << speed;
        }
    }
}

TEST(ConditionAnimSpeedTest, MalformedSpeedsAndEmptyRangesAreReported) {
    for (const char* speed : {"5 -7", "<1>", "1;2;3", "1<"}) {
        SCOPED_TRACE(speed);
        dorv_ConditionAnimSpeed condition;
        EXPECT_EQ(condition.DeserializeSpeed(speed), dorv_XML_BAD_VALUE_FORMAT);
        EXPECT_EQ(lastError(), std::string("dorv_XML_BAD_VALUE_FORMAT: The value <") + speed +
                                   "> of XML attribute <speed> in node <condition_anim_speed> "
                                   "is not of type <condition_anim_speed>.");
    }
    LogCapture log;
    dorv_ConditionAnimSpeed empty;
    EXPECT_EQ(empty.DeserializeSpeed("2-1"), dorv_OK);
    EXPECT_TRUE(
        log.contains("condition_anim_speed: range [2.000000,1.000000] is empty. "
                     "condition = FALSE always."));

    // Without a speed the condition never holds.
    dorv_ConditionAnimSpeed none;
    const Node node(R"(<condition type="condition_anim_speed" animation="zoom.clp"/>)");
    EXPECT_EQ(none.Deserialize(node.get()), dorv_OK);
    EXPECT_FALSE(none.IsValid(0));
}

TEST(ConditionFactoryTest, OrientationsAreReadExactly) {
    dorv_ConditionFactory* factory = dorv_ConditionFactory::Instance();
    EXPECT_EQ(factory->CreateCondition("Condition_animation"), nullptr);
    for (const char* orientation : {"Landscape", "", "up"}) {
        dorv_Owned<dorv_ConditionFactory> condition(
            factory->CreateCondition("condition_orientation"));
        const Node node(std::string(R"(<condition orientation=")") + orientation + "\"/>");
        EXPECT_EQ(condition->Deserialize(node.get()), dorv_XML_ATT_NOT_VALID) << orientation;
    }
}

/// An element read from XML, as the scene reads it.
struct Element {
    explicit Element(const std::string& xml) : node(xml) {
        element.Reset(
            dorv_ElementFactory::Instance()->CreateElement(node.get()->GetAttribute("type")));
        result = element ? element->Deserialize(node.get()) : dorv_ERROR;
    }

    Node node;
    dorv_Owned<dorv_ElementFactory> element;
    dorv_Result result = dorv_ERROR;
};

const std::string kAction = R"(<action type="send_event" name="e"/>)";
const std::string kBadCondition = R"(<condition type="condition_sky"/>)";

TEST(ElementTest, MeshIdListsCollapseAndFailWhenEmpty) {
    const struct {
        const char* list;
        const char* ids;
    } cases[] = {
        // In bucket order: 13 x 69069 falls in bucket 8 of 17, 12 x 69069 in bucket 10.
        {"12;;13;", "13;12;"},
        {"7", "7;"},
        {"abc", "0;"},
        {"5;5", "5;"},
    };
    for (const auto& test : cases) {
        dorv_Element3D element;
        EXPECT_EQ(element.DeserializeMeshIdList(test.list), dorv_OK) << test.list;
        EXPECT_EQ(std::string(element.SerializeMeshIdList().c_str()),
                  std::string("id_list ") + test.ids);
    }
    Element lone(R"(<element type="3d" id_list=";">)" + kAction + "</element>");
    EXPECT_EQ(lone.result, dorv_XML_BAD_VALUE_FORMAT);
    EXPECT_EQ(lastError(),
              "dorv_XML_NODE_NOT_FOUND: The XML node <action> in parent node "
              "<element> not found.");
}

TEST(ElementTest, OnlyA3dElementOutlivesABadCondition) {
    Element threeD(R"(<element type="3d" id_list="5">)" + kBadCondition + kAction + "</element>");
    EXPECT_EQ(threeD.result, dorv_OK);
    Element area(R"(<element type="area">)" + kBadCondition + kAction + "</element>");
    EXPECT_EQ(area.result, dorv_XML_NODE_NOT_FOUND);
    Element twoD(R"(<element type="2d" mesh_id="5">)" + kBadCondition + kAction + "</element>");
    EXPECT_EQ(twoD.result, dorv_XML_ATT_NOT_VALID);
}

TEST(ElementTest, UnknownActionsAndMissingActions) {
    Element unknown(R"(<element type="area"><action type="Pause"/></element>)");
    EXPECT_EQ(unknown.result, dorv_XML_BAD_VALUE_FORMAT);
    EXPECT_EQ(lastError(),
              "dorv_XML_BAD_VALUE_FORMAT: The value <Pause> of XML attribute <type> "
              "in node <action> is not of type <Action>.");
    Element none(R"(<element type="area"/>)");
    EXPECT_EQ(none.result, dorv_XML_NODE_NOT_FOUND);
    EXPECT_EQ(dorv_ElementFactory::Instance()->CreateElement("3D"), nullptr);
}

TEST(ActionFactoryTest, MakesTheTwentyTypesByExactName) {
    const char* const kTypes[] = {"sequenced",
                                  "parallel",
                                  "animation",
                                  "relative_animation",
                                  "load_scene",
                                  "unload_scene",
                                  "play_sound",
                                  "send_event",
                                  "forward_animation",
                                  "set_animation",
                                  "refresh_content",
                                  "send_content_touched",
                                  "pause",
                                  "send_row_ids",
                                  "blend_animation",
                                  "loop_animation",
                                  "water_effect",
                                  "touch_effects",
                                  "activate_streaming",
                                  "rotation"};
    dorv_ActionFactory* factory = dorv_ActionFactory::Instance();
    for (const char* type : kTypes) {
        dorv_OwnedAction first(factory->CreateAction(type));
        dorv_OwnedAction second(factory->CreateAction(type));
        ASSERT_NE(first.Get(), nullptr) << type;
        EXPECT_NE(first.Get(), second.Get());
        EXPECT_TRUE(first->IsFinished()) << type;
        dorv_OwnedAction copy(first->Clone());
        EXPECT_NE(copy.Get(), nullptr) << type;
    }
    for (const char* type : {"", "rotate", "Pause"}) {
        EXPECT_EQ(factory->CreateAction(type), nullptr) << type;
    }
    factory->DisposeAction(nullptr);
}

TEST(ActionReadingTest, RequiredAttributesAndBadValues) {
    const struct {
        const char* xml;
        dorv_Result result;
        const char* error;
    } cases[] = {
        {R"(<action type="send_event"/>)", dorv_XML_ATT_NOT_FOUND,
         "dorv_XML_ATT_NOT_FOUND: The XML attribute <name> in node <action> of type "
         "<send_event> not found."},
        {R"(<action type="animation" name="a.clp" on_interrupt="Stop" direction="forward"
             anchors="0"/>)",
         dorv_XML_ATT_NOT_VALID,
         "dorv_XML_ATT_NOT_VALID: An XML attribute <on_interrupt> in node <animation> is not "
         "valid."},
        {R"(<action type="animation" name="a.clp" direction="sideways" anchors="0"/>)",
         dorv_XML_BAD_VALUE_FORMAT,
         "dorv_XML_BAD_VALUE_FORMAT: The value <sideways> of XML attribute <direction> in node "
         "<action> is not of type <Animation direction>."},
        {R"(<action type="animation" name="a.clp" direction="forward" anchors=";;"/>)",
         dorv_XML_BAD_VALUE_FORMAT, nullptr},
        {R"(<action type="animation" name="a.clp" direction="forward" anchors="0"/>)",
         dorv_XML_NODE_NOT_FOUND,
         "dorv_XML_NODE_NOT_FOUND: The XML node <interpolator> in parent node <animation> not "
         "found."},
        {R"(<action type="forward_animation" name="a.clp"/>)", dorv_XML_BAD_VALUE_FORMAT,
         "dorv_XML_BAD_VALUE_FORMAT: The value <> of XML attribute <durationX and durationY> in "
         "node <action> is not of type <Numeric>."},
        {R"(<action type="loop_animation" name="a.clp" operation="Play"/>)", dorv_XML_ATT_NOT_VALID,
         "dorv_XML_ATT_NOT_VALID: An XML attribute <operation> in node <loop_animation> is not "
         "valid."},
        {R"(<action type="rotation" pivot_x="1"><interpolator type="set"/></action>)",
         dorv_XML_ATT_NOT_FOUND,
         "dorv_XML_ATT_NOT_FOUND: The XML attribute <geometry_id> in node <rotation> of type "
         "<Numeric> not found."},
        {R"(<action type="rotation" geometry_id="3"><interpolator type="spin"/></action>)",
         dorv_XML_ATT_NOT_VALID,
         "dorv_XML_ATT_NOT_VALID: An XML attribute <interpolator> in node <rotation> is not "
         "valid."},
        {R"(<action type="sequenced"><action type="nothing"/></action>)", dorv_XML_BAD_VALUE_FORMAT,
         "dorv_XML_BAD_VALUE_FORMAT: The value <sequenced> of XML attribute <type> in node "
         "<action> is not of type <Action>."},
        {R"(<action type="water_effect" operation="pour"/>)", dorv_XML_ATT_NOT_VALID,
         "dorv_XML_ATT_NOT_VALID: An XML attribute <operation> in node <water_effect> is not "
         "valid."},
        {R"(<action type="activate_streaming" operation="activate"/>)", dorv_XML_ATT_NOT_FOUND,
         "dorv_XML_ATT_NOT_FOUND: The XML attribute <geometry_id> in node <activate_streaming> "
         "of type <Numeric> not found."},
        {R"(<action type="blend_animation" duration_ms="5"/>)", dorv_XML_ATT_NOT_FOUND,
         "dorv_XML_ATT_NOT_FOUND: The XML attribute <mesh> in node <action> of type "
         "<blend_animation> not found."},
        {R"(<action type="set_animation" name="a.clp"/>)", dorv_XML_ATT_NOT_FOUND,
         "dorv_XML_ATT_NOT_FOUND: The XML attribute <position> in node <action> of type "
         "<set_animation> not found."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.xml);
        vexo_LastError::Instance().SetLastErrorConstStr("");
        const Node node(test.xml);
        dorv_OwnedAction action(
            dorv_ActionFactory::Instance()->CreateAction(node.get()->GetAttribute("type")));
        ASSERT_NE(action.Get(), nullptr);
        EXPECT_EQ(action->Deserialize(node.get()), test.result);
        if (test.error) {
            EXPECT_EQ(lastError(), test.error);
        }
    }
}

} // namespace

namespace {

// Faces start their actions without asking DryRun first.
TEST(ActionStartTest, ARotationWithoutItsObjectFailsToStart) {
    const Node node(R"(<action type="rotation" geometry_id="3" pivot_y="1">
        <interpolator type="const_velocity" speed="1" time_limit="100"/></action>)");
    dorv_OwnedAction rotation(dorv_ActionFactory::Instance()->CreateAction("rotation"));
    ASSERT_EQ(rotation->Deserialize(node.get()), dorv_OK);
    rotation->Init();
    EXPECT_FALSE(rotation->DryRun());
    EXPECT_EQ(rotation->Start(), dorv_ERROR);
    EXPECT_TRUE(rotation->IsFinished());
}

} // namespace
