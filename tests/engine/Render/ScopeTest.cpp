// A scope's filing: entries found through its index stay those that a plain list would hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "Math/VyrnTransform.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnScope.h"
#include "Scene/VyrnNode.h"
#include "support/EngineTest.h"

namespace {

/// A node that draws itself, opaque, transparent or both, as a mesh with such submeshes is.
class FiledNode : public VyrnNode {
public:
    FiledNode(bool opaque, bool transparent) : mOpaque(opaque), mTransparent(transparent) {
        setRenderable(true);
    }
    bool isOpaque() const override { return mOpaque; }
    bool isTransparent() const override { return mTransparent; }

private:
    bool mOpaque;
    bool mTransparent;
};

using Filing = std::vector<std::pair<const VyrnNode*, const VyrnTransform*>>;

/// What the scope must hold: its two arrays as lists searched from end to end.
struct Model {
    Filing opaque;
    Filing transparent;

    void add(const FiledNode& node, const VyrnTransform* transform) {
        if (node.isTransparent()) {
            transparent.emplace_back(&node, transform);
        }
        if (node.isOpaque()) {
            opaque.emplace_back(&node, transform);
        }
    }
    void update(const FiledNode& node, const VyrnTransform* transform) {
        for (auto& entry : node.isTransparent() ? transparent : opaque) {
            if (entry.first == &node) {
                entry.second = transform;
            }
        }
    }
    bool remove(const FiledNode& node) {
        bool removed = false;
        for (Filing* filing : {&opaque, &transparent}) {
            for (size_t i = filing->size(); i-- > 0;) {
                if ((*filing)[i].first == &node) {
                    filing->erase(filing->begin() + static_cast<long>(i));
                    removed = true;
                }
            }
        }
        return removed;
    }
};

Filing filed(const VyrnScope::Entries& entries) {
    Filing result;
    for (const VyrnSortedNode* entry : entries) {
        result.emplace_back(entry->mNode, entry->mTransform);
    }
    return result;
}

class ScopeTest : public EngineTest {};

TEST_F(ScopeTest, FilesUpdatesAndRemovesAsAListWouldWithTwiceFiledNodes) {
    std::vector<std::unique_ptr<FiledNode>> nodes;
    for (int i = 0; i < 60; ++i) {
        nodes.emplace_back(new FiledNode(i % 3 != 1, i % 3 != 0));
    }
    VyrnTransform transforms[8];
    // Opaque entries are drawn in filing order, so that their array shows as it is.
    VyrnGraphics3D::Instance()->setSortOpaqueHuristic(static_cast<SORT_OPAQUE_HURISTICS>(0));
    std::mt19937 random(18);
    Model model;
    VyrnScope scope(-1);
    for (int step = 0; step < 6000; ++step) {
        FiledNode& node = *nodes[random() % nodes.size()];
        const VyrnTransform* transform = random() % 4 == 0 ? nullptr : &transforms[random() % 8];
        // More filings than removals at first, then the reverse, so that the arrays grow,
        // empty and grow again with gaps of every size.
        const uint32_t kind = random() % 10;
        const bool filing = (step / 1500) % 2 == 0 ? kind < 5 : kind < 2;
        if (filing) {
            scope.addRenderObject(&node, transform);
            model.add(node, transform);
        } else if (kind < 7) {
            scope.updateRenderObject(&node, transform);
            model.update(node, transform);
        } else {
            ASSERT_EQ(scope.removeRenderObject(&node), model.remove(node)) << "step " << step;
        }
        if (random() % 16 == 0) {
            ASSERT_TRUE(scope.render(true, 0));
            ASSERT_EQ(filed(scope.getVisibleOpaque()), model.opaque) << "step " << step;
            // Transparent entries are always sorted, and all lie at distance 0.
            Filing transparent = filed(scope.getVisibleTransparent());
            Filing expected = model.transparent;
            std::sort(transparent.begin(), transparent.end());
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(transparent, expected) << "step " << step;
        }
    }
}

/// Each node's before-draw callback notes it and takes out the scope's nodes that it names.
struct DrawLog {
    VyrnScope* scope = nullptr;
    std::vector<const VyrnObject3D*> drawn;
    std::vector<std::pair<const VyrnObject3D*, VyrnNode*>> removals;

