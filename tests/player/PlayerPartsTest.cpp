// The flat interface needs no other header.
#include "Player/DORV.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Player/dorv_Controller.h"
#include "Player/dorv_DebugTrace.h"
#include "Player/dorv_DisplayState.h"
#include "Player/dorv_DisplayStateObserver.h"
#include "Player/dorv_EventConvertor.h"
#include "Player/dorv_GLContextNADispatcher.h"
#include "Player/dorv_GLContextNAObserver.h"
#include "Player/dorv_Repository.h"
#include "Player/dorv_Result.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/dorv_SceneStateManager.h"
#include "Scene/dorv_TickDispatcher.h"
#include "Scene/dorv_TickObserver.h"
#include "Scene/dorv_TransformationState.h"
#include "Scene/dorv_VYRN_Utils.h"
#include "Shader/VyrnShaderAppearance.h"
#include "Shader/VyrnShaderUniforms.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/SteppedClock.h"

namespace {

// The cases pin down the mapping: a code already in the player's range, 0x80013, passes through
// unchanged, and 0x20001 to 0x20004 become the four consecutive codes 0x8000D to 0x80010. Other
// non-zero codes, such as 0x20005, 0x20000 and 7, fall back to 0x80002, while 0 has its own
// result, 0x80001.
TEST(ResultCodes, ForeignCodesBecomeThePlayersOwn) {
    const struct {
        unsigned long in;
        dorv_Result out;
    } cases[] = {{0x80013, 0x80013}, {0x20001, 0x8000D}, {0x20002, 0x8000E},
                 {0x20003, 0x8000F}, {0x20004, 0x80010}, {0x20005, 0x80002},
                 {0x20000, 0x80002}, {7, 0x80002},       {0, 0x80001}};
    for (const auto& c : cases) {
        // The input is streamed in hex, so a failing row can be found in the table as it is
        // written there.
        EXPECT_EQ(dorv_RetCode2dorv_Result(c.in), c.out) << std::hex << c.in;
    }
    EXPECT_EQ(dorv_UtilsRetCode2dorv_Result(0x20000), dorv_ERROR);
}

// The two lookups must stay inverse to each other for the listed names. Numbered custom gestures
// are computed as 9 plus the number: CUSTOM5 gives 14 and CUSTOM80 gives 89.
TEST(EventConvertor, NamesAndCodesMatch) {
    dorv_EventConvertor* convertor = dorv_EventConvertor::Instance();
    const struct {
        const char* name;
        int code;
    } names[] = {{"CLICK", 1},      {"DOUBLE_CLICK", 2}, {"FLICK_RIGHT", 3}, {"FLICK_LEFT", 4},
                 {"FLICK_DOWN", 5}, {"FLICK_UP", 6},     {"DRAG", 7},        {"END_DRAG", 8},
                 {"CUSTOM", 9},     {"CUSTOM1", 10},     {"CUSTOM5", 14},    {"CUSTOM80", 89}};
    for (const auto& n : names) {
        EXPECT_EQ(convertor->String2Gesture(n.name), n.code) << n.name;
        EXPECT_STREQ(convertor->Gesture2String(n.code).c_str(), n.name);
    }
    // Matching is case-sensitive and covers the whole name, so "click" and "DRAGS" both yield 0,
    // the code for an unknown gesture.
    for (const char* unknown : {"click", "unknown", "", "DRAGS"}) {
        EXPECT_EQ(convertor->String2Gesture(unknown), 0) << unknown;
    }
    // CUSTOM is the exception to whole-name matching: a suffix that is no number counts as 0,
    // which leaves the plain CUSTOM code 9.
    EXPECT_EQ(convertor->String2Gesture("CUSTOMX"), 9);
    EXPECT_STREQ(convertor->Gesture2String(0).c_str(), "unknown");
    EXPECT_STREQ(convertor->Gesture2String(-3).c_str(), "unknown");
    dorv_EventConvertor::ReleaseInstance();

    // A const object without an initialiser compiles only if the type initialises its own members,
    // so this declaration already relies on the defaults checked below.
    const dorv_Event event;
    EXPECT_EQ(event.gesture, 0);
    EXPECT_EQ(event.x + event.y + event.dx + event.dy, 0);
    EXPECT_EQ(event.progressValues, nullptr);
    EXPECT_EQ(event.progressCount, 0u);
}

TEST(EngineUtilities, TablesAndProjection) {
    using U = dorv_VYRN_Utils;
    const struct {
        int format;
        unsigned glFormat;
        unsigned glType;
    } formats[] = {{96, 0x1906, 0x1401},
                   {97, 0x1909, 0x1401},
                   {98, 0x190A, 0x1401},
                   {99, 0x1907, 0x1401},
                   {100, 0x1908, 0x1401},
                   {101, 0x1907, 0x8363},
                   {102, 0x1908, 0x8034},
                   {103, 0x1908, 0x8033},
                   {104, 0x1908, 0x1401},
                   {105, 0x8C01, 0x1401},
                   {106, 0x8C03, 0x1401},
                   {107, 0x8C00, 0x1401},
                   {108, 0x8C02, 0x1401},
                   {95, 0, 0},
                   {109, 0, 0}};
    // Both lookups are needed to describe a format: 102 and 103 share the GL format 0x1908 and
    // differ in the type alone. Rows 95 and 109 lie just outside the range at either end and must
    // give 0 for both.
    for (const auto& f : formats) {
        EXPECT_EQ(U::ConvertVYRNTextureFormat2GL(f.format), f.glFormat) << f.format;
        EXPECT_EQ(U::ConvertVYRNTextureType2GL(f.format), f.glType) << f.format;
    }
    const struct {
        int type;
        int target;
        const char* uniform;
    } colors[] = {{0, 1024, "material_state.ambient_color"},
                  {1, 2048, "material_state.diffuse_color"},
                  {2, 4096, "material_state.emission_color"},
                  {3, 8192, "material_state.specular_color"},
                  {7, 1024, "material_state.ambient_color"}};
    // The target doubles with each type, from 1024 for 0 to 8192 for 3. The value 7 names no
    // material type and falls back to the ambient pair.
    for (const auto& c : colors) {
        const auto type = static_cast<U::EMaterialType>(c.type);
        EXPECT_EQ(U::Convert2VYRN(type), c.target);
        EXPECT_STREQ(U::Convert2ShaderUniform(type), c.uniform);
    }

    // The matrix is read row by row, with the translation in the fourth column. For the point (1,
    // 1, 5) that gives x = 2 + 1 = 3, y = 4 + 2 = 6 and w = 2, so the divided result is (1.5, 3).
    const float scale[16] = {2, 0, 0, 1, 0, 4, 0, 2, 0, 0, 1, 0, 0, 0, 0, 2};
    float out[2] = {};
    U::Convert3dTo2d(1, 1, 5, scale, out);
    EXPECT_FLOAT_EQ(out[0], 1.5f);
    EXPECT_FLOAT_EQ(out[1], 3);
    // Same matrix with a last row of zeros, so w is 0. The division is then skipped and the
    // undivided (3, 6) comes out, not an infinity.
    const float flat[16] = {2, 0, 0, 1, 0, 4, 0, 2, 0, 0, 1, 0, 0, 0, 0, 0};
    U::Convert3dTo2d(1, 1, 5, flat, out);
    EXPECT_FLOAT_EQ(out[0], 3);
    EXPECT_FLOAT_EQ(out[1], 6);
}

using ShaderAppearanceTest = EngineTest;

// The colour uniform and the samplers sit in two separate uniform sets, so the helpers have to
// search every set attached to the appearance and not just the first.
TEST_F(ShaderAppearanceTest, ColoursTexturesAndPixelsReachTheUniforms) {
    using U = dorv_VYRN_Utils;
    VyrnShaderUniforms colors;
    const int32_t diffuse =
        colors.addUniform("material_state.diffuse_color", VyrnShaderVariable::kVec4, 0);
    VyrnShaderUniforms samplers;
    samplers.addUniform("tex_0", VyrnShaderVariable::kSampler2D, 0);
    const int32_t second = samplers.addUniform("tex_1", VyrnShaderVariable::kSampler2D, 0);
    VyrnShaderAppearance appearance;
    appearance.addShaderUniforms(&colors);
    appearance.addShaderUniforms(&samplers);

    // The packed colour is ordered alpha, red, green, blue from the top byte down: 0x80FF0000
    // becomes red 1.0 and alpha 128 / 255 = 0.50196. Reading it back must rebuild the same
    // integer.
    U::SetMaterialColor(&appearance, U::kDiffuse, 0x80FF0000);
    const auto* rgba = static_cast<const float*>(colors.getUniformValue(diffuse));
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    EXPECT_FLOAT_EQ(rgba[1], 0.0f);
    EXPECT_FLOAT_EQ(rgba[2], 0.0f);
    EXPECT_NEAR(rgba[3], 0.50196f, 1e-5f);
    EXPECT_EQ(U::GetMaterialColor(&appearance, U::kDiffuse), 0x80FF0000u);
    // No attached set has a specular uniform, and a missing uniform reads as 0.
    EXPECT_EQ(U::GetMaterialColor(&appearance, U::kSpecular), 0u);

    const uint8_t black[2 * 2 * 4] = {};
    auto* first = new VyrnTexture2D(new VyrnImage2D(VyrnImageBase::kRGBA, 2, 2, black));
    auto* other = new VyrnTexture2D(new VyrnImage2D(VyrnImageBase::kRGBA, 2, 2, black));
    U::SetTexture2d(&appearance, first, 0);
    samplers.setUniformValue(second, other);
    // There are just two samplers, yet asking with 3 still returns the texture of the first one.
    EXPECT_EQ(U::GetTexture2d(&appearance, 3), first);

    // From the second sampler on, and only into an image of the same size and format.
    uint8_t white[2 * 2 * 4];
    std::fill(std::begin(white), std::end(white), 0xFF);
    // A 3 by 2 RGBA image would need 24 bytes and the buffer holds 16, so the mismatch has to be
    // noticed before anything is copied. The target's first byte staying 0 shows that the call did
    // nothing.
    U::SetImageBuffer(&appearance, white, 3, 2, VyrnImageBase::kRGBA, 1);
    EXPECT_EQ(other->getImage()->getImageArray()[0], 0);
    U::SetImageBuffer(&appearance, white, 2, 2, VyrnImageBase::kRGBA, 1);
    EXPECT_EQ(other->getImage()->getImageArray()[0], 0xFF);
    // The accepted write went to the sampler at index 1, and the texture of the first sampler
    // keeps its black pixels.
    EXPECT_EQ(first->getImage()->getImageArray()[0], 0);

    // Order matters here: the sets are detached and both samplers emptied first, so that no
    // uniform still points at a texture when it is deleted.
    appearance.removeShaderUniforms();
    samplers.setUniformValue(0, static_cast<VyrnTexture*>(nullptr));
    samplers.setUniformValue(second, static_cast<VyrnTexture*>(nullptr));
    for (VyrnTexture2D* texture : {first, other}) {
        // The image goes first because it is reached through the texture, and the pointer could
        // not be fetched once the texture is gone.
        delete texture->getImage();
        delete texture;
    }
}

// Importance rises from idle through responsive and blocking to interruptible, and the order of
// the SetState calls plays no part. Holds are counted per state, so each SetState needs its own
// ReleaseState.
TEST(SceneStateManager, TheMostImportantHeldStateWins) {
    using M = dorv_SceneStateManager;
    M manager;
    manager.SetState(M::kResponsive);
    manager.SetState(M::kBlocking);
    manager.SetState(M::kInterruptible);
    EXPECT_EQ(manager.GetState(), M::kInterruptible);
    manager.ReleaseState(M::kInterruptible);
    EXPECT_EQ(manager.GetState(), M::kBlocking);
    // Blocking is now held twice. The first release below leaves one hold, so the state stays
    // blocking, and the second lets responsive show through.
    manager.SetState(M::kBlocking);
    manager.ReleaseState(M::kBlocking);
    EXPECT_EQ(manager.GetState(), M::kBlocking);
    manager.ReleaseState(M::kBlocking);
    EXPECT_EQ(manager.GetState(), M::kResponsive);
    // Releasing a state nobody holds, setting idle, and passing values outside the enum, 7 and -1,
    // must all leave the answer as it was.
    manager.ReleaseState(M::kInterruptible);
    manager.SetState(M::kIdle);
    manager.SetState(static_cast<M::ESceneState>(7));
    manager.ReleaseState(static_cast<M::ESceneState>(-1));
    EXPECT_EQ(manager.GetState(), M::kResponsive);
    manager.ReleaseState(M::kResponsive);
    // With no hold left the manager reports idle, so idle need not be set to be reached.
    EXPECT_EQ(manager.GetState(), M::kIdle);
}

/// Notes its name when ticked, and runs `then` afterwards.
class NamedObserver : public dorv_TickObserver {
public:
    // The list is kept by reference and shared between observers, which is how one vector records
    // the order of calls across all of them. It has to outlive the observers.
    NamedObserver(std::string name, std::vector<std::string>& calls)
        : mName(std::move(name)), mCalls(calls) {}
    // The name is noted before mThen runs. A pass started from inside mThen therefore adds its
    // names after this one, and the nested-pass test depends on that order.
    dorv_Result Tick(vexo_time_t, vexo_time_t) override {
        mCalls.push_back(mName);
        if (mThen) {
            mThen();
        }
        return dorv_OK;
    }
    // Empty by default, in which case Tick just records the name. Tests assign it to change the
    // dispatcher in the middle of a pass.
    std::function<void()> mThen;

private:
    std::string mName;
    std::vector<std::string>& mCalls;
};

// Unregister during a pass marks an observer; the entry itself is taken out once the pass is over.
// A marked observer is skipped if the walk has yet to reach it.
TEST(TickDispatcher, TicksNewestFirstAndRemovesAfterThePass) {
    std::vector<std::string> calls;
    NamedObserver first("first", calls), second("second", calls), third("third", calls),
        late("late", calls);
    dorv_TickDispatcher dispatcher;
    dispatcher.Register(&first);
    dispatcher.Register(&second);
    dispatcher.Register(&third);
    dispatcher.Tick(1, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "second", "first"}));

    // Third leaves and registers a newcomer; it also strikes first, still ahead in the walk.
    third.mThen = [&] {
        dispatcher.Unregister(&third);
        dispatcher.Unregister(&first);
        dispatcher.Register(&late);
        third.mThen = nullptr;
    };
    calls.clear();
    // The walk starts at third, which strikes itself and first. Second is still called, first is
    // skipped, and late is not called yet because newcomers go to the front, which the walk has
    // already passed.
    dispatcher.Tick(2, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "second"}));
    // False means that the mark was cleared when the entry was removed, not that third is
    // registered again: the next pass no longer calls it.
    EXPECT_FALSE(dispatcher.IsDeleted(&third));
    calls.clear();
    dispatcher.Tick(3, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"late", "second"}));

    // Second is registered already. Adding it again and removing it once leaves it called once a
    // pass, still after late. Removing first, which is no longer registered, has no effect.
    dispatcher.Register(&second);
    dispatcher.Unregister(&second);
    dispatcher.Unregister(&first);
    // Settles the pending removals outside a pass, where no walk can be disturbed.
    dispatcher.EraseDeleted();
    calls.clear();
    dispatcher.Tick(4, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"late", "second"}));

    // Restarted between two passes, as a gesture restarts a running action: called in the next
    // pass, and once a pass from then on.
    dispatcher.Unregister(&late);
    dispatcher.Register(&late);
    // Two passes are run because a removal mark left over from Unregister would take effect after
    // the first one and show up as a missing call in the second.
    for (vexo_time_t now : {5, 6}) {
        calls.clear();
        dispatcher.Tick(now, 1);
        EXPECT_EQ(calls, (std::vector<std::string>{"late", "second"})) << now;
    }
}

