/*
 * Reads the polygon state from either stream format and packs it into the single property byte,
 * which apply() exposes to the visitor and copy() duplicates. Both loaders build the property
 * last, so a failed read leaves the old one in place.
 */
#include "Appearance/VyrnPolygonMode.h"

#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Render/VyrnVisitor.h"

namespace {

// The low bits of these constants are the packed codes: 162 & 3 is 2 for no culling, 169 & 3 is 1
// for clockwise, and 165 & 1 is 1 for smooth.
enum M3GConstant : uint8_t {
    kCullBack = 160,
    kCullNone = 162,
    kShadeFlat = 164,
    kShadeSmooth = 165,
    kWindingCcw = 168,
    kWindingCw = 169,
};

/// What a version-2 file adds after the switches, which this engine does not use.
constexpr uint32_t kVersion2Extra = 4;

} // namespace

void VyrnPolygonMode::apply(VyrnVisitor* visitor) {
    visitor->applyPolygonMode(this);
}

void VyrnPolygonMode::copy(VyrnObject3D* source) {
    VyrnObject3D::copy(source);
    mProperty = static_cast<VyrnPolygonMode*>(source)->mProperty;
}

bool VyrnPolygonMode::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t culling = stream.loadUInt32();
    const uint32_t shading = stream.loadUInt32();
    const uint32_t winding = stream.loadUInt32();
    const uint32_t twoSided = stream.loadUInt32();
    const uint32_t localCamera = stream.loadUInt32();
    const uint32_t perspective = stream.loadUInt32();
    if (!loader->ok()) {
        return false;
    }
    // The streams store shading before winding, but the constructor takes winding first. Keep this
    // order when editing either list.
    mProperty = {culling, winding, shading, twoSided, localCamera, perspective};
    return true;
}

bool VyrnPolygonMode::load(VyrnLoader* loader) {
    if (!VyrnObject3D::load(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint8_t culling = stream.loadUInt8();
    const uint8_t shading = stream.loadUInt8();
    const uint8_t winding = stream.loadUInt8();
    const bool twoSided = loader->readBoolean();
    const bool localCamera = loader->readBoolean();
    const bool perspective = loader->readBoolean();
    if (!loader->ok()) {
        return false;
    }
    // Only the ends of the range are named; 161 between them is accepted too and packs to 1, front
    // culling.
    if (culling < kCullBack || culling > kCullNone) {
        return loader->fail(kErrBadCulling);
    }
    if (winding < kWindingCcw || winding > kWindingCw) {
        return loader->fail(kErrBadWinding);
    }
    if (shading < kShadeFlat || shading > kShadeSmooth) {
        return loader->fail(kErrBadShading);
    }
    // The extra bytes must be consumed even though they are unused, or the stream would stand
    // short of the record's end.
    if (loader->isVersion2() && !stream.skip(kVersion2Extra)) {
        return false;
    }
    mProperty = {culling, winding, shading, twoSided, localCamera, perspective};
    return loader->ok();
}
