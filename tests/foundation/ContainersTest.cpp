/*
 * Pins down the list, the vector and the reference-counted pointers, above all where they differ
 * from their standard counterparts. List positions outlive the erasing of their element, the
 * vector keeps zeroed slots behind its last element and sizes itself in blocks of 8, and pointers
 * to one object share its count. `valuesOf` turns either container into a `std::vector` for the
 * matchers.
 */
#include <gmock/gmock.h>

#include <vector>

#include "vexo_OldList.h"
#include "vexo_OldVector.h"
#include "vexo_SmartPointer.h"
#include "vexo_String.h"

namespace {

using testing::ElementsAre;

template <typename T>
std::vector<T> valuesOf(const vexo_OldList<T>& list) {
    std::vector<T> values;
    for (const T& value : list) {
        values.push_back(value);
    }
    return values;
}

template <typename T>
std::vector<T> valuesOf(const vexo_OldVector<T>& vector) {
    return {vector.begin(), vector.end()};
}

TEST(ListTest, ErasingDuringAWalkVisitsEveryElementOnce) {
    vexo_OldList<int> list;
    for (int i = 1; i <= 4; ++i) {
        list.push_back(i);
    }
    std::vector<int> visited;
    for (auto it = list.begin(); it != list.end(); ++it) {
        visited.push_back(*it);
        // Erasing leaves `it` standing between the neighbours, so the loop's `++it` reaches the
        // next element and skips none.
        list.erase(it);
    }
    EXPECT_THAT(visited, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(list.size(), 0U);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(list.last(), list.end());
    // The emptied list must accept elements again, with front and back meeting in the new one.
    list.push_back(5);
    EXPECT_EQ(list.front(), 5);
    EXPECT_EQ(list.back(), 5);
}

TEST(ListTest, ErasingInTheMiddleRelinksTheNeighbours) {
    vexo_OldList<int> list;
    for (int i = 1; i <= 5; ++i) {
        list.push_back(i);
    }
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it % 2 == 0) {
            list.erase(it);
        }
    }
    EXPECT_THAT(valuesOf(list), ElementsAre(1, 3, 5));
    std::vector<int> backwards;
    // The forward walk checks only the next links; this one checks the previous links. Stepping
    // back from the first element gives `end()`, which stops the loop.
    for (auto it = list.last(); it != list.end(); --it) {
        backwards.push_back(*it);
    }
    EXPECT_THAT(backwards, ElementsAre(5, 3, 1));
    list.pop_front();
    list.pop_back();
    EXPECT_THAT(valuesOf(list), ElementsAre(3));
    EXPECT_TRUE(list.remove(3));
    EXPECT_FALSE(list.remove(3));
    list.pop_back();
}

TEST(ListTest, AnErasedPositionIsAPlaceholderBetweenTheNeighbours) {
    vexo_OldList<int> list;
    for (int i = 1; i <= 3; ++i) {
        list.push_back(i);
    }
    auto middle = ++list.begin();
    list.erase(middle);
    // Not the end, though nothing of the list: it reads as a value of its own.
    EXPECT_NE(middle, list.end());
    EXPECT_EQ(*middle, 0);
    // Erasing the gap again has no effect: the size stays at 2.
    list.erase(middle);
    EXPECT_EQ(list.size(), 2U);
    // `middle` is about to move off the gap, so a copy is kept to try the other direction.
    auto back = middle;
    EXPECT_EQ(*++middle, 3);
    EXPECT_EQ(*--back, 1);

    auto last = list.last();
    list.erase(last);
    EXPECT_NE(last, list.end());
    EXPECT_EQ(++last, list.end());
    EXPECT_EQ(++last, list.end());
    EXPECT_THAT(valuesOf(list), ElementsAre(1));
}

TEST(ListTest, IteratorsAreCountedWhileTheyLive) {
    vexo_OldList<int> list;
    list.push_back(1);
    EXPECT_FALSE(list.isIterating());
    {
        auto first = list.begin();
        auto second = first;
        EXPECT_TRUE(list.isIterating());
        // Overwriting an iterator must give up its count, just as the end of the scope does for
        // `first`.
        second = vexo_OldList<int>::iterator();
    }
    EXPECT_FALSE(list.isIterating());
}

TEST(ListTest, ValuesAreCopiesAndSoIsTheList) {
    vexo_String text("first");
    vexo_OldList<vexo_String> list;
    list.push_back(text);
    text += " changed";
    list.push_front("zero");
    EXPECT_EQ(list.back(), "first");
    EXPECT_EQ(list.front(), "zero");

    vexo_OldList<vexo_String> copy(list);
    list.clear();
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(copy.size(), 2U);
    EXPECT_EQ(copy.back(), "first");
    list = copy;
    EXPECT_EQ(list.size(), 2U);
    EXPECT_TRUE(list.contains("zero"));
}

TEST(VectorTest, CapacityDoublesWhenTheLastSlotFills) {
    vexo_OldVector<int> vector;
    EXPECT_EQ(vector.capacity(), 8U);
    EXPECT_EQ(vector.size(), 0U);
    for (int i = 0; i < 8; ++i) {
        vector.push_back(i);
    }
    // The eighth element takes the last of 8 slots and triggers the growth at once, which keeps a
    // free slot behind the elements. That is why index 16 can be read below with 16 elements
    // stored.
    EXPECT_EQ(vector.capacity(), 16U);
    for (int i = 8; i < 16; ++i) {
        vector.push_back(i);
    }
    EXPECT_EQ(vector.capacity(), 32U);
    EXPECT_EQ(vector[15], 15);
    EXPECT_EQ(vector[16], 0);
    // The argument counts blocks of 8, as it does for `grow`: 32 + 2 x 8 = 48 below.
    EXPECT_EQ(vexo_OldVector<int>(2).capacity(), 16U);
    EXPECT_FALSE(vector.grow(0));
    EXPECT_TRUE(vector.grow(2));
    EXPECT_EQ(vector.capacity(), 48U);
}