// Registration order makes the walk go nester, c, b, a. The inner pass runs while the outer one
// stands at nester, so taking b and c out at the end of the inner pass would shift the list under
// the outer walk.
TEST(TickDispatcher, ANestedPassRemovesNothingUnderTheOuterOne) {
    std::vector<std::string> calls;
    NamedObserver a("a", calls), b("b", calls), c("c", calls), nester("nester", calls);
    dorv_TickDispatcher dispatcher;
    for (NamedObserver* observer : {&a, &b, &c, &nester}) {
        dispatcher.Register(observer);
    }
    bool nested = false;
    nester.mThen = [&] {
        // The flag is set before the inner Tick is made. That pass calls nester again, and without
        // the flag it would nest without end.
        if (!std::exchange(nested, true)) {
            dispatcher.Unregister(&b);
            dispatcher.Unregister(&c);
            dispatcher.Tick(2, 1);
        }
    };
    dispatcher.Tick(1, 1);
    // The outer pass notes nester, the inner one nester and a, and the resumed outer walk then
    // adds the second a. Both passes skip b and c.
    EXPECT_EQ(calls, (std::vector<std::string>{"nester", "nester", "a", "a"}));
    calls.clear();
    dispatcher.Tick(3, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"nester", "a"}));
}

class RepositoryTest : public testing::Test {
protected:
    // The repository is a shared instance, so it is released after each test. The next test then
    // starts with an empty tree and ids counting from 1, which the expected ids rely on.
    ~RepositoryTest() override { dorv_Repository::ReleaseInstance(); }
    dorv_Repository& mRepository = *dorv_Repository::Instance();
    const dorv_DataId<int> mId{};
    const dorv_DataId<int> mOtherId{};
};

