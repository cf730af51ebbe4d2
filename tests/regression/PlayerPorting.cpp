// Takes the place of the player's choice of engine options in the programs that run hostile
// scenes: the engine's heap is off, so that the sanitizers see every block, and the table is the
// caller's, so that it can count them.

#include "HostileScene.h"
#include "Player/dorv_VYRN_Porting.h"

namespace {

VYRN_Porting_api* gTable = nullptr;

} // namespace

void setPlayerEngineTable(VYRN_Porting_api* table) {
    gTable = table;
}

VYRN_Porting_api* playerEngineTable() {
    return gTable;
}

void dorv_VYRN_Porting::SetVyrnPorting(long /*poolBytes*/, int /*poolSlots*/) {
    // clang-format off
    const int32_t options[] = {
        kVyrnOptionEngineHeap,    0,
        kVyrnOptionFixedFunction, 0,
        kVyrnOptionParticles,     0,
        kVyrnOptionRendererReady, 0,
        kVyrnOptionEnd,           0,
    };
    // clang-format on
    vyrnSetPorting(gTable != nullptr ? gTable : this, options);
}
