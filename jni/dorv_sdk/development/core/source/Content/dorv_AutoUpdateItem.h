#pragma once

#include "Player/dorv_ISerializable.h"
#include "vexo_OldList.h"
#include "vexo_OldVector.h"
#include "vexo_String.h"

class dorv_Item;

/// Lets a clip drive the items of one provider as an endless carousel: each anchor that the clip
/// passes moves their content by one row.
///
/// Positions, durations and deltas are milliseconds of the clip; `loop` says that it wraps around.
class dorv_AutoUpdateItem : public dorv_ISerializable {
public:
    using ItemList = vexo_OldList<dorv_Item*>;

    /// Reads an "auto_update" element.
    dorv_Result Deserialize(vexo_IxNode* node) override;

    const vexo_String& GetAnimClipName() const { return mClipName; }
    const vexo_String& GetDataProviderName() const { return mProviderName; }

    /// Borrows the item, which must have a cursor.
    void AddItem(dorv_Item* item) { mItems.push_back(item); }
    void RemoveItems() { mItems.clear(); }

    /// How many anchors the move passes; the index of the last one, if any, goes to `lastIndex`.
    /// Unless it is the only one, the anchor that the previous update ended on does not count.
    vexo_int32 GetAnchorsNumber(vexo_uint32 position, vexo_uint32 duration, vexo_int32 delta,
                                bool loop, vexo_int32* lastIndex) const;
    /// The lowest and highest serial index among the items, and the items that stand there.
    void CheckMinMax(vexo_int32* min, vexo_int32* max, ItemList* minItems,
                     ItemList* maxItems) const;

    /// Whether the items accept this move, and the anchor that it is heading for.
    bool IsContentChangeable(vexo_uint32 position, vexo_uint32 duration, vexo_int32 delta,
                             bool loop) const;
    /// True when any content was moved.
    bool Update(vexo_uint32 position, vexo_uint32 duration, vexo_int32 delta, bool loop);

private:
    enum Mode {
        kNone = 0,
        /// The items on the lowest row go beyond the highest.
        kMin = 1,
        /// The items on the highest row go before the lowest.
        kMax = 2,
        kAllUp = 3,
        kAllDown = 4,
    };

    /// What passing anchors asks of the items: those in the list move by the step.
    struct Move {
        ItemList items;
        vexo_int32 step = 0;
    };

    static constexpr vexo_int32 kNoAnchor = -100;

    static Mode ReadMode(const vexo_IxNode* node, const char* attribute);

    Mode ModeFor(vexo_int32 delta) const;
    Move PlanMove(Mode mode, vexo_int32 anchors) const;
    vexo_int32 CountAnchors(int64_t from, int64_t to, bool forward, vexo_int32* lastIndex) const;

    vexo_String mClipName;
    /// Ascending.
    vexo_OldVector<vexo_int32> mAnchors;
    vexo_String mProviderName;
    Mode mForwardMode = kNone;
    Mode mBackwardMode = kNone;
    ItemList mItems;
    vexo_int32 mLastAnchorIndex = kNoAnchor;
};
