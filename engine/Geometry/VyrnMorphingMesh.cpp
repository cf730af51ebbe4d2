/*
 * Blends a base vertex buffer with weighted target buffers into a separate morphed copy, which is
 * what gets drawn. For each kind of vertex data, doMorph gathers base plus weighted differences in
 * one shared float buffer, and the result is then stored in the morphed copy. Because that buffer
 * is reused, each result must be stored before the next kind is computed; updateVertexBuffer keeps
 * this order. Drawing and animated weights both run updateVertexBuffer, which starts from the
 * untouched base, so errors don't build up from frame to frame. The init and load paths read the
 * base first, then copy it, then fill the target slots.
 */
#include "Geometry/VyrnMorphingMesh.h"

#include <algorithm>

#include "Animation/VyrnAnimatedProperty.h"
#include "Core/VyrnError.h"
#include "Core/VyrnNumeric.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Math/VyrnUtil.h"
#include "Render/VyrnVisitor.h"

namespace {

// One unit of 16.16 fixed point: 65536 becomes 1.0 and 32768 becomes 0.5.
constexpr float kFixedOne = 1.0f / 65536.0f;

// Copies the bytes out, so the data needs no alignment for T. The index counts elements, not
// bytes: index 3 of int16_t starts at byte 6.
template <typename T>
T readAs(const void* data, size_t index) {
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(data) + index * sizeof(T), sizeof(T));
    return value;
}

// The unit matters for texture coordinates only. Any entity that isn't named in a case is taken as
// texture coordinates.
VyrnVertexArray* arrayOf(const VyrnVertexBuffer* buffer, morpheEntity entity, uint32_t unit) {
    if (!buffer) {
        return nullptr;
    }
    switch (entity) {
        case kMorphPositions: return buffer->getPositions();
        case kMorphColors: return buffer->getColors();
        case kMorphNormals: return buffer->getNormals();
        default: return buffer->getTexCoords(unit);
    }
}

} // namespace

VyrnMorphingMesh::VyrnMorphingMesh() {
    setType(Object3DType::kMorphingMesh, "MORPHING_MESH");
}

// Frees only the morphed copy. The targets are borrowed and stay alive.
VyrnMorphingMesh::~VyrnMorphingMesh() {
    delete mMorphed;
}

// Copies the base once and keeps that copy on later calls. A mesh without a base counts as success
// and leaves mMorphed null, so the drawing and morphing methods test for null themselves.
bool VyrnMorphingMesh::makeMorphedBuffer() {
    VyrnVertexBuffer* base = getVertexBuffer();
    if (mMorphed || !base) {
        return true;
    }
    mMorphed = new VyrnVertexBuffer(*base);
    return mMorphed || vyrnFail(kErrOutOfMemory);
}

// The base must already be set, as the morphed copy is made from it. A null target list gives
// empty slots, and with all weights at 0 the first shape drawn is the base.
bool VyrnMorphingMesh::initTargets(VyrnVertexBuffer* const* targets, uint32_t targetCount) {
    setType(Object3DType::kMorphingMesh, "MORPHING_MESH");
    if (!makeMorphedBuffer() || !init(targetCount)) {
        return false;
    }
    for (uint32_t i = 0; i < targetCount; ++i) {
        setTargetWeight(targets ? targets[i] : nullptr, 0.0f, i);
    }
    return true;
}

bool VyrnMorphingMesh::init(VyrnVertexBuffer* base, VyrnVertexBuffer* const* targets,
                            VyrnIndexBuffer* const* indexBuffers,
                            VyrnAppearanceBase* const* appearances, uint32_t submeshCount,
                            uint32_t appearanceCount, uint32_t targetCount) {
    return VyrnMesh::init(base, indexBuffers, appearances, submeshCount, appearanceCount) &&
           initTargets(targets, targetCount);
}