// StartRegisterBranch adds a child to the current branch and steps into it, and StopRegisterBranch
// steps back to the parent. The tree built here is a player with two scenes, the first of which
// holds an object.
TEST_F(RepositoryTest, DataLandsInTheBranchOfItsScopeAndIsSeenOnlyBelowIt) {
    const vexo_uint32 player = mRepository.StartRegisterBranch(kScopePlayer);
    EXPECT_EQ(player, 1u);
    const vexo_uint32 scene = mRepository.StartRegisterBranch(kScopeScene);
    const vexo_uint32 object = mRepository.StartRegisterBranch(kScopeObject);
    // Two steps up, from the object past the scene to the player, so that the other scene becomes
    // a sibling of the first and not its child.
    mRepository.StopRegisterBranch();
    mRepository.StopRegisterBranch();
    const vexo_uint32 otherScene = mRepository.StartRegisterBranch(kScopeScene);
    mRepository.StopRegisterBranch();
    mRepository.StopRegisterBranch();

    int sceneValue = 1, objectValue = 2;
    // The value is registered through the object but with scene scope, so it climbs to the nearest
    // scene branch at or above the object. Lookups climb the same way, which is why the sibling
    // scene and the player do not see it.
    EXPECT_TRUE(mRepository.RegisterData(object, mId, &sceneValue, kScopeScene));
    EXPECT_EQ(mRepository.GetData(scene, mId), &sceneValue);
    EXPECT_EQ(mRepository.GetData(object, mId), &sceneValue);
    EXPECT_EQ(mRepository.GetData(otherScene, mId), nullptr);
    EXPECT_EQ(mRepository.GetData(player, mId), nullptr);
    // The search for a scope goes upwards only. The player has scenes below it but none at or
    // above it, so nothing is stored and the call returns false.
    EXPECT_FALSE(mRepository.RegisterData(player, mOtherId, &sceneValue, kScopeScene));
    EXPECT_EQ(mRepository.GetData(player, mOtherId), nullptr);

    // Shadowing, and a null that hides nothing.
    EXPECT_TRUE(mRepository.RegisterData(object, mId, &objectValue, kScopeObject));
    EXPECT_EQ(mRepository.GetData(object, mId), &objectValue);
    EXPECT_EQ(mRepository.GetData(scene, mId), &sceneValue);
    EXPECT_TRUE(mRepository.RegisterData(object, mId, nullptr, kScopeObject));
    EXPECT_EQ(mRepository.GetData(object, mId), &sceneValue);

    // Unregistering through the object clears the scene's value as well: before this call a lookup
    // from the object still found that value, and now it finds nothing.
    mRepository.UnregisterData(object, mId);
    EXPECT_EQ(mRepository.GetData(object, mId), nullptr);
    // Branch 99 was never created. Lookups in it give null and registrations are refused.
    EXPECT_EQ(mRepository.GetData(99, mId), nullptr);
    EXPECT_FALSE(mRepository.RegisterData(99, mId, &sceneValue, kScopeObject));
}

