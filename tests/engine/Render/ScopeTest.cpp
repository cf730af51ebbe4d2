// A scope's filing: entries found through its index stay those that a plain list would hold.

#include <gtest/gtest.h>

#include <algorithm>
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

} // namespace