bool VyrnMorphingMesh::init(VyrnVertexBuffer* base, VyrnVertexBuffer* const* targets,
                            VyrnIndexBuffer* indices, VyrnAppearance* appearance,
                            uint32_t targetCount) {
    return VyrnMesh::init(base, indices, appearance) && initTargets(targets, targetCount);
}

// Allocates all three arrays into locals and moves them in together, so a failure leaves the old
// targets and weights whole and the three sizes always agree.
bool VyrnMorphingMesh::init(uint32_t targetCount) {
    VyrnBuffer<VyrnVertexBuffer*> targets;
    VyrnBuffer<float> weights;
    VyrnBuffer<float> floatWeights;
    if (!targets.allocateZeroed(targetCount) || !weights.allocateZeroed(targetCount) ||
        !floatWeights.allocateZeroed(targetCount)) {
        return vyrnFail(kErrOutOfMemory);
    }
    mTargets = std::move(targets);
    mWeights = std::move(weights);
    mFloatWeights = std::move(floatWeights);
    return true;
}

// Gives both weight arrays the same value, unlike the integer form of setWeights. An index past
// the last target is ignored.
void VyrnMorphingMesh::setTargetWeight(VyrnVertexBuffer* target, float weight, uint32_t index) {
    if (index < mTargets.size()) {
        mTargets[index] = target;
        mWeights[index] = weight;
        mFloatWeights[index] = weight;
    }
}

// Surplus values are dropped, and targets past the count keep their old weight.
void VyrnMorphingMesh::setWeights(const float* values, uint32_t count) {
    count = std::min(count, mTargets.size());
    std::copy(values, values + count, mWeights.data());
    std::copy(values, values + count, mFloatWeights.data());
}

// The two arrays differ after this call: a value of 32768 is stored as 32768.0 in mWeights and as
// 0.5 in mFloatWeights. Which one doMorph uses depends on the component type.
void VyrnMorphingMesh::setWeights(const int32_t* values, uint32_t count) {
    count = std::min(count, mTargets.size());
    for (uint32_t i = 0; i < count; ++i) {
        mWeights[i] = static_cast<float>(values[i]);
        mFloatWeights[i] = static_cast<float>(values[i]) * kFixedOne;
    }
}

// Entries of the output past the number of targets are left as they were.
void VyrnMorphingMesh::getWeights(float* out, uint32_t count) const {
    count = std::min(count, mWeights.size());
    std::copy(mWeights.data(), mWeights.data() + count, out);
}

VyrnVertexArray* VyrnMorphingMesh::getBaseVertexArray(morpheEntity entity, uint32_t unit) const {
    return arrayOf(getVertexBuffer(), entity, unit);
}

VyrnVertexArray* VyrnMorphingMesh::getTargetVertexArray(morpheEntity entity, uint32_t target,
                                                        uint32_t unit) const {
    return arrayOf(getMorphTarget(target), entity, unit);
}

const void* VyrnMorphingMesh::getTargetVerts(morpheEntity entity, uint32_t target) const {
    const VyrnVertexArray* array = getTargetVertexArray(entity, target, 0);
    return array ? array->getData() : nullptr;
}

// True when no target has the array, or when all have it in a layout compatible with the base.
// With three targets of which two have normals, the count is 2 and the answer is false. A null
// target counts as one without the array.
bool VyrnMorphingMesh::targetsMatch(morpheEntity entity, uint32_t unit) const {
    const VyrnVertexArray* base = getBaseVertexArray(entity, unit);
    uint32_t having = 0;
    for (uint32_t t = 0; t < mTargets.size(); ++t) {
        const VyrnVertexArray* array = getTargetVertexArray(entity, t, unit);
        if (array && (!base || !base->isCompatible(array))) {
            return false;
        }
        having += array ? 1 : 0;
    }
    return having == 0 || having == mTargets.size();
}

