/*
 * Numbers data keys from a counter that is ready before any dynamic initialisation.
 */
#include "Player/dorv_DataIds.h"

vexo_uint32 dorv_Get_Global_Counter() {
    static vexo_uint32 counter = 0;
    return counter++;
}
