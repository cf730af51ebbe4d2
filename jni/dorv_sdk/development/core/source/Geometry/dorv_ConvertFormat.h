#pragma once

#include "Image/VyrnImageBase.h"
#include "Player/DORV.h"

/// The engine image format in which a provider's pixels are kept: an unknown format gives RGB. An
/// eYCrCb image has one byte per engine pixel and is twice as wide as the picture.
VyrnImageBase::e_component_type dorv_ConvertFormat(dorv_ImageFormat format);
/// The provider format of an engine image; anything without a match gives e888.
dorv_ImageFormat dorv_ConvertFormat(VyrnImageBase::e_component_type format);
