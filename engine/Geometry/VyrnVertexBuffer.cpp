/*
 * Binds borrowed or adopted arrays to the roles of a vertex buffer and keeps the data derived from
 * them in step. A setter checks the layout and hands the array to bind, which settles observers
 * and ownership, then calls the matching update method. For positions, normals and texture
 * coordinates that method goes through prepareFloats and deriveFloats; colours take a byte path
 * that ends in applyAlphaFactor. New float positions also rebuild the bounding sphere. Scale and
 * bias must be stored before an update runs, because the update reads them from the binding.
 */
#include "Geometry/VyrnVertexBuffer.h"

#include <algorithm>
#include <utility>

#include "Animation/VyrnAnimatedProperty.h"
#include "Core/VyrnLog.h"
#include "Core/VyrnNumeric.h"
#include "Geometry/VyrnBoundingSphere.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnVertexArray.h"
#include "Math/VyrnMath.h"
#include "Math/VyrnUtil.h"
#include "Render/VyrnGraphics3D.h"

// Holds the two calls as data, so that bind needs no code per role. Null members mark a role that
// takes no part in observing.
struct VyrnVertexBuffer::Observation {
    bool (VyrnVertexArray::*join)(VyrnVertexBuffer*);
    void (VyrnVertexArray::*leave)(VyrnVertexBuffer*);
};

const VyrnVertexBuffer::Observation VyrnVertexBuffer::kAsPositions = {
    &VyrnVertexArray::addPositionObserver, &VyrnVertexArray::removePositionObserver};
const VyrnVertexBuffer::Observation VyrnVertexBuffer::kAsNormals = {
    &VyrnVertexArray::addNormalsObserver, &VyrnVertexArray::removeNormalsObserver};
const VyrnVertexBuffer::Observation VyrnVertexBuffer::kAsColors = {
    &VyrnVertexArray::addColorObserver, &VyrnVertexArray::removeColorObserver};
const VyrnVertexBuffer::Observation VyrnVertexBuffer::kAsTexCoords = {
    &VyrnVertexArray::addTextureCoordsObserver, &VyrnVertexArray::removeTexCoordsObserver};
const VyrnVertexBuffer::Observation VyrnVertexBuffer::kUnobserved = {nullptr, nullptr};

namespace {

/// The float nearest 1/127, which brings byte normals to unit length.
constexpr float kByteNormalScale = 0.007874016f;

// A null array suits any range, so handing null to a setter empties the role and still counts as
// success.
bool suits(const VyrnVertexArray* array, uint32_t minComponents, uint32_t maxComponents) {
    return !array || (array->getComponentCount() >= minComponents &&
                      array->getComponentCount() <= maxComponents);
}

/// Writes value x scale + bias of each component of vertices first to end - 1; floats are copied.
void deriveFloats(const VyrnVertexArray& source, float* out, uint32_t first, uint32_t end,
                  float scale, const float* bias) {
    const uint32_t components = source.getComponentCount();
    end = std::min(end, source.getVertexCount());
    if (!source.getData() || first >= end) {
        return;
    }
    for (uint32_t i = first * components; i < end * components; ++i) {
        // The remainder is the component within the vertex: with four components, i = 7 is the
        // last one of vertex 1. A bias has three entries, so that fourth component is scaled but
        // gets no offset.
        const uint32_t k = i % components;
        const float offset = k < 3 ? bias[k] : 0.0f;
        switch (source.getComponentType()) {
            case VyrnVertexArray::kByte:
                // Bytes are signed here: 0xFF counts as -1, whereas readFetched, behind the
                // single-vertex getters, takes the same byte as 255.
                out[i] = source.getDataAs<int8_t>()[i] * scale + offset;
                break;
            case VyrnVertexArray::kShort:
                out[i] = source.getDataAs<int16_t>()[i] * scale + offset;
                break;
            default: out[i] = source.getDataAs<float>()[i]; break;
        }
    }
}

/// A normal along one axis becomes that axis, and a zero one stays; any other gets unit length.
void normalizeNormal(float* n) {
    // The vector (0, -64, 0) has two zeros and becomes (0, -1, 0) from its signs alone; (0, 0, 0)
    // has no direction to scale.
    const int zeros = (n[0] == 0.0f) + (n[1] == 0.0f) + (n[2] == 0.0f);
    if (zeros == 3) {
        return;
    }
    if (zeros == 2) {
        for (int axis = 0; axis < 3; ++axis) {
            n[axis] = n[axis] > 0.0f ? 1.0f : (n[axis] < 0.0f ? -1.0f : 0.0f);
        }
        return;
    }
    VYRNUMVector3_normalize_BIG(n);
}

} // namespace