    static void beforeDraw(VyrnObject3D* object, void* user) {
        auto* log = static_cast<DrawLog*>(user);
        log->drawn.push_back(object);
        for (const auto& [by, removed] : log->removals) {
            if (by == object) {
                log->scope->removeRenderObject(removed);
            }
        }
    }
};

// A removal touches only the arrays that lost an entry, and the entries still filed are drawn,
// also while the scope draws, whichever of them a callback takes out.
TEST_F(ScopeTest, ARemovalLeavesTheEntriesStillFiledToBeDrawn) {
    VyrnGraphics3D::Instance()->setSortOpaqueHuristic(static_cast<SORT_OPAQUE_HURISTICS>(0));
    std::vector<std::unique_ptr<FiledNode>> nodes;
    for (int i = 0; i < 12; ++i) {
        nodes.emplace_back(new FiledNode(i % 3 != 1, i % 3 != 0));
    }
    const FiledNode stranger(true, true);
    const auto all = [&] {
        std::vector<const VyrnObject3D*> listed;
        for (const auto& node : nodes) {
            listed.push_back(node.get());
        }
        return listed;
    };
    // Which node's callback takes out which nodes: a later one in the same pass, one of the
    // other pass, several, itself, and one already drawn.
    const std::vector<std::vector<std::pair<int, int>>> cases = {
        {}, {{0, 3}}, {{0, 1}}, {{2, 8}, {2, 9}, {2, 10}}, {{6, 6}}, {{9, 0}}, {{11, 2}, {4, 7}}};
    for (const auto& removals : cases) {
        VyrnScope scope(-1);
        DrawLog log;
        log.scope = &scope;
        for (const auto& node : nodes) {
            scope.addRenderObject(node.get(), nullptr);
            node->setEventFunctionCall(kEventBeforeDraw, DrawLog::beforeDraw, &log);
        }
        ASSERT_TRUE(scope.render(true, 0));
        // A node that the scope does not hold changes nothing that it draws.
        EXPECT_FALSE(scope.removeRenderObject(const_cast<FiledNode*>(&stranger)));
        log.drawn.clear();
        ASSERT_TRUE(scope.render(false, 0));
        std::vector<const VyrnObject3D*> drawn = log.drawn;
        std::vector<const VyrnObject3D*> expected;
        for (const auto& node : nodes) {
            // Opaque first, then transparent: a node of both kinds is drawn twice.
            if (node->isOpaque()) {
                expected.push_back(node.get());
            }
        }
        for (const auto& node : nodes) {
            if (node->isTransparent()) {
                expected.push_back(node.get());
            }
        }
        std::sort(drawn.begin(), drawn.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(drawn, expected);

        // Now with the removals in the callbacks: each removed node is drawn only in what came
        // before its removal, and every other entry is drawn.
        for (const auto& [by, removed] : removals) {
            log.removals.emplace_back(nodes[by].get(), nodes[removed].get());
        }
        log.drawn.clear();
        ASSERT_TRUE(scope.render(true, 0));
        std::vector<const VyrnObject3D*> removedNodes;
        for (const auto& [by, removed] : removals) {
            removedNodes.push_back(nodes[removed].get());
        }
        const std::vector<const VyrnObject3D*> listed = all();
        for (size_t i = 0; i < listed.size(); ++i) {
            const VyrnObject3D* node = listed[i];
            const bool removed =
                std::find(removedNodes.begin(), removedNodes.end(), node) != removedNodes.end();
            const auto times = std::count(log.drawn.begin(), log.drawn.end(), node);
            const auto filings = std::count(expected.begin(), expected.end(), node);
            if (removed) {
                EXPECT_LE(times, filings) << "node " << i;
            } else {
                EXPECT_EQ(times, filings) << "node " << i;
            }
        }
        // The next pass draws exactly what is still filed.
        log.removals.clear();
        log.drawn.clear();
        ASSERT_TRUE(scope.render(false, 0));
        for (size_t i = 0; i < listed.size(); ++i) {
            const VyrnObject3D* node = listed[i];
            const bool removed =
                std::find(removedNodes.begin(), removedNodes.end(), node) != removedNodes.end();
            const auto times = std::count(log.drawn.begin(), log.drawn.end(), node);
            EXPECT_EQ(times, removed ? 0 : std::count(expected.begin(), expected.end(), node))
                << "node " << i;
        }
        for (const auto& node : nodes) {
            node->setEventFunctionCall(kEventBeforeDraw, nullptr, nullptr);
        }
    }
}

/// The sort of the visible entries, step by step as its rules give it.
void referenceSort(std::vector<VyrnSortedNode*>& entries, int32_t first, int32_t last, bool byKey) {
    const auto before = [byKey](const VyrnSortedNode* a, const VyrnSortedNode* b) {
        return byKey ? a->mTextureKey < b->mTextureKey : a->mDistance < b->mDistance;
    };
    while (first < last) {
        std::swap(entries[first], entries[(first + last) / 2]);
        const VyrnSortedNode* pivot = entries[first];
        int32_t divide = first;
        for (int32_t i = first + 1; i <= last; ++i) {
            if (before(entries[i], pivot)) {
                std::swap(entries[++divide], entries[i]);
            }
        }
        std::swap(entries[first], entries[divide]);
        referenceSort(entries, first, divide - 1, byKey);
        first = divide + 1;
    }
}

TEST_F(ScopeTest, SortsRunsOfEqualKeysInTheOrderOfTheRules) {
    std::vector<std::unique_ptr<FiledNode>> nodes;
    VyrnGraphics3D::Instance()->setSortOpaqueHuristic(static_cast<SORT_OPAQUE_HURISTICS>(0));
    VyrnScope scope(-1);
    for (int i = 0; i < 300; ++i) {
        nodes.emplace_back(new FiledNode(true, false));
        scope.addRenderObject(nodes.back().get(), nullptr);
    }
    ASSERT_TRUE(scope.render(true, 0));
    const VyrnScope::Entries& visible = scope.getVisibleOpaque();
    ASSERT_EQ(visible.size(), 300u);
    std::mt19937 random(1802);
    // All equal, a few values in long runs, and keys that differ, by distance and by texture;
    // NaN distances are equal to nothing.
    for (const uint32_t values : {1u, 2u, 3u, 7u, 300u, 0u}) {
        for (const bool byKey : {false, true}) {
            for (VyrnSortedNode* entry : visible) {
                const uint32_t value = values == 0 ? random() % 3 : random() % values;
                entry->mTextureKey = static_cast<int32_t>(value);
                entry->mDistance = values == 0 && value == 0 ? std::nanf("") : value * 0.5f;
            }
            std::vector<VyrnSortedNode*> expected(visible.begin(), visible.end());
            referenceSort(expected, 0, 299, byKey);
            if (byKey) {
                scope.quicksortOpaqueByTex(0, 299);
            } else {
                scope.quicksortOpaqueByDistance(0, 299);
            }
            EXPECT_EQ(std::vector<VyrnSortedNode*>(visible.begin(), visible.end()), expected)
                << values << " values, by " << (byKey ? "texture" : "distance");
        }
    }
}

} // namespace
