// Faults that the seeded object operations found, each as the shortest sequence of calls that shows
// it. The engine runs with its heap off, so that the address sanitizer sees every block.

#include "Appearance/VyrnAppearance.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnTriangleStripArray.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "support/EngineTest.h"

namespace {

class ObjectFaultsTest : public EngineTest {
protected:
    ObjectFaultsTest() : EngineTest({kVyrnOptionEngineHeap, 0}) {}
};

TEST_F(ObjectFaultsTest, AMeshThatSharesItsOwnGeometryKeepsIt) {
    // The mesh made its slots anew and then read the old ones, which it had just freed.
    VyrnVertexBuffer vertices;
    const uint32_t lengths[] = {3};
    VyrnTriangleStripArray strips(0, lengths, 1);
    VyrnAppearance appearance;
    VyrnMesh mesh;
    ASSERT_TRUE(mesh.init(&vertices, &strips, &appearance));
    EXPECT_TRUE(mesh.referenceTo(&mesh));
    EXPECT_EQ(mesh.getVertexBuffer(), &vertices);
    EXPECT_EQ(mesh.getIndexBuffer(0), &strips);
    EXPECT_EQ(mesh.getAppearance(0), &appearance);
}

TEST_F(ObjectFaultsTest, ACopiedBufferKeepsItsAttributeWhenItsSourceDeletesTheArray) {
    // The copy's attribute named the array that its source owned, not the copy of it.
    VyrnVertexArray* colors = VyrnVertexArray::create(4, 4, VyrnVertexArray::kByte);
    ASSERT_NE(colors, nullptr);
    VyrnVertexBuffer source;
    ASSERT_TRUE(source.setColors(colors));
    ASSERT_TRUE(source.adopt(colors));
    ASSERT_TRUE(source.setAttribute("a_extra", colors, 0, 0));
    auto* copy = static_cast<VyrnVertexBuffer*>(source.duplicate());
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(source.setColors(nullptr));
    const VyrnVertexArray* extra = copy->getAttribute("a_extra", nullptr, nullptr);
    EXPECT_EQ(extra, copy->getColors());
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->getVertexCount(), 4u);
    delete copy;
}

} // namespace
