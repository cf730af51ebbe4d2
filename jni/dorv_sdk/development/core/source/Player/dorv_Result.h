#pragma once

#include "Player/DORV.h"

/// Whether a code of the player or of the foundation, whose success is 0, reports success.
constexpr bool dorv_Succeeded(vexo_uint32 code) {
    return code == dorv_OK || code == 0;
}

constexpr bool dorv_Failed(vexo_uint32 code) {
    return !dorv_Succeeded(code);
}

/// The player's own code for any code: a foreign one becomes dorv_ERROR.
dorv_Result dorv_RetCode2dorv_Result(unsigned long code);
/// The player's own code for a failure of the foundation.
dorv_Result dorv_UtilsRetCode2dorv_Result(vexo_uint32 code);
