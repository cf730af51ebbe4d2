#pragma once

#include "Player/dorv_Result.h"

class vexo_IxNode;

/// Anything that reads itself from XML.
class dorv_ISerializable {
public:
    virtual ~dorv_ISerializable() = default;

    /// Reads the element on which `node` stands. A failure leaves the last-error text set.
    virtual dorv_Result Deserialize(vexo_IxNode* node) = 0;
};