TEST_F(RepositoryTest, RemovingABranchAboveTheCurrentOneMovesUp) {
    const vexo_uint32 player = mRepository.StartRegisterBranch(kScopePlayer);
    const vexo_uint32 scene = mRepository.StartRegisterBranch(kScopeScene);
    mRepository.StartRegisterBranch(kScopeObject);
    // This takes the object below the scene along, and that object is the current branch. The
    // current position has to move up to the player, the nearest branch that is left.
    mRepository.UnregisterBranch(scene);
    // The next branch is made under the player, and ids are never used again.
    const vexo_uint32 next = mRepository.StartRegisterBranch(kScopeScene);
    EXPECT_EQ(next, 4u);
    int value = 0;
    // Registering with player scope works as a probe: the value can reach the player's branch only
    // if the new branch really hangs below it.
    EXPECT_TRUE(mRepository.RegisterData(next, mId, &value, kScopePlayer));
    EXPECT_EQ(mRepository.GetData(player, mId), &value);

    // Moves that find nothing change nothing.
    mRepository.GotoOriginalBranch();
    EXPECT_FALSE(mRepository.GotoRegisteredBranch(77));
    mRepository.GotoOriginalBranch();
    const vexo_uint32 child = mRepository.StartRegisterBranch(kScopeObject);
    EXPECT_EQ(mRepository.GetData(child, mId), &value);
    // The jump saves the child as the place to return to. The sibling is then made under the
    // player, and the return leads back to the child.
    EXPECT_TRUE(mRepository.GotoRegisteredBranch(player));
    const vexo_uint32 sibling = mRepository.StartRegisterBranch(kScopeScene);
    mRepository.StopRegisterBranch();
    mRepository.GotoOriginalBranch();
    // The sibling is not on the path from the current branch to the root, so removing it must
    // leave the current position alone.
    mRepository.UnregisterBranch(sibling);
    const vexo_uint32 last = mRepository.StartRegisterBranch(kScopeObject);
    EXPECT_EQ(mRepository.GetData(last, mId), &value) << "still below the player's branch";
}