bool VyrnMorphingMesh::checkConstraints() const {
    uint32_t units = getVertexBuffer() ? getVertexBuffer()->getTexCoordsCount() : 0;
    for (const VyrnVertexBuffer* target : mTargets) {
        // Takes the largest unit count, so that a unit which only a target has is checked too and
        // fails for want of a base array.
        units = std::max(units, target ? target->getTexCoordsCount() : 0);
    }
    if (!targetsMatch(kMorphPositions, 0) || !targetsMatch(kMorphColors, 0) ||
        !targetsMatch(kMorphNormals, 0)) {
        return false;
    }
    for (uint32_t unit = 0; unit < units; ++unit) {
        if (!targetsMatch(kMorphTexCoords, unit)) {
            return false;
        }
    }
    return true;
}

// Computes base + sum of weight * (target - base) for each component. With base 10, targets 20 and
// 30 and weights 0.5 and 0.25, the result is 10 + 5 + 5 = 20. The caller must have checked the
// base data and made mAccumulation large enough.
template <typename Component, typename Base>
void VyrnMorphingMesh::doMorphLoop(morpheEntity entity, const VyrnVertexArray& base,
                                   const float* weights) {
    const uint32_t components = base.getComponentCount();
    const size_t count = size_t{base.getVertexCount()} * components;
    const void* baseData = base.getData();
    float* accumulation = mAccumulation.data();
    for (size_t i = 0; i < count; ++i) {
        accumulation[i] = static_cast<float>(readAs<Base>(baseData, i));
    }
    for (uint32_t t = 0; t < mTargets.size(); ++t) {
        // A target whose array has another layout, or none, adds nothing.
        const VyrnVertexArray* target = getTargetVertexArray(entity, t, 0);
        if (!target || !target->getData() || !base.isCompatible(target) || weights[t] == 0.0f) {
            continue;
        }
        // The difference is taken from the base data, not from the running sum, so the order of
        // the targets doesn't change what each one contributes.
        for (size_t i = 0; i < count; ++i) {
            const float difference = static_cast<float>(readAs<Component>(target->getData(), i)) -
                                     static_cast<float>(readAs<Component>(baseData, i));
            accumulation[i] += weights[t] * difference;
        }
    }
}

// Picks the number type and the weights by the base's component type. Floats and byte positions
// use mWeights; shorts and all other bytes use mFloatWeights. This matters once integer weights
// were set, since only mFloatWeights is scaled then.
bool VyrnMorphingMesh::doMorph(morpheEntity entity) {
    const VyrnVertexArray* base = getBaseVertexArray(entity, 0);
    if (!base || !base->getData()) {
        return false;
    }
    const uint64_t elements = uint64_t{base->getVertexCount()} * base->getComponentCount();
    // The buffer only grows and is kept between calls, so a mesh of steady size allocates once. It
    // may therefore be longer than the current result.
    if (mAccumulation.size() < elements && !mAccumulation.allocate(elements)) {
        return false;
    }
    // Records the shape of the result, since setMorphResult can't tell it from the size of the
    // buffer.
    mAccumulatedVertices = base->getVertexCount();
    mAccumulatedComponents = base->getComponentCount();
    // The byte 0xFF is 255 in a colour or texture coordinate, but -1 in a position or normal.
    const bool unsignedBytes = entity == kMorphColors || entity == kMorphTexCoords;
    switch (base->getComponentType()) {
        case VyrnVertexArray::kFloat:
            doMorphLoop<float>(entity, *base, mWeights.data());
            return true;
        case VyrnVertexArray::kShort:
            doMorphLoop<int16_t>(entity, *base, mFloatWeights.data());
            return true;
        case VyrnVertexArray::kByte:
            if (unsignedBytes) {
                doMorphLoop<uint8_t>(entity, *base, mFloatWeights.data());
            } else {
                doMorphLoop<int8_t>(
                    entity, *base,
                    entity == kMorphPositions ? mWeights.data() : mFloatWeights.data());
            }
            return true;
        default: return false;
    }
}