VyrnVertexBuffer::VyrnVertexBuffer() {
    setType(Object3DType::kVertexBuffer, "VERTEX_BUFFER");
    mAttributes.initCapacity16();
    mMeshes.reserveFirstBlock();
}

// Unbinding goes through bind, so observed arrays are left and owned ones deleted. The names are
// freed first; bind may still walk the attributes through forget, but detachAttributes looks at
// their array pointers and not at the names.
VyrnVertexBuffer::~VyrnVertexBuffer() {
    for (Attribute& attribute : mAttributes) {
        VyrnFree(attribute.name);
    }
    const std::pair<Binding*, const Observation*> roles[] = {{&mPositions, &kAsPositions},
                                                             {&mColors, &kAsColors},
                                                             {&mNormals, &kAsNormals},
                                                             {&mTexCoords[0], &kAsTexCoords},
                                                             {&mTexCoords[1], &kAsTexCoords}};
    for (const auto& [binding, observation] : roles) {
        bind(*binding, nullptr, *observation);
        dropFloats(*binding);
    }
    for (uint32_t slot = 0; slot < kBoneSlots; ++slot) {
        bind(mBoneIndices[slot], nullptr, kUnobserved);
        bind(mBoneWeights[slot], nullptr, kUnobserved);
    }
    delete mVerticesVolume;
    // A mesh told to drop the buffer must find itself no longer listed.
    VyrnStl_Vector<VyrnMesh*> meshes = std::move(mMeshes);
    for (VyrnMesh* mesh : meshes) {
        mesh->setVertexBuffer(nullptr);
    }
}

// Rebinding the array already held keeps its ownership and at most adds observing. Otherwise the
// order matters: the old array is left while it still exists, the binding switches to the new one,
// and an owned old array is deleted last. The role's float copy is untouched; the caller refills
// or drops it.
void VyrnVertexBuffer::bind(Binding& binding, VyrnVertexArray* array,
                            const Observation& observation, bool observe) {
    const auto join = [&] {
        return array && observe && observation.join && (array->*observation.join)(this);
    };
    if (binding.array == array) {
        // An array bound without observing must not go unnoticed once it is bound to be observed.
        binding.observed = binding.observed || join();
        return;
    }
    VyrnVertexArray* previous = binding.array;
    if (previous && binding.observed && observation.leave) {
        (previous->*observation.leave)(this);
    }
    // Remembered before the flag is cleared for the new array, which counts as borrowed until
    // adopt is called.
    const bool owned = binding.owned;
    binding.array = array;
    binding.owned = false;
    binding.observed = join();
    if (owned) {
        // Other roles and attributes of this buffer may name it too, unobserved.
        forget(previous);
        delete previous;
    }
}

void VyrnVertexBuffer::dropFloats(Binding& binding) {
    delete binding.floats;
    binding.floats = nullptr;
}

// A copy of matching shape is reused, even for another source array, which lets an update of a few
// vertices keep the rest. A change of shape discards the old values, so the caller must then
// refill the whole range. False means there is no copy to write to.
bool VyrnVertexBuffer::prepareFloats(Binding& binding) {
    const VyrnVertexArray* source = binding.array;
    if (!source) {
        dropFloats(binding);
        return false;
    }
    const VyrnVertexArray* floats = binding.floats;
    if (floats && floats->getVertexCount() == source->getVertexCount() &&
        floats->getComponentCount() == source->getComponentCount()) {
        return true;
    }
    dropFloats(binding);
    binding.floats = VyrnVertexArray::create(source->getVertexCount(), source->getComponentCount(),
                                             VyrnVertexArray::kFloat);
    return binding.floats != nullptr;
}

