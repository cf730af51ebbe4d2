/*
 * Serialises the records that decide how a surface looks, from blending and fog to images and
 * textures, as an object stream or as M3G. Each method begins with its base record's part and then
 * writes fields in the order that the format expects. The object stream mostly uses full words,
 * while M3G packs flags and modes into bytes and passes references through m3gIndex. Some object
 * stream fields change place between versions one and two.
 */
#include "ModelWriter/AppearanceRecords.h"

#include <cmath>

namespace {

// Exponential fog has one parameter and linear fog two; another mode writes nothing. Both callers
// write the mode first, since it tells the reader what follows.
void writeFogParameters(ByteWriter& out, const FogRecord& fog) {
    if (fog.mode == FogRecord::kExponential) {
        out.f32(fog.density);
    } else if (fog.mode == FogRecord::kLinear) {
        out.f32(fog.nearDistance).f32(fog.farDistance);
    }
}

} // namespace

void CompositingModeRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    out.u32(testsDepth).u32(writesDepth).u32(writesColor).u32(writesAlpha).s32(blending);
    out.f32(alphaThreshold).f32(depthOffsetFactor).f32(depthOffsetUnits);
}

void CompositingModeRecord::writeM3G(ByteWriter& out) const {
    ObjectRecord::writeM3G(out);
    out.u8(testsDepth).u8(writesDepth).u8(writesColor).u8(writesAlpha).u8(blending);
    // The threshold, from 0 to 1, is scaled to a byte: 0.5 gives 127.5, which rounds to 128. The
    // object stream keeps the float.
    out.u8(static_cast<uint32_t>(std::lround(alphaThreshold * UINT8_MAX)));
    out.f32(depthOffsetFactor).f32(depthOffsetUnits);
}

void PolygonModeRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    out.s32(culling).s32(shading).s32(winding);
    out.u32(twoSidedLighting).u32(localCameraLighting).u32(perspectiveCorrection);
}

void PolygonModeRecord::writeM3G(ByteWriter& out) const {
    ObjectRecord::writeM3G(out);
    out.u8(culling).u8(shading).u8(winding);
    out.u8(twoSidedLighting).u8(localCameraLighting).u8(perspectiveCorrection);
}

void FogRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    out.u32(color).s32(mode);
    writeFogParameters(out, *this);
}

void FogRecord::writeM3G(ByteWriter& out) const {
    ObjectRecord::writeM3G(out);
    writeM3GRgb(out, color);
    out.u8(mode);
    writeFogParameters(out, *this);
}

void MaterialRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    out.u32(ambient).u32(diffuse).u32(emissive).u32(specular);
    out.f32(shininess).u32(tracksVertexColors);
}

void MaterialRecord::writeM3G(ByteWriter& out) const {
    ObjectRecord::writeM3G(out);
    writeM3GRgb(out, ambient);
    // Diffuse is the only one of the four colours written with writeM3GRgba.
    writeM3GRgba(out, diffuse);
    writeM3GRgb(out, emissive);
    writeM3GRgb(out, specular);
    out.f32(shininess).u8(tracksVertexColors);
}

void ImageRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    out.s32(format).s32(width).s32(height);
    // The length written is one more than the characters in the name: 6 for a name of 5. The
    // object stream refers to the picture by name and carries no pixels.
    out.u32(static_cast<uint32_t>(fileName.size() + 1)).paddedText(fileName);
}

void ImageRecord::writeM3G(ByteWriter& out) const {
    ObjectRecord::writeM3G(out);
    out.u8(format).u8(isMutable).s32(width).s32(height);
    // A mutable image ends after its size. For the others the palette's count is written even when
    // the palette is empty, so the pixels' count stays in its place.
    if (!isMutable) {
        out.count(palette).raw(palette).count(pixels).raw(pixels);
    }
}

void TextureRecord::write(ByteWriter& out, StreamVersion version) const {
    TransformableRecord::write(out, version);
    // Version two has the filters before the image and version one has them last. The two
    // conditions belong together: each version must get the filters exactly once.
    if (version == StreamVersion::kTwo) {
        out.s32(levelFilter).s32(imageFilter);
    }
    out.u32(image).u32(blendColor).s32(blending).s32(wrapS).s32(wrapT);
    if (version == StreamVersion::kOne) {
        out.s32(levelFilter).s32(imageFilter);
    }
}

void TextureRecord::writeM3G(ByteWriter& out) const {
    TransformableRecord::writeM3G(out);
    out.u32(m3gIndex(image));
    writeM3GRgb(out, blendColor);
    out.u8(blending).u8(wrapS).u8(wrapT).u8(levelFilter).u8(imageFilter);
}

void AppearanceBaseRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    out.s32(layer).u32(compositingMode);
    // Version two has the polygon mode in the base part; for version one AppearanceRecord::write
    // adds it after the fog. Changing one place without the other would shift all the fields
    // behind it.
    if (version == StreamVersion::kTwo) {
        out.u32(polygonMode);
    }
}

void AppearanceRecord::write(ByteWriter& out, StreamVersion version) const {
    AppearanceBaseRecord::write(out, version);
    out.u32(fog);
    if (version == StreamVersion::kOne) {
        out.u32(polygonMode);
    }
    out.u32(material).count(textures).words(textures);
}

void AppearanceRecord::writeM3G(ByteWriter& out) const {
    // The base's fields are written here directly, because M3G puts the fog between the
    // compositing mode and the polygon mode.
    ObjectRecord::writeM3G(out);
    out.u8(layer).u32(m3gIndex(compositingMode)).u32(m3gIndex(fog));
    out.u32(m3gIndex(polygonMode)).u32(m3gIndex(material));
    writeM3GIndices(out, textures);
}