TEST(VectorTest, ResizeSetsTheCapacityInWholeBlocks) {
    struct Case {
        unsigned capacity;
        unsigned count;
        unsigned slots;
        bool changed;
        unsigned newCapacity;
        unsigned newCount;
    };
    // The new capacity is (slots / 8 + 1) x 8 in whole numbers: 15 gives 16, but 16 and 20 both
    // give 24. A result equal to the present capacity counts as no change, and shrinking cuts the
    // elements down to the slots asked for, here from 10 to 3.
    for (const Case& c :
         {Case{8, 0, 20, true, 24, 0}, Case{32, 10, 3, true, 8, 3}, Case{16, 4, 9, false, 16, 4},
          Case{16, 4, 15, false, 16, 4}, Case{16, 4, 16, true, 24, 4}}) {
        vexo_OldVector<int> vector(c.capacity / 8);
        for (unsigned i = 0; i < c.count; ++i) {
            vector.push_back(static_cast<int>(i + 1));
        }
        ASSERT_EQ(vector.capacity(), c.capacity);
        EXPECT_EQ(vector.resize(c.slots), c.changed) << c.slots;
        EXPECT_EQ(vector.capacity(), c.newCapacity) << c.slots;
        EXPECT_EQ(vector.size(), c.newCount) << c.slots;
        for (unsigned i = vector.size(); i < vector.capacity(); ++i) {
            EXPECT_EQ(vector[i], 0) << i;
        }
    }
}

TEST(VectorTest, EraseRemovesTheFirstElementsUpToTheIndex) {
    vexo_OldVector<int> vector;
    for (const int i : {1, 2, 3}) {
        vector.push_back(i);
    }
    EXPECT_FALSE(vector.erase(3));
    EXPECT_TRUE(vector.erase(0));
    EXPECT_THAT(valuesOf(vector), ElementsAre(2, 3));
    EXPECT_EQ(vector[2], 0);

    vector.push_back(4);
    // The index names the last element to go, not the only one: on 2, 3, 4 this takes all three,
    // and the slots left over read 0.
    EXPECT_TRUE(vector.erase(2));
    EXPECT_TRUE(vector.empty());
    EXPECT_EQ(vector[0], 0);
}

TEST(VectorTest, OneElementCanBeRemovedKeepingTheOrder) {
    vexo_OldVector<long> vector;
    for (const long i : {5, 6, 7, 8}) {
        vector.push_back(i);
    }
    EXPECT_TRUE(vector.removeAt(1));
    EXPECT_FALSE(vector.removeAt(3));
    EXPECT_THAT(valuesOf(vector), ElementsAre(5, 7, 8));
    EXPECT_EQ(vector.indexOf(8), 2U);
    EXPECT_FALSE(vector.contains(6));

    const vexo_OldVector<long> copy(vector);
    vector.clear();
    EXPECT_THAT(valuesOf(copy), ElementsAre(5, 7, 8));
    EXPECT_EQ(copy.capacity(), 8U);
}

// The counter lives outside the object, so it can still be read after the deletion.
struct Counted {
    explicit Counted(int* deletions) : mDeletions(deletions) {}
    virtual ~Counted() { ++*mDeletions; }
    int* mDeletions;
};

TEST(SmartPointerTest, TheLastCopyDeletesTheObjectOnce) {
    int deletions = 0;
    {
        vexo_SmartPointer<Counted> first;
        first.Attach(new Counted(&deletions));
        auto* second = new vexo_SmartPointer<Counted>(first);
        vexo_SmartPointer<Counted> third;
        third = *second;
        first = first;
        EXPECT_FALSE(first.IsUnique());
        delete second;
        first.Release();
        EXPECT_EQ(deletions, 0);
        EXPECT_TRUE(third.IsUnique());
        // `third` is the sole owner here; a self-assignment that released before it acquired would
        // drop the count to 0 and delete the object.
        third = third;
        EXPECT_TRUE(third.IsUnique());
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(SmartPointerTest, AttachingReleasesTheFormerObject) {
    int deletions = 0;
    vexo_SmartPointer<Counted> pointer;
    EXPECT_FALSE(pointer);
    pointer.Attach(new Counted(&deletions));
    vexo_SmartConstPointer<Counted> reader(pointer);
    EXPECT_EQ(reader.Get(), pointer.Get());
    pointer.Attach(new Counted(&deletions));
    // `reader` still shares the former object, which therefore lives until `reader` is reassigned.
    EXPECT_EQ(deletions, 0);
    reader = vexo_SmartConstPointer<Counted>();
    EXPECT_EQ(deletions, 1);
    pointer.Attach(nullptr);
    EXPECT_FALSE(pointer);
    EXPECT_EQ(pointer.Get(), nullptr);
    EXPECT_EQ(deletions, 2);
}

TEST(SmartPointerTest, CreateHoldsAFreshObject) {
    vexo_SmartPointer<vexo_String> pointer;
    pointer.Create();
    ASSERT_TRUE(pointer);
    EXPECT_TRUE(pointer->empty());
    *pointer += "x";
    const vexo_SmartPointer<vexo_String> copy = pointer;
    pointer.Create();
    EXPECT_EQ(*copy, "x");
    EXPECT_TRUE(pointer->empty());
}

} // namespace