bool VyrnVertexBuffer::setPositions(VyrnVertexArray* array, float scale, const float* bias,
                                    bool compute) {
    const bool suitable = suits(array, 3, 3);
    bind(mPositions, suitable ? array : nullptr, kAsPositions);
    if (!mPositions.array) {
        dropFloats(mPositions);
        return suitable;
    }
    const float scaleBias[4] = {scale, bias ? bias[0] : 0.0f, bias ? bias[1] : 0.0f,
                                bias ? bias[2] : 0.0f};
    std::copy(scaleBias, scaleBias + 4, mPositions.scaleBias);
    // Kept apart from the binding's values, since setPositionsPTR changes these four alone;
    // getVertex and the integer getPositions read them.
    std::copy(scaleBias, scaleBias + 4, mScaleBiasAsSet);
    // An existing a_position attribute follows the role to the new array; none is added here.
    for (Attribute& attribute : mAttributes) {
        if (std::strcmp(attribute.name, "a_position") == 0) {
            attribute.array = array;
        }
    }
    updateFixedPositions(compute);
    return true;
}

// Leaves the binding's own scale and bias and the float copy as they were. An array that this role
// already observes stays observed, as bind does not withdraw it.
bool VyrnVertexBuffer::setPositionsPTR(VyrnVertexArray* array, const float* scaleBias) {
    const bool suitable = suits(array, 3, 3);
    bind(mPositions, suitable ? array : nullptr, kAsPositions, false);
    if (mPositions.array) {
        for (int i = 0; i < 4; ++i) {
            mScaleBiasAsSet[i] = scaleBias ? scaleBias[i] : (i == 0 ? 1.0f : 0.0f);
        }
    }
    return suitable;
}

bool VyrnVertexBuffer::setNormals(VyrnVertexArray* array) {
    const bool suitable = suits(array, 3, 3);
    bind(mNormals, suitable ? array : nullptr, kAsNormals);
    if (!mNormals.array) {
        dropFloats(mNormals);
        return suitable;
    }
    updateFixedNormals(0, mNormals.array->getVertexCount());
    return true;
}

bool VyrnVertexBuffer::setColors(VyrnVertexArray* array) {
    // The colour copy reads bytes, RGB or RGBA.
    const bool suitable =
        suits(array, 3, 4) && (!array || array->getComponentType() == VyrnVertexArray::kByte);
    bind(mColors, suitable ? array : nullptr, kAsColors);
    if (!mColors.array) {
        // The RGBA copy lives outside the binding, so dropFloats would not cover it.
        mRGBAColors.reset();
        return suitable;
    }
    updateRGBAColors(0, mColors.array->getVertexCount());
    return true;
}

bool VyrnVertexBuffer::setTexCoords(uint32_t unit, VyrnVertexArray* array, float scale,
                                    const float* bias) {
    if (unit >= kMaxTextureUnits) {
        return false;
    }
    const bool suitable = suits(array, 2, 4);
    Binding& binding = mTexCoords[unit];
    bind(binding, suitable ? array : nullptr, kAsTexCoords);
    // The count grows even when a null array is set. Filling unit 1 alone gives a count of 2 with
    // unit 0 empty, so users of the count still have to test the array.
    mUnitCount = std::max(mUnitCount, unit + 1);
    const bool threeComponents = binding.array && binding.array->getComponentCount() == 3;
    binding.scaleBias[0] = scale;
    binding.scaleBias[1] = bias ? bias[0] : 0.0f;
    binding.scaleBias[2] = bias ? bias[1] : 0.0f;
    // The third bias is kept for three-component arrays. With two or four components it is stored
    // as 0, so the third of four components is not shifted.
    binding.scaleBias[3] = bias && threeComponents ? bias[2] : 0.0f;
    if (!binding.array) {
        dropFloats(binding);
        return suitable;
    }
    updateFixedTexCoords(unit, 0, binding.array->getVertexCount());
    return true;
}

