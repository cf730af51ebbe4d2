#include "Geometry/dorv_ConvertFormat.h"

VyrnImageBase::e_component_type dorv_ConvertFormat(dorv_ImageFormat format) {
    switch (format) {
        case e565: return VyrnImageBase::kRGB565;
        case e8888: return VyrnImageBase::kRGBA;
        case e888: return VyrnImageBase::kRGB;
        case e4444: return VyrnImageBase::kRGBA4444;
        case e5551: return VyrnImageBase::kRGBA5551;
        case eYCrCb: return VyrnImageBase::kLuminance;
    }
    return VyrnImageBase::kRGB;
}

dorv_ImageFormat dorv_ConvertFormat(VyrnImageBase::e_component_type format) {
    switch (format) {
        case VyrnImageBase::kLuminance: return eYCrCb;
        case VyrnImageBase::kLuminanceAlpha:
        case VyrnImageBase::kRGB: return e888;
        case VyrnImageBase::kRGBA: return e8888;
        case VyrnImageBase::kRGB565: return e565;
        case VyrnImageBase::kRGBA5551: return e5551;
        case VyrnImageBase::kRGBA4444: return e4444;
        default: return e888;
    }
}