// Must follow a successful doMorph for the same entity, because the buffer doesn't record which
// entity it holds.
void VyrnMorphingMesh::setMorphResult(VyrnVertexArray* array) const {
    if (!array || !array->getData() || mAccumulatedComponents == 0) {
        return;
    }
    // Each vertex is read with the layout it was accumulated in; components the array has beyond
    // it are opaque for bytes and 0 otherwise.
    const uint32_t components = array->getComponentCount();
    // The array may have more or fewer vertices than the result; vertices beyond the shorter one
    // are left alone.
    const uint32_t vertices = std::min(array->getVertexCount(), mAccumulatedVertices);
    for (uint32_t v = 0; v < vertices; ++v) {
        float values[VyrnVertexArray::kMaxComponents];
        for (uint32_t k = 0; k < components; ++k) {
            // With 3 accumulated components and a 4-component byte array, vertex 2 takes elements
            // 6 to 8 and gets 255 as its fourth value.
            values[k] = k < mAccumulatedComponents
                            ? mAccumulation[size_t{v} * mAccumulatedComponents + k]
                            : (array->getComponentType() == VyrnVertexArray::kByte ? 255.0f : 0.0f);
        }
        // The component type serves as the size of a component in bytes, so it also gives the
        // stride.
        auto* data =
            array->getDataAs<uint8_t>() + size_t{v} * components * array->getComponentType();
        for (uint32_t k = 0; k < components; ++k) {
            switch (array->getComponentType()) {
                case VyrnVertexArray::kFloat: std::memcpy(data + 4 * k, &values[k], 4); break;
                case VyrnVertexArray::kShort: {
                    const int16_t value = saturate<int16_t>(values[k]);
                    std::memcpy(data + 2 * k, &value, 2);
                    break;
                }
                default:
                    // Cut to 8 bits, so that unsigned colours above 127 survive.
                    data[k] = static_cast<uint8_t>(saturate<int32_t>(values[k]) & 0xFF);
                    break;
            }
        }
    }
}

// Float positions are written in place. For other types the morphed positions stay as they are,
// and the scaled result goes to the buffer's fixed positions, which hold floats.
void VyrnMorphingMesh::morphPositions() {
    if (!mMorphed || !doMorph(kMorphPositions)) {
        return;
    }
    VyrnVertexArray* positions = mMorphed->getPositions();
    if (!positions) {
        return;
    }
    const bool floats = positions->getComponentType() == VyrnVertexArray::kFloat;
    VyrnVertexArray* target = floats ? positions : mMorphed->getFixedPositionsArray();
    if (!target || !target->getData()) {
        return;
    }
    // Float positions take no scale and bias, here as everywhere else.
    float scaleBias[4];
    // Called for the scale and bias that it fills in: the scale comes first, then one bias per
    // axis.
    mMorphed->getPositions(scaleBias);
    const size_t count = size_t{std::min(target->getVertexCount(), mAccumulatedVertices)} * 3;
    float* out = target->getDataAs<float>();
    for (size_t i = 0; i < count; ++i) {
        // With scale 0.5 and bias (1, 2, 3), an accumulated y of 10 becomes 10 * 0.5 + 2 = 7.
        out[i] = floats ? mAccumulation[i] : mAccumulation[i] * scaleBias[0] + scaleBias[1 + i % 3];
    }
    // What the buffer derives from its positions is renewed only after all of them are written.
    if (floats) {
        mMorphed->updateFixedPositions(true);
    } else {
        mMorphed->updateBoundingBox();
    }
}