TEST_F(RepositoryTest, ASavedBranchThatIsRemovedGivesWayToItsParent) {
    const vexo_uint32 player = mRepository.StartRegisterBranch(kScopePlayer);
    const vexo_uint32 scene = mRepository.StartRegisterBranch(kScopeScene);
    mRepository.StopRegisterBranch();
    const vexo_uint32 object = mRepository.StartRegisterBranch(kScopeObject);
    // Saved while the object's branch is current, and removed before the return to it.
    EXPECT_TRUE(mRepository.GotoRegisteredBranch(scene));
    // The branch removed is the saved one, not the current one. The saved position has to be moved
    // to its parent, the player, or the return below would lead to a branch that no longer exists.
    mRepository.UnregisterBranch(object);
    mRepository.GotoOriginalBranch();
    const vexo_uint32 next = mRepository.StartRegisterBranch(kScopeObject);
    int value = 0;
    // Another probe of the position: the value lands in the player's branch, and the scene, a
    // sibling of the new branch, sees it from there.
    EXPECT_TRUE(mRepository.RegisterData(next, mId, &value, kScopePlayer));
    EXPECT_EQ(mRepository.GetData(player, mId), &value);
    EXPECT_EQ(mRepository.GetData(scene, mId), &value);
}

// A drag continues an earlier one if it starts where that one ended. The merged event keeps the
// earlier start, adds up the deltas and goes to the back of the queue.
TEST(Controller, ContiguousDragsMergeAcrossOtherEvents) {
    const auto drag = [](int x, int y, int dx, int dy) {
        dorv_Event event;
        event.gesture = kGestureDrag;
        event.x = x;
        event.y = y;
        event.dx = dx;
        event.dy = dy;
        return event;
    };
    dorv_Event click;
    click.gesture = kGestureClick;
    LogCapture log;
    {
        dorv_Controller controller;
        controller.PostEvent(drag(10, 10, 5, 0));
        controller.PostEvent(click);
        // The first drag ended at (10 + 5, 10 + 0) = (15, 10), exactly where this one starts, so
        // they become one drag from (10, 10) with delta (8, 1), even though a click was posted in
        // between.
        controller.PostEvent(drag(15, 10, 3, 1));
        // The merged drag ends at (18, 11), so this one does not continue it and is queued
        // separately.
        controller.PostEvent(drag(30, 30, 1, 1));
        // The click was posted second but comes out first, because the merge moved the drag behind
        // it.
        EXPECT_EQ(controller.PopEvent().GetEvent().gesture, kGestureClick);
        const dorv_Event merged = controller.PopEvent().GetEvent();
        EXPECT_EQ(merged.x, 10);
        EXPECT_EQ(merged.y, 10);
        EXPECT_EQ(merged.dx, 8);
        EXPECT_EQ(merged.dy, 1);
        EXPECT_EQ(controller.PopEvent().GetEvent().x, 30);
        EXPECT_TRUE(controller.IsQueueEmpty());

        // The queued event keeps its own copy of the progress values.
        long values[] = {1, -2};
        dorv_Event withValues = click;
        withValues.progressValues = values;
        withValues.progressCount = 2;
        controller.PostEvent(withValues);
        values[1] = 5;
        // Kept in a local, unlike the pops above, because progressValues is a pointer and is read
        // after the pop.
        const dorv_Event_s popped = controller.PopEvent();
        ASSERT_EQ(popped.GetEvent().progressCount, 2u);
        EXPECT_EQ(popped.GetEvent().progressValues[1], -2);
    }
    EXPECT_TRUE(
        log.contains("PostEvent DRAG pos(15,10) delta(3,1) pivot(0.000000,0.000000,"
                     "0.000000) angle(0.000000) speed(0.000000)"));
    // A merge leaves its own trail: the old drag is erased with its former delta, then the joined
    // one is logged. The queue holds two events afterwards, as it did before.
    EXPECT_TRUE(log.contains("Erase event DRAG pos(10,10) delta(5,0)"));
    EXPECT_TRUE(log.contains("Last Event updated to DRAG pos(10,10) delta(8,1)"));
    EXPECT_TRUE(log.contains("# Events in Queue - 2"));
    dorv_Repository::ReleaseInstance();
    dorv_EventConvertor::ReleaseInstance();
}