// The floats are in the order red, green, blue, alpha: 0x80FF0000 gives 1, 0, 0 and about 0.502.
void VyrnVertexBuffer::setDefaultColor(uint32_t argb) {
    mDefaultColor = argb;
    mDefaultColorFloats[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    mDefaultColorFloats[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    mDefaultColorFloats[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    mDefaultColorFloats[3] = static_cast<float>(argb >> 24) / 255.0f;
}

// Flags the first binding that holds the array. One flag is enough even if several hold it: when
// the flagged binding lets go, bind clears the others through forget before it deletes.
bool VyrnVertexBuffer::adopt(VyrnVertexArray* array) {
    Binding* bindings[] = {&mPositions, &mColors, &mNormals, &mTexCoords[0], &mTexCoords[1]};
    for (Binding* binding : bindings) {
        if (array && binding->array == array) {
            binding->owned = true;
            return true;
        }
    }
    for (uint32_t slot = 0; slot < kBoneSlots; ++slot) {
        for (Binding* binding : {&mBoneIndices[slot], &mBoneWeights[slot]}) {
            if (array && binding->array == array) {
                binding->owned = true;
                return true;
            }
        }
    }
    return false;
}

// Neither deletes the array nor calls its observer functions; it clears pointers and flags so that
// no later bind touches the array. Float copies go too, but scale and bias stay in the bindings.
void VyrnVertexBuffer::forget(const VyrnVertexArray* array) {
    const auto release = [&](Binding& binding) {
        if (binding.array == array) {
            binding.array = nullptr;
            binding.owned = false;
            binding.observed = false;
            dropFloats(binding);
        }
    };
    release(mPositions);
    release(mNormals);
    // Tested before release empties the binding, because afterwards the pointer no longer shows
    // that the colours came from this array.
    if (mColors.array == array) {
        mRGBAColors.reset();
    }
    release(mColors);
    for (Binding& unit : mTexCoords) {
        release(unit);
    }
    for (uint32_t slot = 0; slot < kBoneSlots; ++slot) {
        release(mBoneIndices[slot]);
        release(mBoneWeights[slot]);
    }
    detachAttributes(array);
}

VyrnVertexArray* VyrnVertexBuffer::getPositions(float* scaleBias) const {
    if (scaleBias) {
        std::copy(mPositions.scaleBias, mPositions.scaleBias + 4, scaleBias);
    }
    return mPositions.array;
}

VyrnVertexArray* VyrnVertexBuffer::getPositions(int32_t* scaleBias) const {
    if (scaleBias) {
        for (int i = 0; i < 4; ++i) {
            scaleBias[i] = saturate(mScaleBiasAsSet[i]);
        }
    }
    return mPositions.array;
}

VyrnVertexArray* VyrnVertexBuffer::getTexCoords(uint32_t unit, float* scaleBias) const {
    // mUnitCount is at most kMaxTextureUnits, so this test also bounds the index. A refused unit
    // leaves `scaleBias` unwritten.
    if (mUnitCount == 0 || unit >= mUnitCount) {
        return nullptr;
    }
    const Binding& binding = mTexCoords[unit];
    if (scaleBias) {
        std::copy(binding.scaleBias, binding.scaleBias + 4, scaleBias);
    }
    return binding.array;
}

VyrnVertexArray* VyrnVertexBuffer::getTexCoords(uint32_t unit, int32_t* scaleBias) const {
    if (mUnitCount == 0 || unit >= mUnitCount) {
        return nullptr;
    }
    const Binding& binding = mTexCoords[unit];
    if (scaleBias) {
        const bool threeComponents = binding.array && binding.array->getComponentCount() == 3;
        // Without a three-component array, the scale and two biases are written and the caller's
        // fourth value stays as it was.
        for (int i = 0; i < (threeComponents ? 4 : 3); ++i) {
            scaleBias[i] = saturate(binding.scaleBias[i]);
        }
    }
    return binding.array;
}

uint32_t VyrnVertexBuffer::getVertexCount() const {
    const VyrnVertexArray* candidates[] = {mPositions.array, mColors.array, mNormals.array,
                                           mUnitCount > 0 ? mTexCoords[0].array : nullptr};
    for (const VyrnVertexArray* array : candidates) {
        if (array) {
            return array->getVertexCount();
        }
    }
    return mAttributeVertexCount;
}

uint32_t VyrnVertexBuffer::getDrawableVertexCount() const {
    // The highest value stands for no array seen yet and turns into 0 at the end. Positions of
    // 100, normals of 80 and an attribute of 60 vertices give 60.
    uint32_t count = UINT32_MAX;
    const auto limit = [&](const VyrnVertexArray* array) {
        if (array) {
            count = std::min(count, array->getVertexCount());
        }
    };
    limit(mPositions.array);
    limit(mNormals.array);
    limit(mColors.array);
    for (uint32_t unit = 0; unit < mUnitCount; ++unit) {
        limit(mTexCoords[unit].array);
    }
    for (uint32_t slot = 0; slot < kBoneSlots; ++slot) {
        limit(mBoneIndices[slot].array);
        limit(mBoneWeights[slot].array);
    }
    for (const Attribute& attribute : mAttributes) {
        limit(attribute.array);
    }
    return count == UINT32_MAX ? 0 : count;
}

const float* VyrnVertexBuffer::getFixedPositions() const {
    return mPositions.floats ? mPositions.floats->getDataAs<float>() : nullptr;
}

const float* VyrnVertexBuffer::getFixedNormals() const {
    return mNormals.floats ? mNormals.floats->getDataAs<float>() : nullptr;
}

const float* VyrnVertexBuffer::getFixedTexCoords(uint32_t unit) const {
    const VyrnVertexArray* floats = getFixedTexCoordsArray(unit);
    return floats ? floats->getDataAs<float>() : nullptr;
}

VyrnVertexArray* VyrnVertexBuffer::getFixedTexCoordsArray(uint32_t unit) const {
    return unit < kMaxTextureUnits ? mTexCoords[unit].floats : nullptr;
}

void VyrnVertexBuffer::updateFixedPositions(uint32_t first, uint32_t end, bool compute) {
    if (!prepareFloats(mPositions) || !compute) {
        return;
    }
    deriveFloats(*mPositions.array, mPositions.floats->getDataAs<float>(), first, end,
                 mPositions.scaleBias[0], mPositions.scaleBias + 1);
    // The sphere is rebuilt from the whole float copy, even after an update of a few vertices, so
    // many small updates cost a full pass each.
    updateBoundingBox();
}

void VyrnVertexBuffer::updateFixedPositions(bool compute) {
    updateFixedPositions(0, mPositions.array ? mPositions.array->getVertexCount() : 0, compute);
    // Meshes are told even when nothing was computed. The loop walks mMeshes itself, so
    // updatePositions must not add or remove an observer.
    for (VyrnMesh* mesh : mMeshes) {
        mesh->updatePositions();
    }
}

void VyrnVertexBuffer::updateFixedNormals(uint32_t first, uint32_t end) {
    if (!prepareFloats(mNormals)) {
        return;
    }
    const VyrnVertexArray& normals = *mNormals.array;
    float* out = mNormals.floats->getDataAs<float>();
    // Byte 127 becomes about 1 and -128 about -1.008. Shorts keep a scale of 1, so (0, 300, 400)
    // stays 500 long unless the software path below normalizes it.
    const float scale =
        normals.getComponentType() == VyrnVertexArray::kByte ? kByteNormalScale : 1.0f;
    const float noBias[3] = {};
    deriveFloats(normals, out, first, end, scale, noBias);
    const VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    if (graphics && graphics->getGfxImpl() == kGfxSoftware) {
        // deriveFloats cut back its own copy of `end`, so it is done again here before `out` is
        // indexed. The stride of 3 holds because setNormals refuses other layouts.
        end = std::min(end, normals.getVertexCount());
        for (uint32_t v = first; v < end; ++v) {
            normalizeNormal(out + 3 * v);
        }
    }
}

void VyrnVertexBuffer::updateFixedTexCoords(uint32_t unit, uint32_t first, uint32_t end) {
    if (unit >= kMaxTextureUnits || !prepareFloats(mTexCoords[unit])) {
        return;
    }
    const Binding& binding = mTexCoords[unit];
    deriveFloats(*binding.array, binding.floats->getDataAs<float>(), first, end,
                 binding.scaleBias[0], binding.scaleBias + 1);
}

void VyrnVertexBuffer::updateFixedTexCoords(uint32_t unit) {
    const VyrnVertexArray* array = unit < kMaxTextureUnits ? mTexCoords[unit].array : nullptr;
    updateFixedTexCoords(unit, 0, array ? array->getVertexCount() : 0);
}

void VyrnVertexBuffer::updateRGBAColors(uint32_t first, uint32_t end) {
    const VyrnVertexArray* colors = mColors.array;
    if (!colors) {
        return;
    }
    const uint32_t count = colors->getVertexCount();
    // A copy of the right size is kept, so vertices outside the range hold their colours. The
    // product is taken in 64 bits because it passes 32 bits from 2^30 vertices on.
    if (mRGBAColors.size() != uint64_t{count} * 4 && !mRGBAColors.allocateZeroed(count * 4ull)) {
        return;
    }
    end = std::min(end, count);
    const auto* source = colors->getDataAs<uint8_t>();
    if (!source) {
        return;
    }
    const uint32_t components = colors->getComponentCount();
    for (uint32_t v = first; v < end; ++v) {
        std::memcpy(&mRGBAColors[4 * v], source + size_t{v} * components, components);
        if (components == 3) {
            mRGBAColors[4 * v + 3] = 255;
        }
    }
    // The bytes just copied carry unscaled alpha, so the factor must be applied although it has
    // not changed; without force the call would return at once.
    applyAlphaFactor(mAlphaFactor, true);
}

// Alpha is worked out from the source array, not from the copy, so factors do not pile up: an
// alpha of 200 becomes 100 at factor 0.5 and returns to 200 at factor 1. Without colours the
// factor is not stored.
void VyrnVertexBuffer::applyAlphaFactor(float factor, bool force) {
    const VyrnVertexArray* colors = mColors.array;
    if (!colors || (!force && factor == mAlphaFactor)) {
        return;
    }
    mAlphaFactor = factor;
    const uint32_t count = std::min(colors->getVertexCount(), mRGBAColors.size() / 4);
    const auto* source = colors->getDataAs<uint8_t>();
    const uint32_t components = colors->getComponentCount();
    for (uint32_t v = 0; v < count; ++v) {
        // Three-component colours have no alpha of their own and count as opaque, so the factor
        // alone sets it: 0.2 gives 51.
        if (components == 3) {
            mRGBAColors[4 * v + 3] = static_cast<uint8_t>(saturate(factor * 255.0f) & 0xFF);
        } else if (source) {
            const int32_t alpha = saturate(factor * source[size_t{v} * components + 3]);
            mRGBAColors[4 * v + 3] = static_cast<uint8_t>(std::max(alpha, 0) & 0xFF);
        }
    }
}

// Deletes the old sphere first, so an early return leaves none rather than one that no longer
// fits. The points come from the float copy, with scale and bias already applied.
void VyrnVertexBuffer::updateBoundingBox() {
    delete mVerticesVolume;
    mVerticesVolume = nullptr;
    const float* points = getFixedPositions();
    if (!mPositions.array || !points) {
        return;
    }
    mVerticesVolume = new VyrnBoundingSphere;
    if (!vyrnCheck(mVerticesVolume != nullptr, "VyrnVertexBuffer", __LINE__,
                   "mVerticesVolume != NULL")) {
        return;
    }
    mVerticesVolume->clear();
    mVerticesVolume->setComponentSize(4);
    const uint32_t count = mPositions.floats->getVertexCount();
    for (uint32_t v = 0; v < count; ++v) {
        mVerticesVolume->add(points + 3 * v);
    }
    mVerticesVolume->calcTightRadius(points, static_cast<int32_t>(count));
    mVerticesVolume->finalize();
}

void VyrnVertexBuffer::updateProperty(int32_t property, const float* values, int32_t count,
                                      bool flag) {
    if (property != kAnimAlpha && property != kAnimColor) {
        VyrnObject3D::updateProperty(property, values, count, flag);
        return;
    }
    if (count <= 0 || count > static_cast<int32_t>(kMaxAnimatedComponents)) {
        return;
    }
    // The same two colours go in with their places swapped: an alpha animation keeps the current
    // red, green and blue, a colour animation the current alpha. Going through setDefaultColor
    // keeps the float form in step.
    const uint32_t color = VyrnUtil::getIntColor(values, count);
    setDefaultColor(property == kAnimAlpha ? VyrnUtil::withAlphaOf(mDefaultColor, color)
                                           : VyrnUtil::withAlphaOf(color, mDefaultColor));
}