void VyrnMorphingMesh::bindMorphedArray(morpheEntity entity, VyrnVertexArray* array, bool fresh) {
    bool bound = false;
    switch (entity) {
        case kMorphColors: bound = mMorphed->setColors(array); break;
        case kMorphNormals: bound = mMorphed->setNormals(array); break;
        case kMorphTexCoords: {
            float scaleBias[4] = {1.0f, 0.0f, 0.0f, 0.0f};
            // The morphed buffer's own scale and bias are kept. If it has no texture coordinates
            // yet, the base's are used, since the values were blended in the base's units.
            if (!mMorphed->getTexCoords(0, scaleBias) || mMorphed->getTexCoordsCount() == 0) {
                getVertexBuffer()->getTexCoords(0, scaleBias);
            }
            bound = mMorphed->setTexCoords(0, array, scaleBias[0], scaleBias + 1);
            break;
        }
        default: break;
    }
    // The morphed buffer owns the arrays it was copied with, and takes a new one over.
    if (fresh && !(bound && mMorphed->adopt(array))) {
        delete array;
    }
}

// Handles everything but positions. If the morphed buffer lacks an array that the base has, a copy
// of the base's array supplies the layout, and its contents are then overwritten.
void VyrnMorphingMesh::morphArray(morpheEntity entity) {
    VyrnVertexArray* base = getBaseVertexArray(entity, 0);
    if (!mMorphed || !base) {
        return;
    }
    VyrnVertexArray* array = arrayOf(mMorphed, entity, 0);
    const bool fresh = !array;
    if (fresh) {
        array = new VyrnVertexArray(*base);
        if (!array) {
            return;
        }
    }
    if (!doMorph(entity)) {
        // A new array isn't bound yet at this point, so it has to be freed here.
        if (fresh) {
            delete array;
        }
        return;
    }
    setMorphResult(array);
    // Binding the same array again refreshes what the buffer derives from it.
    bindMorphedArray(entity, array, fresh);
}

// Blends the single default colour in floats, by the same formula as the arrays: base 0.2, target
// 1.0 and weight 0.5 give 0.6. It relies on updateVertexBuffer having checked the base and the
// morphed buffer.
void VyrnMorphingMesh::morphDefaultColor() {
    float base[4];
    VyrnUtil::getFloatColor(getVertexBuffer()->getDefaultColor(), 1.0f, base);
    float result[4];
    std::copy(base, base + 4, result);
    for (uint32_t t = 0; t < mTargets.size(); ++t) {
        if (!mTargets[t]) {
            continue;
        }
        float target[4];
        VyrnUtil::getFloatColor(mTargets[t]->getDefaultColor(), 1.0f, target);
        for (int k = 0; k < 4; ++k) {
            result[k] += mWeights[t] * (target[k] - base[k]);
        }
    }
    mMorphed->setDefaultColor(VyrnUtil::getIntColor(result, 4));
}

void VyrnMorphingMesh::updateVertexBuffer() {
    if (!mMorphed || !getVertexBuffer()) {
        return;
    }
    morphPositions();
    morphArray(kMorphColors);
    morphArray(kMorphNormals);
    morphArray(kMorphTexCoords);
    morphDefaultColor();
}

void VyrnMorphingMesh::draw(VyrnVisitor* visitor, const VyrnTransform* /*transform*/) {
    if (!isValid() || !mMorphed) {
        return;
    }
    // Blends anew at every draw, so changes to weights, base or targets show without a separate
    // call.
    updateVertexBuffer();
    visitor->drawMorphingMesh(this);
}

void VyrnMorphingMesh::updateProperty(int32_t property, const float* values, int32_t count,
                                      bool flag) {
    if (property != kAnimMorphWeights) {
        VyrnNode::updateProperty(property, values, count, flag);
        return;
    }
    // Clears all weights first, so that targets without a value drop to 0: two values for three
    // targets leave the third at 0.
    std::fill(mWeights.begin(), mWeights.end(), 0.0f);
    std::fill(mFloatWeights.begin(), mFloatWeights.end(), 0.0f);
    // A negative count must not reach the cast, where it would turn into a huge unsigned number.
    if (count > 0) {
        setWeights(values, static_cast<uint32_t>(count));
    }
    updateVertexBuffer();
}