// The angle passed in is a step and not a position: the second call repeats the angle 4 and still
// yields a speed, 4 / (120 - 100) = 0.2. The first call has no earlier time to measure from and
// gives 0.
TEST(TransformationState, SpeedFollowsTheSteps) {
    dorv_TransformationState state;
    EXPECT_EQ(state.GetGeometryId(), -1);
    state.SetRotation(100, 4, {0, 1, 0});
    EXPECT_EQ(state.GetSpeed(dorv_TransformationState::kRotation), 0);
    state.SetRotation(120, 4, {0, 1, 0});
    EXPECT_FLOAT_EQ(state.GetSpeed(dorv_TransformationState::kRotation), 0.2f);
    // Same time as the call before, so there is no interval to divide by. The step is added to the
    // previous one over the same interval, (4 + 2) / 20 = 0.3, while the pivot is simply replaced.
    state.SetRotation(120, 2, {1, 0, 0});
    EXPECT_FLOAT_EQ(state.GetSpeed(dorv_TransformationState::kRotation), 0.3f);
    EXPECT_EQ(state.GetRotationPivot().x, 1);
    state.Zero();
    EXPECT_EQ(state.GetSpeed(dorv_TransformationState::kRotation), 0);
    EXPECT_EQ(state.GetRotationPivot().x, 0);
}

// Records the number of notifications and the arguments of the latest one, which lets the test
// tell a missing call from a doubled one.
class CountingObserver : public dorv_DisplayStateObserver {
public:
    void OnViewPortChanged(unsigned long width, unsigned long height,
                           const vexo_Rect& viewport) override {
        ++mCalls;
        mDisplay = {static_cast<int>(width), static_cast<int>(height)};
        mViewport = viewport;
    }
    int mCalls = 0;
    std::pair<int, int> mDisplay;
    vexo_Rect mViewport{};
};

// Returns an AssertionResult and not a bool, so a failure prints the rectangle that was actually
// found.
testing::AssertionResult isRect(const vexo_Rect& rect, int x, int y, int width, int height) {
    if (rect.x == x && rect.y == y && rect.width == width && rect.height == height) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
}

