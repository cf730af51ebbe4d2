/*
 * Checks which layers a band of the 2D list draws, and in what order. Each marker notes its layer
 * in a shared vector as it is drawn, and the test clears that vector before each pass. The
 * expected lists show that a band includes its lower bound and leaves out its upper one.
 */
#include <vector>

#include "support/EngineTest.h"

#include "Effects/VyrnObject2D.h"
#include "Render/VyrnGraphics2D.h"

namespace {

std::vector<int> drawnLayers;

class Marker : public VyrnObject2D {
public:
    explicit Marker(int8_t layer) { setLayer(layer); }
    void draw(VyrnVisitor*) override { drawnLayers.push_back(getLayer()); }
};

using Graphics2DTest = EngineTest;

TEST_F(Graphics2DTest, BandsDrawTheirLayersInOrderAndLeaveTheEdgesOut) {
    VyrnGraphics2D* list = VyrnGraphics2D::Instance();
    std::vector<Marker*> markers;
    for (const int8_t layer : {5, -3, 0, -3, 127, -128}) {
        markers.push_back(new Marker(layer));
        list->addRenderObject(markers.back());
    }
    drawnLayers.clear();
    list->render(-127, 0);
    EXPECT_EQ(drawnLayers, (std::vector<int>{-3, -3}));
    drawnLayers.clear();
    list->render(0, 127);
    EXPECT_EQ(drawnLayers, (std::vector<int>{0, 5}));
    drawnLayers.clear();
    list->render(0, 0);
    EXPECT_TRUE(drawnLayers.empty());

    // Added twice, drawn twice; a removal of what is not there changes nothing.
    list->addRenderObject(markers[0]);
    Marker stranger(1);
    list->removeRenderObject(&stranger);
    drawnLayers.clear();
    list->render(1, 6);
    EXPECT_EQ(drawnLayers, (std::vector<int>{5, 5}));
    for (Marker* marker : markers) {
        // markers[0] was added twice, so removal repeats until the list has no entry left that
        // would point to the deleted marker.
        while (list->getObjects().contains(marker)) {
            list->removeRenderObject(marker);
        }
        delete marker;
    }
    EXPECT_TRUE(list->getObjects().empty());
}

} // namespace