// Animates the base mesh and every target that is present, and returns the smallest of their
// results.
int32_t VyrnMorphingMesh::applyAnimation(int32_t worldTime) {
    int32_t validity = VyrnMesh::applyAnimation(worldTime);
    for (VyrnVertexBuffer* target : mTargets) {
        if (target) {
            validity = std::min(validity, target->applyAnimation(worldTime));
        }
    }
    return validity;
}

VyrnObject3D* VyrnMorphingMesh::doFind(int32_t userID) {
    if (VyrnObject3D* found = VyrnMesh::doFind(userID)) {
        return found;
    }
    for (VyrnVertexBuffer* target : mTargets) {
        if (VyrnObject3D* found = findIn(target, userID)) {
            return found;
        }
    }
    return nullptr;
}

void VyrnMorphingMesh::doFindAll(Object3DType type, VyrnObjectList& found) {
    VyrnMesh::doFindAll(type, found);
    for (VyrnVertexBuffer* target : mTargets) {
        findAllIn(target, type, found);
    }
}

int32_t VyrnMorphingMesh::doGetReferences(VyrnObject3D** references) {
    int32_t count = VyrnMesh::doGetReferences(references);
    for (VyrnVertexBuffer* target : mTargets) {
        listReference(target, references, count);
    }
    return count;
}

// The duplicate shares the base and the targets but makes its own morphed buffer. The weights are
// set last, because init starts them at 0.
VyrnObject3D* VyrnMorphingMesh::createDuplicate() {
    auto* duplicate = new VyrnMorphingMesh;
    if (!duplicate) {
        return nullptr;
    }
    if (!duplicate->init(getVertexBuffer(), mTargets.data(), nullptr, nullptr, 0, 0,
                         mTargets.size())) {
        delete duplicate;
        return nullptr;
    }
    duplicate->copy(this);
    duplicate->setWeights(mWeights.data(), mWeights.size());
    return duplicate;
}

bool VyrnMorphingMesh::loadMy(VyrnMyLoader* loader) {
    if (!VyrnMesh::loadMy(loader)) {
        return false;
    }
    // The base is known only after the mesh part has been read, so the copy can't be made earlier.
    if (!makeMorphedBuffer()) {
        return loader->fail(kErrOutOfMemory);
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t count = stream.loadUInt32();
    // Each target takes a reference and a weight, 8 bytes in all. Checking this first keeps a
    // damaged count from causing a huge allocation.
    if (!loader->ok() || !stream.require(count, 2 * sizeof(uint32_t))) {
        return false;
    }
    if (!init(count)) {
        return loader->fail(kErrOutOfMemory);
    }
    for (uint32_t i = 0; i < count; ++i) {
        VyrnVertexBuffer* target = nullptr;
        loader->readOptional(target);
        const float weight = stream.loadFloat();
        if (!loader->ok()) {
            return false;
        }
        setTargetWeight(target, weight, i);
    }
    return loader->ok();
}

// Stricter than loadMy: there must be at least one target, and every target reference is required.
bool VyrnMorphingMesh::load(VyrnLoader* loader) {
    if (!VyrnMesh::load(loader)) {
        return false;
    }
    if (!makeMorphedBuffer()) {
        return loader->fail(kErrOutOfMemory);
    }
    VyrnStreamIterator& stream = loader->stream();
    const int32_t count = stream.loadInt32();
    // The sign is tested before the cast to unsigned.
    if (!loader->ok() || count <= 0 || !stream.require(uint32_t(count), 2 * sizeof(uint32_t))) {
        return loader->fail();
    }
    if (!init(static_cast<uint32_t>(count))) {
        return loader->fail(kErrOutOfMemory);
    }
    for (int32_t i = 0; i < count; ++i) {
        VyrnVertexBuffer* target = nullptr;
        loader->readRequired(target);
        const float weight = stream.loadFloatValid();
        if (!loader->ok()) {
            return false;
        }
        setTargetWeight(target, weight, static_cast<uint32_t>(i));
    }
    return loader->ok();
}
