#pragma once

#include "vexo_VYRN_Porting_api.h"

/// The foundation's porting table with the player's choice of engine options.
class dorv_VYRN_Porting : public vexo_VYRN_Porting_api {
public:
    /// Installs the engine without its renderer, so that no GL context is needed yet. Objects and
    /// images get half of `poolBytes` each.
    void SetVyrnPorting(long poolBytes, int poolSlots) override;
};
