/*
 * Checks how the effect manager passes frame and event calls on to the effects registered with it.
 * Effects that write each call into one shared journal make both the calls and their order
 * visible. The manager is a single shared instance, so a test must leave none of its effects
 * registered. The later tests cover duplicate entries, effects destroyed while registered, and the
 * memory that holds the list.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "Core/VyrnMemory.h"
#include "Effects/VyrnEffect.h"
#include "Effects/VyrnEffectManager.h"
#include "support/EngineTest.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Writes every call it gets into a shared journal, led by its name.
class JournalEffect : public VyrnEffect {
public:
    // The journal is kept by reference and has to outlive the effect; the tests use the fixture's
    // journal and local effects.
    JournalEffect(const char* name, std::vector<std::string>& journal)
        : mName(name), mJournal(journal) {}

    bool init(int32_t, int32_t) override { return true; }
    void preRender(int32_t time) override { note("pre", time); }
    void postRender(int32_t time) override { note("post", time); }
    void handleEvent(int32_t type, int32_t x, int32_t y) override {
        // Packs the three arguments into one number, so 1, 2, 3 becomes 10203. The digits stay
        // readable only while x and y are between 0 and 99.
        note("event", type * 10000 + x * 100 + y);
    }
    void handleEvent(int32_t type) override { note("bare", type); }
    void destroy() override {}

private:
    void note(const char* what, int32_t value) {
        mJournal.push_back(mName + " " + what + " " + std::to_string(value));
    }

    std::string mName;
    std::vector<std::string>& mJournal;
};

class EffectManagerTest : public EngineTest {
protected:
    VyrnEffectManager& manager() { return *VyrnEffectManager::Instance(); }

    // All pre calls come before the first post call, as the expected journal of two effects shows.
    void runFrame(int32_t time) {
        manager().preRender(time);
        manager().postRender(time);
    }

    std::vector<std::string> mJournal;
};

TEST_F(EffectManagerTest, FansEveryCallOutInTheOrderOfAdding) {
    JournalEffect a("A", mJournal);
    JournalEffect b("B", mJournal);
    runFrame(5);
    EXPECT_THAT(mJournal, IsEmpty());

    manager().addEffect(&a);
    manager().addEffect(&b);
    runFrame(7);
    manager().handleEvent(1, 2, 3);
    manager().handleEvent(4);
    EXPECT_THAT(mJournal, ElementsAre("A pre 7", "B pre 7", "A post 7", "B post 7", "A event 10203",
                                      "B event 10203", "A bare 4", "B bare 4"));
    manager().removeEffect(&a);
    manager().removeEffect(&b);
}

// Adding an effect twice makes two entries, and each removal takes out one. After the first
// removal a frame still reaches the effect once; after the second the journal no longer grows.
TEST_F(EffectManagerTest, RemovesOneEntryAtATimeAndIgnoresStrangers) {
    JournalEffect a("A", mJournal);
    JournalEffect stranger("S", mJournal);
    manager().addEffect(&a);
    manager().addEffect(&a);
    EXPECT_FALSE(manager().removeEffect(&stranger));
    EXPECT_TRUE(manager().removeEffect(&a));
    manager().preRender(1);
    EXPECT_THAT(mJournal, ElementsAre("A pre 1"));
    EXPECT_TRUE(manager().removeEffect(&a));
    EXPECT_FALSE(manager().removeEffect(&a));
    manager().preRender(2);
    EXPECT_THAT(mJournal, ElementsAre("A pre 1"));
}

TEST_F(EffectManagerTest, AnEffectThatIsDeletedLeavesTheList) {
    JournalEffect b("B", mJournal);
    // The destructor has to remove every entry of the effect, not just the first. Two and three
    // adjacent copies would expose a loop that skips an element after erasing one.
    for (const int times : {1, 2, 3}) {
        {
            JournalEffect a("A", mJournal);
            manager().addEffect(&b);
            for (int i = 0; i < times; ++i) {
                manager().addEffect(&a);
            }
        }
        runFrame(3);
        EXPECT_THAT(mJournal, ElementsAre("B pre 3", "B post 3")) << times;
        // Takes B out again so that the next round starts from an empty list.
        EXPECT_TRUE(manager().removeEffect(&b));
        mJournal.clear();
    }
}

TEST_F(EffectManagerTest, TheListOutlivesTheUnitOfTheSceneThatAddedTheEffect) {
    JournalEffect a("A", mJournal);
    VyrnMemoryUnit* scene = createMemoryUnit(4096, 4096, 4);
    ASSERT_NE(scene, nullptr);
    startMemoryUnit(scene);
    // Adding while the scene's unit is current would place the list's storage in that unit if the
    // manager did not prevent it. Releasing the unit would then leave the list pointing at freed
    // memory.
    manager().addEffect(&a);
    releaseMemoryUnit(scene);
    runFrame(9);
    EXPECT_THAT(mJournal, ElementsAre("A pre 9", "A post 9"));
    EXPECT_TRUE(manager().removeEffect(&a));
}

} // namespace
