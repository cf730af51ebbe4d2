#pragma once

#include "VyrnPorting.h"

/// The engine's porting table, filled with the operating-system layer.
class vexo_VYRN_Porting_api : public VYRN_Porting_api {
public:
    vexo_VYRN_Porting_api();

    /// Starts the engine on this table, with its default pools and without the fixed-function
    /// emulation. The arguments are for derived classes that choose other options.
    virtual void SetVyrnPorting(long poolBytes, int poolSlots);
};