// The caller's y counts from the top and the stored one from the bottom: y becomes display height
// - (y + height), with the height already cut. For y = 20 and height 50 that is 800 - 70 = 730.
TEST(DisplayState, TheViewportIsCutAtTheDisplayAndFlipped) {
    CountingObserver observer;
    dorv_DisplayState::Instance()->RegisterObserver(&observer);
    EXPECT_EQ(DORV_SetDisplayDimensions(480, 800), dorv_OK);
    EXPECT_EQ(observer.mCalls, 1);
    // Setting the display size also resets the viewport to the whole display.
    EXPECT_TRUE(isRect(observer.mViewport, 0, 0, 480, 800));
    // The origin is read as signed, the size as unsigned.
    const struct {
        vexo_uint32 x, y, width, height;
        int expected[4];
    } cases[] = {
        {0, 0, 2000, 2000, {0, 0, 480, 800}},
        {10, 20, 100, 50, {10, 730, 100, 50}},
        {static_cast<vexo_uint32>(-40),
         static_cast<vexo_uint32>(-30),
         100,
         100,
         {-40, 730, 100, 100}},
        {500, 900, 10, 10, {500, -100, 0, 0}},
        {0, 0, 0xFFFFFFFF, 0xFFFFFFFF, {0, 0, 480, 800}},
        {10, 20, 0x80000000, 0x80000000, {10, 0, 470, 780}},
    };
    // Just the right and bottom edges cut. An origin of (-40, -30) keeps its full size of 100, an
    // origin beyond the display gets size 0, and a size of 0x80000000 at (10, 20) is cut to 470 by
    // 780, so the sum of origin and size must not overflow.
    for (const auto& c : cases) {
        EXPECT_EQ(DORV_SetViewPort(c.x, c.y, c.width, c.height), dorv_OK);
        EXPECT_TRUE(isRect(dorv_DisplayState::Instance()->GetViewPort(), c.expected[0],
                           c.expected[1], c.expected[2], c.expected[3]))
            << c.x << ", " << c.y;
    }
    // One call for the display size and one for each of the six viewports.
    EXPECT_EQ(observer.mCalls, 7);
    EXPECT_EQ(observer.mDisplay, std::make_pair(480, 800));
    // Registering the same observer twice must not double the calls: the next change adds one,
    // from 7 to 8.
    dorv_DisplayState::Instance()->RegisterObserver(&observer);
    DORV_SetDisplayDimensions(64, 64);
    EXPECT_EQ(observer.mCalls, 8);
}

// A refresh tells the registered observers that their context is gone. An observer therefore has
// to leave the dispatcher when it is destroyed, or the refresh after the delete would write to
// freed memory.
TEST(GLContextDispatcher, MarksLivingObserversOnly) {
    auto* first = new dorv_GLContextNAObserver;
    dorv_GLContextNAObserver second;
    EXPECT_FALSE(second.IsGLContextAvailable());
    first->SetGLContextAvailability(true);
    second.SetGLContextAvailability(true);
    delete first;
    EXPECT_EQ(DORV_RefreshGLContext(), dorv_OK);
    EXPECT_FALSE(second.IsGLContextAvailable());
    // The copy must register itself too. The availability set through the dispatcher below reaches
    // it only if it did, since copying the flag alone would leave it false.
    dorv_GLContextNAObserver copy(second);
    EXPECT_FALSE(copy.IsGLContextAvailable());
    dorv_GLContextNADispatcher::Instance()->SetGLContextAvailability(true);
    EXPECT_TRUE(copy.IsGLContextAvailable());
}

// Time comes from the stepped clock, so the periods are exact. A report falls due once 10 seconds
// have passed, and the captured counts add up over the whole test.
TEST(DebugTrace, ReportsFrameRateMemoryAndTimings) {
    SteppedClock::reset();
    LogCapture log;
    dorv_DebugTrace& trace = *dorv_DebugTrace::Instance();
    trace.Init();
    for (int frame = 0; frame < 300; ++frame) {
        // Steps of 34, 33 and 33 ms make 100 ms for three frames, so 300 frames take exactly 10000
        // ms and the report falls on the last one.
        SteppedClock::advance(frame % 3 == 0 ? 34 : 33);
        if (frame < 3) {
            trace.TickFunction("draw", 10);
        }
        trace.Tick();
    }
    EXPECT_EQ(log.count("FPS: 300 Per 10 seconds (30 Frames Per Second)"), 1u);
    EXPECT_EQ(log.count("draw: 30 ms Per 3 calls (10 ms average)"), 1u);
    for (int frame = 0; frame < 300; ++frame) {
        SteppedClock::advance(frame % 3 == 0 ? 34 : 33);
        trace.Tick();
    }
    // The name stays listed in a period without calls, and the average has to come out as 0
    // without dividing by the zero calls.
    EXPECT_EQ(log.count("draw: 0 ms Per 0 calls (0 ms average)"), 1u);
    // Two frame rate periods have passed by now but memory was reported once, so it follows a
    // slower rhythm.
    EXPECT_EQ(log.count("Memory consumption: "), 1u);

    // A long stall reports once and starts counting afresh.
    SteppedClock::advance(25000);
    trace.Tick();
    EXPECT_EQ(log.count("FPS: 1 Per 10 seconds"), 1u);
    // These frames take 299 * 33 = 9867 ms, just short of a period, so no fourth report may
    // appear. Had the stall's surplus beyond 10 seconds been carried over, one would.
    for (int frame = 0; frame < 299; ++frame) {
        SteppedClock::advance(33);
        trace.Tick();
    }
    EXPECT_EQ(log.count("FPS: "), 3u);
    dorv_DebugTrace::ReleaseInstance();
}

