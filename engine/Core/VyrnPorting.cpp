/*
 * Holds the process-wide pointer to the porting functions, null until assigned.
 */
#include "VyrnPorting.h"

VYRN_Porting_api* pVyrnPorting = nullptr;
