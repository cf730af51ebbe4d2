/*
 * Passes the engine a flat list of option and value pairs closed by an end marker; a poolBytes of
 * 1048576 gives objects and images 524288 bytes each.
 */
#include "Player/dorv_VYRN_Porting.h"

#include "Core/VyrnNumeric.h"

void dorv_VYRN_Porting::SetVyrnPorting(long poolBytes, int poolSlots) {
    const int32_t half = saturate(static_cast<float>(poolBytes) * 0.5f);
    // clang-format off
    const int32_t options[] = {
        kVyrnOptionObjectPoolBytes, half,
        kVyrnOptionImagePoolBytes,  half,
        kVyrnOptionPoolSlots,       poolSlots,
        kVyrnOptionFixedFunction,   0,
        kVyrnOptionParticles,       0,
        kVyrnOptionRendererReady,   0,
        kVyrnOptionEnd,             0,
    };
    // clang-format on
    vyrnSetPorting(this, options);
}
