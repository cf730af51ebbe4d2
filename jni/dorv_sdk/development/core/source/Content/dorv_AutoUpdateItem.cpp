/*
 * Moves content items through their data as an animation clip plays past anchor times. Update
 * counts the anchors that a tick passes, then plans and applies one move for each, in the mode set
 * for the direction of play. IsContentChangeable uses the same counting and planning, but only
 * asks the items whether they could follow. Both rely on sorted anchors and on mLastAnchorIndex,
 * the anchor passed last, which Update records.
 */
#include "Content/dorv_AutoUpdateItem.h"

#include <algorithm>

#include "Content/dorv_DataCursor.h"
#include "Content/dorv_Item.h"
#include "Player/dorv_Xml.h"
#include "vexo_IxNode.h"
#include "vexo_TextUtils.h"

namespace {

/// Enough for any move of one tick; a longer one only counts fewer wraps.
constexpr int kMaxWraps = 1024;

vexo_int32 serialOf(const dorv_Item* item) {
    return item->GetDataCursor()->GetSerialDataIndex();
}

} // namespace

dorv_Result dorv_AutoUpdateItem::Deserialize(vexo_IxNode* node) {
    constexpr const char* kNode = "auto_update";
    constexpr const char* kType = "Auto-update";
    vexo_String anchors;
    // The list is built before the loop starts, so all three attributes are read even if the first
    // fails. The first failure in this order is returned.
    for (const dorv_Result result :
         {dorv_ReadRequired(node, "anim_name", kNode, kType, mClipName),
          dorv_ReadRequired(node, "anchors", kNode, kType, anchors),
          dorv_ReadRequired(node, "dp_name", kNode, kType, mProviderName)}) {
        if (dorv_Failed(result)) {
            return result;
        }
    }
    mAnchors.clear();
    vexo_ForEachListEntry(anchors, [this](const vexo_String& entry) {
        const vexo_int32 time = dorv_FramesToMs(vexo_atoi(entry.c_str()));
        if (mAnchors.push_back(time)) {
            // CountAnchors needs ascending times, so that the last match it meets is the one
            // passed last in the direction of play.
            std::sort(mAnchors.begin(), mAnchors.end());
        }
    });
    mForwardMode = ReadMode(node, "anchor_from_down");
    mBackwardMode = ReadMode(node, "anchor_from_up");
    return dorv_OK;
}

dorv_AutoUpdateItem::Mode dorv_AutoUpdateItem::ReadMode(const vexo_IxNode* node,
                                                        const char* attribute) {
    const vexo_String text = node->GetAttribute(attribute);
    struct Name {
        const char* text;
        Mode mode;
    };
    constexpr Name kNames[] = {
        {"min", kMin}, {"max", kMax}, {"all_up", kAllUp}, {"all_down", kAllDown}};
    for (const Name& name : kNames) {
        if (text == name.text) {
            return name.mode;
        }
    }
    // Without a known mode the items do not move in that direction: Update returns false and
    // IsContentChangeable returns true.
    return kNone;
}

dorv_AutoUpdateItem::Mode dorv_AutoUpdateItem::ModeFor(vexo_int32 delta) const {
    // A delta of 0 would get the backward mode, so callers rule it out themselves.
    return delta > 0 ? mForwardMode : mBackwardMode;
}

// Takes the lower time as from and the higher as to in both directions. The index of the last
// anchor inside is stored even when that anchor is not counted.
vexo_int32 dorv_AutoUpdateItem::CountAnchors(int64_t from, int64_t to, bool forward,
                                             vexo_int32* lastIndex) const {
    const vexo_int32 count = static_cast<vexo_int32>(mAnchors.size());
    // The anchor that fired last is not counted again, so rocking back and forth over it has no
    // effect. A single anchor is exempt, as it could otherwise fire only once.
    const bool recount = count == 1;
    vexo_int32 passed = 0;
    for (vexo_int32 n = 0; n < count; ++n) {
        const vexo_int32 i = forward ? n : count - 1 - n;
        const int64_t anchor = mAnchors[i];
        // The starting point is left out and the target included, so an anchor landed on counts
        // once. With anchors 100 and 200, a move from 50 to 200 counts both, and the next from 200
        // to 250 counts none.
        const bool inside = forward ? from < anchor && anchor <= to : from <= anchor && anchor < to;
        if (!inside) {
            continue;
        }
        *lastIndex = i;
        if (recount || i != mLastAnchorIndex) {
            ++passed;
        }
    }
    return passed;
}

vexo_int32 dorv_AutoUpdateItem::GetAnchorsNumber(vexo_uint32 position, vexo_uint32 duration,
                                                 vexo_int32 delta, bool loop,
                                                 vexo_int32* lastIndex) const {
    vexo_int32 scratch = mLastAnchorIndex;
    vexo_int32* last = lastIndex != nullptr ? lastIndex : &scratch;
    vexo_int32 count = 0;
    // Signed 64-bit values let a backward move go below 0 without wrapping around.
    int64_t from = position;
    int64_t step = delta;
    for (int wraps = 0; step != 0 && wraps <= kMaxWraps; ++wraps) {
        const int64_t target = from + step;
        const int64_t bound = std::max<int64_t>(target, 0);
        if (step > 0) {
            count += CountAnchors(from, bound, true, last);
        } else {
            count += CountAnchors(bound, from, false, last);
        }
        if (!loop || duration == 0) {
            break;
        }
        if (step > 0 && bound >= duration) {
            // The clip went past its end and on from its start, where an anchor at 0 is passed.
            step = target - duration + 1;
            from = -1;
        } else if (step < 0 && target <= 0) {
            // The mirror case: from 100 by -300 the target is -200. The rest is -201 from 1001,
            // which ends at 800 and can count an anchor at 1000.
            step = target - 1;
            from = int64_t{duration} + 1;
        } else {
            break;
        }
    }
    return count;
}