// Calls that write a result get real storage here, so the refusal comes from the null handle and
// not from a missing output.
TEST(FlatInterface, NullHandlesAreRefused) {
    float values[16] = {};
    vexo_Rect rect{};
    DORV_RenderCallback callback;
    EXPECT_EQ(DORV_Delete(nullptr), dorv_NULL_ARGUMENT);
    // Checked apart from the others because it returns an activity state and has no result code to
    // report the null with.
    EXPECT_EQ(DORV_GetActivityState(nullptr), kActivityNoScene);
    const dorv_Result results[] = {
        DORV_Initialize(nullptr),
        DORV_Start(nullptr),
        DORV_Terminate(nullptr),
        DORV_RegisterFlowEvent(nullptr, nullptr, nullptr),
        DORV_RegisterUserEvent(nullptr, nullptr, nullptr),
        DORV_RegisterCommonEvent(nullptr, nullptr, nullptr),
        DORV_RegisterRenderCallback(nullptr, "a", callback),
        DORV_AddProvider(nullptr, nullptr),
        DORV_RemoveProvider(nullptr, "a"),
        DORV_PreloadScene(nullptr, "a", "b"),
        DORV_LoadScene(nullptr, "a", "b", "c"),
        DORV_UnloadScene(nullptr),
        DORV_ReleaseResources(nullptr),
        DORV_SetProgressMatrix(nullptr, nullptr, 0),
        DORV_SetTheme(nullptr, "a"),
        DORV_TimeTick(nullptr, 1),
        DORV_HandleEvent(nullptr, dorv_Event()),
        DORV_GetObjectWorldTransform(nullptr, 1, values),
        DORV_GetObjectMvpMatrix(nullptr, 1, values),
        DORV_GetObjectCenter3D(nullptr, 1, values, values + 1, values + 2),
        DORV_GetObjectBoundingBox2D(nullptr, 1, &rect),
        DORV_SetRotationObject3D(nullptr, 1, 0, 0, 0, 1),
        DORV_RotateObject3D(nullptr, 1, 0, 0, 0, 1),
        DORV_TransformObject3D(nullptr, 1, values),
        DORV_GetCameraFOVY(nullptr, values),
        DORV_SetCameraFOVY(nullptr, 1),
        DORV_SetCompression(nullptr, 1),
    };
    for (size_t i = 0; i < std::size(results); ++i) {
        // The table holds bare results, so the index is printed to find the call that failed.
        EXPECT_EQ(results[i], dorv_NULL_ARGUMENT) << i;
    }
}

// The engine is shared by all players: it has to survive the first delete and go with the second.
TEST(FlatInterface, TheLastPlayerTakesTheEngineAndTheSharedStateAlong) {
    LogCapture log;
    void* first = DORV_New(nullptr);
    void* second = DORV_New(nullptr);
    ASSERT_NE(VyrnGraphics3D::existing(), nullptr);
    // These properties belong to the engine and not to a player, so they are read while a player
    // still keeps it alive.
    EXPECT_EQ(VyrnGraphics3D::Instance()->getProperty(kPropRendererReady), 0);
    EXPECT_EQ(VyrnGraphics3D::Instance()->getProperty(kPropFixedFunctionEnabled), 0);
    EXPECT_EQ(VyrnGraphics3D::Instance()->getProperty(kPropParticlesEnabled), 0);
    EXPECT_EQ(DORV_Delete(first), dorv_OK);
    EXPECT_NE(VyrnGraphics3D::existing(), nullptr);
    EXPECT_EQ(DORV_Delete(second), dorv_OK);
    EXPECT_EQ(VyrnGraphics3D::existing(), nullptr);
    // Two players were made, yet the version line may appear once at most. Zero is accepted as
    // well, so the test does not depend on players created earlier in the same process.
    EXPECT_LE(log.count("DORV version 1.06 (03.05.2011)."), 1u);

    // A later player installs it again, and handles events before any scene.
    void* third = DORV_New(nullptr);
    EXPECT_NE(VyrnGraphics3D::existing(), nullptr);
    EXPECT_EQ(DORV_Initialize(third), dorv_OK);
    EXPECT_EQ(DORV_HandleEvent(third, dorv_Event()), dorv_OK);
    float fovy = 7;
    // Handle and pointer are both valid, so this code can also mean that there is no scene to ask.
    // The output must then stay untouched, which the preset 7 shows.
    EXPECT_EQ(DORV_GetCameraFOVY(third, &fovy), dorv_NULL_ARGUMENT);
    EXPECT_EQ(fovy, 7);
    EXPECT_EQ(DORV_SetCameraFOVY(third, 30), dorv_OK) << "there is nothing to set";
    EXPECT_EQ(DORV_SetTheme(third, "any"), dorv_THEME_ERROR);
    EXPECT_EQ(DORV_RemoveProvider(third, "none"), dorv_DATA_PROVIDER_NOT_FOUND);
    float matrix[16] = {};
    EXPECT_EQ(DORV_GetObjectWorldTransform(third, 1, matrix), dorv_NULL_ARGUMENT);
    EXPECT_EQ(DORV_Delete(third), dorv_OK);
}

} // namespace
