#pragma once

#include "VyrnPorting.h"

/// The first step of vyrnUnsetPorting: destroys the singletons, each before those that it uses.
void vyrnFreeAllData();

/// The last step: forgets the porting table.
void deInitGlobals();

const char* GetVyrnVersion();
const char* GetVyrnReleaseDate();