// Collects every item that shares the lowest or highest serial: 3, 5 and 3 give two minimum items
// and one maximum item. If all are equal, each is in both lists. With no items, min and max are
// not written.
void dorv_AutoUpdateItem::CheckMinMax(vexo_int32* min, vexo_int32* max, ItemList* minItems,
                                      ItemList* maxItems) const {
    minItems->clear();
    maxItems->clear();
    bool first = true;
    for (dorv_Item* item : mItems) {
        const vexo_int32 serial = serialOf(item);
        if (first || serial < *min) {
            *min = serial;
            minItems->clear();
        }
        if (first || serial > *max) {
            *max = serial;
            maxItems->clear();
        }
        first = false;
        if (serial == *min) {
            minItems->push_back(item);
        }
        if (serial == *max) {
            maxItems->push_back(item);
        }
    }
}

dorv_AutoUpdateItem::Move dorv_AutoUpdateItem::PlanMove(Mode mode, vexo_int32 anchors) const {
    Move move;
    vexo_int32 min = 0;
    vexo_int32 max = 0;
    ItemList minItems;
    ItemList maxItems;
    CheckMinMax(&min, &max, &minItems, &maxItems);
    const auto clamped = [](int64_t step) {
        return static_cast<vexo_int32>(std::clamp<int64_t>(step, INT32_MIN, INT32_MAX));
    };
    switch (mode) {
        case kMin:
            move.items = minItems;
            // Takes the lowest items past the highest: with serials 4, 5 and 6 and one anchor, the
            // step is 6 + 1 - 4 = 3, from 4 to 7.
            move.step = clamped(int64_t{max} + anchors - min);
            break;
        case kMax:
            move.items = maxItems;
            // The reverse: the same serials give 4 - 1 - 6 = -3, from 6 to 3.
            move.step = clamped(int64_t{min} - anchors - max);
            break;
        case kAllUp:
        case kAllDown:
            move.items = mItems;
            move.step = mode == kAllUp ? 1 : -1;
            break;
        case kNone: break;
    }
    return move;
}

bool dorv_AutoUpdateItem::Update(vexo_uint32 position, vexo_uint32 duration, vexo_int32 delta,
                                 bool loop) {
    const Mode mode = ModeFor(delta);
    if (delta == 0 || mItems.empty() || mAnchors.empty() || mode == kNone) {
        return false;
    }
    vexo_int32 lastIndex = mLastAnchorIndex;
    const vexo_int32 passed = GetAnchorsNumber(position, duration, delta, loop, &lastIndex);
    if (passed == 0) {
        return false;
    }
    // Stored only after counting, since CountAnchors compares against the previous value.
    mLastAnchorIndex = lastIndex;
    for (vexo_int32 i = 0; i < passed; ++i) {
        // Planned anew for each anchor, because the last move may have changed which items are
        // lowest or highest.
        const Move move = PlanMove(mode, 1);
        for (dorv_Item* item : move.items) {
            item->UpdateContent(move.step);
        }
    }
    return true;
}

bool dorv_AutoUpdateItem::IsContentChangeable(vexo_uint32 position, vexo_uint32 duration,
                                              vexo_int32 delta, bool loop) const {
    const Mode mode = ModeFor(delta);
    if (delta == 0 || mItems.empty() || mAnchors.empty() || mode == kNone) {
        return true;
    }
    // With no anchor passed, the anchor to head for is the one that the last update ended on.
    vexo_int32 lastIndex = mLastAnchorIndex;
    vexo_int32 passed = GetAnchorsNumber(position, duration, delta, loop, &lastIndex);
    const int64_t target = int64_t{position} + delta;
    // The index is negative while no anchor has been passed, and it can outlast a Deserialize that
    // shortened the list.
    const bool known = lastIndex >= 0 && static_cast<vexo_uint32>(lastIndex) < mAnchors.size();
    if (passed == 0 && mLastAnchorIndex < 0) {
        // Before the first update there is no last anchor, so the question is about the first move
        // to come.
        passed = 1;
    } else if (known && ((delta < 0 && target < mAnchors[lastIndex]) ||
                         (delta > 0 && mAnchors[lastIndex] < target))) {
        // The motion is already beyond the last anchor and heading for another, so one more move
        // is checked. With anchors 100 and 200, going from 50 to 150 passes one and asks about
        // two.
        ++passed;
    }
    // One plan covers all the anchors: with kMin, serials 4, 5 and 6 and two anchors, the step is
    // 4, from 4 to 8.
    const Move move = PlanMove(mode, passed);
    for (const dorv_Item* item : move.items) {
        if (!item->IsContentChangeable(move.step)) {
            return false;
        }
    }
    return true;
}
