#pragma once

#include "vexo_SmartPointer.h"

class VyrnImage2D;

/// The last holder must let go while the memory unit that the image came from is current.
using dorv_SharedImage = vexo_SmartPointer<VyrnImage2D>;
