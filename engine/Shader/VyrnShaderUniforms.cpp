/*
 * Keeps a value buffer for every declared uniform and fills it from explicit numbers, from
 * textures or from scene objects. Two parallel lists carry the state: the variable at an index
 * describes the type and count, the record at the same index holds the value, the binding and its
 * update mode, so both lists must grow and shrink together. A uniform has to be added before it
 * can be set or bound, since the setters and binders ignore an unknown index. Bound values are
 * then recomputed either by refresh, without a drawn node, or by updateUniformValue for each draw;
 * both go through copyValue, computeValue and storeNumbers. The nested Reader builds the same
 * state from either file format by calling the public setters and binders.
 */
#include "Shader/VyrnShaderUniforms.h"

#include <cmath>
#include <cstring>

#include "Appearance/VyrnAppearanceBase.h"
#include "Core/VyrnLog.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnSkinnedMesh.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnTexture.h"
#include "Render/VyrnGLRenderState.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnLight.h"
#include "Scene/VyrnWorld.h"
#include "Shader/VyrnShaderAppearance.h"
#include "VyrnPorting.h"

namespace {

using Storage = VyrnShaderVariable::Storage;
using Type = VyrnShaderVariable::Type;

// Floats, integers and booleans all take one four-byte slot, booleans being stored as 0 or 1 in an
// int32_t, so offsets in a value buffer can be counted in words whatever the type. Textures are
// the exception, with one pointer for each element.
constexpr uint32_t kWordBytes = 4;
// The fourth component decides whether apply picks up a translation: 0 leaves it out and 1 adds
// it. With a matrix whose last column is (5, 6, 7, 1), kOrigin becomes (5, 6, 7, 1), while the two
// directions give only the third column, negated for kDirection.
constexpr float kDirection[4] = {0, 0, -1, 0};
constexpr float kOrigin[4] = {0, 0, 0, 1};
constexpr float kLightDirection[4] = {0, 0, 1, 0};

// A macro, so that the file and line are those of the failed check. Each use is followed by code
// that still handles the case, so nothing here relies on the call not returning.
#define UNIFORMS_ASSERT(text) vyrnAssertionFailed(__FILE__, __LINE__, text)

// Placeholders name no fixed object: getNodeByType swaps them for the drawn node or for the active
// camera of its world. Both are known only during a draw, which is why getBinding puts a binding
// that involves one into the per-draw group.
bool isPlaceholder(const VyrnObject3D* object) {
    return object && (object->getType() == Object3DType::kCurrentMesh ||
                      object->getType() == Object3DType::kActiveCamera);
}

// Codes whose value can change from one draw to the next even when the bound source stays the
// same. getBinding asks this before isOnRefresh, so a code that both accept is updated per draw.
bool isPerDraw(int32_t code) {
    switch (code) {
        case kBindAlphaFactor:
        case kBindBones:
        case kBindCameraSpaceDirection:
        case kBindCameraSpacePosition:
        case kBindModelSpaceDirection:
        case kBindModelSpacePosition:
        case kBindWorldDirection:
        case kBindWorldPosition:
        case kBindLightVector:
        case kBindModelViewProjection:
        case kBindTime: return true;
        default: return false;
    }
}

// The ranges rest on the numeric order of the bind codes: a code inserted between two end points
// joins the refresh group without any change here. The two model-space codes are left out because
// computeValue needs a drawn node for them, and refresh has none. copyValue also uses this test to
// limit a value to the first element.
bool isOnRefresh(int32_t code) {
    return (code >= kBindCameraFar && code <= kBindCameraProjection) ||
           code == kBindCompositeTransform ||
           (code >= kBindGeneralTransform && code <= kBindTranslation &&
            code != kBindModelSpaceDirection && code != kBindModelSpacePosition);
}

/// Four values: the matrix, row by row, applied to a column vector.
void apply(const VyrnTransform& matrix, const float* vector, float* out) {
    // The output must not overlap the input vector, because every later row still reads all four
    // input components after the first result has been written.
    const float* m = matrix.elements();
    for (int32_t row = 0; row < 4; ++row) {
        out[row] = m[4 * row] * vector[0] + m[4 * row + 1] * vector[1] +
                   m[4 * row + 2] * vector[2] + m[4 * row + 3] * vector[3];
    }
}

// Multiplies a copy, as postMultiply changes the transform it is called on; neither argument is
// altered.
VyrnTransform product(const VyrnTransform& left, const VyrnTransform& right) {
    VyrnTransform result = left;
    result.postMultiply(&right);
    return result;
}

VyrnTransform transposed(const VyrnTransform& matrix) {
    VyrnTransform result = matrix;
    result.transpose();
    return result;
}

// Without an object, or with one that has no node, the result is a default-constructed transform
// and not a failure. Callers that must tell the two apart have to test the source first, as
// computeValue does for a null one.
VyrnTransform generalTransformOf(VyrnObject3D* object) {
    VyrnTransform transform;
    if (VyrnNode* node = object ? object->getNodeObject() : nullptr) {
        node->getTransform(&transform);
    }
    return transform;
}

VyrnTransform worldOf(VyrnObject3D* object) {
    VyrnNode* node = object ? object->getNodeObject() : nullptr;
    return node ? node->getWorldTransform() : VyrnTransform();
}

float clampedAlpha(const VyrnNode* node) {
    // Clamps to the range 0 to 1, so 1.7 counts as 1 and -0.2 as 0. The order of the calls matters
    // for a NaN: fmax returns its other argument, so the factor becomes 0 and the product over the
    // ancestors stays a number.
    return std::fmin(std::fmax(node->getAlphaFactor(), 0.0f), 1.0f);
}

const VyrnRenderState& renderState() {
    return *VyrnGLRenderState::Instance();
}

/// The upper-left 3 x 3 block, column by column, inverted; the identity when it is singular.
void invert3x3(const float* m, float* out) {
    // The input is stored by columns, so a row is gathered with a stride of three: the first row
    // is m[0], m[3], m[6].
    const float a = m[0], b = m[3], c = m[6];
    const float d = m[1], e = m[4], f = m[7];
    const float g = m[2], h = m[5], i = m[8];
    const float determinant = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // Only a determinant of exactly zero is caught, to avoid the division by zero below; a tiny
    // one still yields very large entries. For a diagonal of 2, 4 and 5 the determinant is 40 and
    // the inverse has 0.5, 0.25 and 0.2 on its diagonal.
    if (determinant == 0.0f) {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(out, identity, sizeof identity);
        return;
    }
    // Row-major cofactors of the matrix whose rows are (a b c), (d e f), (g h i); written back
    // column by column.
    const float inverse[9] = {(e * i - f * h),  -(b * i - c * h), (b * f - c * e),
                              -(d * i - f * g), (a * i - c * g),  -(a * f - c * d),
                              (d * h - e * g),  -(a * h - b * g), (a * e - b * d)};
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            out[column * 3 + row] = inverse[row * 3 + column] / determinant;
        }
    }
}

} // namespace

// The set owns its variables and records. The nodes, cameras and textures they point to are held
// as bare pointers and are not deleted here.
VyrnShaderUniforms::~VyrnShaderUniforms() {
    for (VyrnShaderVariable* variable : mVariables) {
        delete variable;
    }
    for (Record* record : mRecords) {
        delete record;
    }
}

// The size is the number of values in one element, not a number of bytes and not multiplied by the
// array count. A type without storage is reported and gives 0.
int32_t VyrnShaderUniforms::getSize(VyrnShaderVariable::Type type) {
    if (VyrnShaderVariable::storageOf(type) == Storage::kNone) {
        UNIFORMS_ASSERT("Wrong ShaderVariable type!");
        return 0;
    }
    return static_cast<int32_t>(VyrnShaderVariable::valuesOf(type));
}

// Gives the record a zeroed buffer for all elements, so a uniform reads as zero or as null
// textures until it is set. Three elements of a four-value type take 3 * 4 * 4 = 48 bytes. The
// element count is widened to 64 bits first, so that the product does not wrap at 32 bits.
bool VyrnShaderUniforms::allocUniformValue(Record& record, VyrnShaderVariable::Type type,
                                           int32_t count) {
    const uint64_t elements = VyrnShaderVariable::elementsOf(count);
    switch (VyrnShaderVariable::storageOf(type)) {
        case Storage::kTextures:
            return record.value.allocateZeroed(elements * sizeof(VyrnTexture*));
        // A type without storage succeeds with an empty buffer. Such a uniform still gets an
        // index, and the capacity checks of the setters then turn every store into nothing.
        case Storage::kNone: record.value.reset(); return true;
        default:
            return record.value.allocateZeroed(elements * VyrnShaderVariable::valuesOf(type) *
                                               kWordBytes);
    }
}

// Declares a uniform and returns its index, or -1 when memory runs out. A name that is already
// known keeps its index, so indices handed out earlier stay valid, but it loses its value and
// binding. A null name matches nothing in getUniformID and therefore adds a new entry each time.
int32_t VyrnShaderUniforms::addUniform(const char* name, VyrnShaderVariable::Type type,
                                       int32_t count) {
    const int32_t existing = getUniformID(name);
    if (existing >= 0) {
        Record& record = *mRecords[existing];
        VyrnShaderVariable& variable = *mVariables[existing];
        // Assigning an empty record drops the old buffer and binding together. A binding that
        // survived could write values meant for the former type into the new buffer.
        record = Record();
        variable.redeclare(type, count);
        if (!allocUniformValue(record, type, count)) {
            return -1;
        }
        if (!record.value.empty()) {
            variable.setDefaultValue(record.value.data());
        }
        return existing;
    }
    VyrnShaderVariable* variable = new VyrnShaderVariable(name, type, count);
    Record* record = new Record;
    // The push comes last in this condition, so a failure up to here leaves both lists untouched
    // and the two objects can simply be deleted.
    if (!variable || !record || !allocUniformValue(*record, type, count) ||
        !mVariables.push_back(variable)) {
        delete variable;
        delete record;
        return -1;
    }
    if (!mRecords.push_back(record)) {
        // Takes the variable out again when its record could not be added. Otherwise the lists
        // would differ in length, and every later uniform would be paired with the wrong record.
        mVariables.pop_back();
        delete variable;
        delete record;
        return -1;
    }
    if (!record->value.empty()) {
        variable->setDefaultValue(record->value.data());
    }
    return static_cast<int32_t>(mVariables.size() - 1);
}

int32_t VyrnShaderUniforms::getUniformID(const char* name) const {
    // A null name ends the loop before the first step, and unnamed variables are passed over, so
    // strcmp gets two real strings. The first match wins.
    for (uint32_t i = 0; name && i < mVariables.size(); ++i) {
        const char* own = mVariables[i]->getName();
        if (own && std::strcmp(own, name) == 0) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The bounds check that the other methods rely on. Because the two lists have equal length, an
// index that yields a record here may also be used on mVariables without another test.
VyrnShaderUniforms::Record* VyrnShaderUniforms::recordAt(int32_t index) const {
    return index >= 0 && static_cast<uint32_t>(index) < mRecords.size() ? mRecords[index] : nullptr;
}

void* VyrnShaderUniforms::getUniformValue(int32_t index) const {
    Record* record = recordAt(index);
    if (!record) {
        return nullptr;
    }
    const VyrnShaderVariable& variable = *mVariables[index];
    // A single texture is returned as the texture pointer itself, whereas an array of textures,
    // like every numeric type, is returned as the address of the buffer. The caller must know the
    // type and count to interpret the result.
    if (VyrnShaderVariable::storageOf(variable.getType()) == Storage::kTextures &&
        variable.getCount() <= 1) {
        return record->value.empty() ? nullptr
                                     : *reinterpret_cast<VyrnTexture**>(record->value.data());
    }
    return record->value.data();
}

VyrnTexture* VyrnShaderUniforms::getUniformTexture(int32_t index, uint32_t element) const {
    Record* record = recordAt(index);
    if (!record ||
        VyrnShaderVariable::storageOf(mVariables[index]->getType()) != Storage::kTextures ||
        (element + 1) * sizeof(VyrnTexture*) > record->value.size()) {
        return nullptr;
    }
    VyrnTexture* texture;
    // Copies the pointer out of the byte buffer with memcpy rather than reading it through a cast,
    // so neither alignment nor aliasing rules come into play.
    std::memcpy(&texture, record->value.data() + element * sizeof(VyrnTexture*), sizeof texture);
    return texture;
}

// Turns a number of elements into a number of values, capped at what the buffer holds. Ten
// elements of four values want 40, but a buffer of 24 words gives 24. An unknown index or a count
// of zero or less gives 0, so the loops of the callers do nothing.
uint64_t VyrnShaderUniforms::valuesIn(int32_t index, int32_t elements) const {
    const Record* record = recordAt(index);
    if (!record || elements <= 0) {
        return 0;
    }
    const uint64_t capacity = record->value.size() / kWordBytes;
    const uint64_t wanted = uint64_t{static_cast<uint32_t>(elements)} *
                            VyrnShaderVariable::valuesOf(mVariables[index]->getType());
    return wanted < capacity ? wanted : capacity;
}

void VyrnShaderUniforms::setWords(int32_t index, const void* words, uint64_t count,
                                  uint64_t first) {
    Record* record = recordAt(index);
    if (!record) {
        return;
    }
    const uint64_t capacity = record->value.size() / kWordBytes;
    // This test must come before the subtraction below: the numbers are unsigned, and a start
    // beyond the capacity would wrap round to a huge remaining space.
    if (first >= capacity) {
        return;
    }
    const uint64_t n = count < capacity - first ? count : capacity - first;
    std::memcpy(record->value.data() + first * kWordBytes, words, n * kWordBytes);
}

// The one place where numbers are converted to the storage of the uniform, so callers may pass any
// numeric kind. For example, 2.7 is kept in a float uniform, becomes 2 in an integer one and 1 in
// a boolean one. Values beyond the end of the buffer are dropped, and texture uniforms are left
// alone.
void VyrnShaderUniforms::storeNumbers(int32_t index, const double* values, uint64_t count,
                                      uint64_t first) {
    Record* record = recordAt(index);
    if (!record) {
        return;
    }
    const Storage storage = VyrnShaderVariable::storageOf(mVariables[index]->getType());
    const uint64_t capacity = record->value.size() / kWordBytes;
    for (uint64_t i = 0; i < count && first + i < capacity; ++i) {
        uint8_t* slot = record->value.data() + (first + i) * kWordBytes;
        if (storage == Storage::kFloats || storage == Storage::kMatrices) {
            const float value = static_cast<float>(values[i]);
            std::memcpy(slot, &value, kWordBytes);
        } else if (storage == Storage::kIntegers || storage == Storage::kBooleans) {
            const double v = values[i];
            // The limits are tested before the cast because converting a double outside the
            // int32_t range is undefined behaviour. A value of 3e9 is stored as INT32_MAX.
            int32_t value = storage == Storage::kBooleans ? (v != 0 ? 1 : 0)
                            : v >= 2147483647.0           ? INT32_MAX
                            : v <= -2147483648.0          ? INT32_MIN
                                                          : static_cast<int32_t>(v);
            std::memcpy(slot, &value, kWordBytes);
        }
    }
}

// Cuts the uniform loose from its binding, so that the next refresh or draw does not overwrite the
// value about to be set. The value buffer itself is kept: elements that the caller does not set
// hold what they held before.
void VyrnShaderUniforms::makeExplicit(int32_t index) {
    Record* record = recordAt(index);
    if (!record) {
        return;
    }
    record->code = kBindPlainValue;
    record->kind = kExplicit;
    record->mode = kUpdateNever;
    record->sources.reset();
    record->targets.reset();
}

// The count is in elements and not in floats: two elements of a three-value type read six floats
// from the caller's array. Passing through double loses nothing, as it represents every float and
// every int32_t exactly.
void VyrnShaderUniforms::setUniformValueArray(int32_t index, const float* values, int32_t count) {
    makeExplicit(index);
    const uint64_t n = valuesIn(index, count);
    for (uint64_t i = 0; i < n; ++i) {
        const double value = values[i];
        storeNumbers(index, &value, 1, i);
    }
}

void VyrnShaderUniforms::setUniformValueArray(int32_t index, const int32_t* values, int32_t count) {
    makeExplicit(index);
    const uint64_t n = valuesIn(index, count);
    for (uint64_t i = 0; i < n; ++i) {
        const double value = values[i];
        storeNumbers(index, &value, 1, i);
    }
}

void VyrnShaderUniforms::setUniformValueArray(int32_t index, const bool* values, int32_t count) {
    makeExplicit(index);
    const uint64_t n = valuesIn(index, count);
    for (uint64_t i = 0; i < n; ++i) {
        const double value = values[i] ? 1 : 0;
        storeNumbers(index, &value, 1, i);
    }
}

void VyrnShaderUniforms::setUniformValueArray(int32_t index, VyrnTexture* const* textures,
                                              int32_t count) {
    makeExplicit(index);
    Record* record = recordAt(index);
    if (!record || count <= 0 ||
        VyrnShaderVariable::storageOf(mVariables[index]->getType()) != Storage::kTextures) {
        return;
    }
    const uint64_t capacity = record->value.size() / sizeof(VyrnTexture*);
    // Copies at most as many pointers as the uniform has elements, so a longer list is cut off.
    // The textures are borrowed, not duplicated.
    const uint64_t n = uint64_t{static_cast<uint32_t>(count)} < capacity ? count : capacity;
    std::memcpy(record->value.data(), textures, n * sizeof(VyrnTexture*));
}

// Stores one transform into one array element. A null transform leaves that element as it was,
// which lets the array of pointers below have gaps.
void VyrnShaderUniforms::setMatrix(int32_t index, int32_t element, const VyrnTransform* transform) {
    if (!transform || !recordAt(index)) {
        return;
    }
    const uint32_t values = VyrnShaderVariable::valuesOf(mVariables[index]->getType());
    if (values == 0) {
        return;
    }
    double numbers[VyrnTransform::kElementCount];
    for (uint32_t i = 0; i < values && i < VyrnTransform::kElementCount; ++i) {
        numbers[i] = (*transform)[static_cast<int>(i)];
    }
    // The element offset is counted in values: element 2 of a type with nine values starts at
    // value 18. Types with fewer than 16 values take that many from the front of the transform.
    storeNumbers(index, numbers,
                 values < VyrnTransform::kElementCount ? values : VyrnTransform::kElementCount,
                 uint64_t{static_cast<uint32_t>(element)} * values);
}

void VyrnShaderUniforms::setUniformValueArray(int32_t index, const VyrnTransform* transforms,
                                              int32_t count) {
    makeExplicit(index);
    for (int32_t i = 0; transforms && i < count; ++i) {
        setMatrix(index, i, &transforms[i]);
    }
}

void VyrnShaderUniforms::setUniformValueArray(int32_t index, const VyrnTransform* const* transforms,
                                              int32_t count) {
    makeExplicit(index);
    for (int32_t i = 0; transforms && i < count; ++i) {
        setMatrix(index, i, transforms[i]);
    }
}

// Chooses when a property binding is recomputed. The placeholder test comes first, so a code that
// would otherwise wait for refresh moves to the draw when its source is known only there. A code
// in neither group is reported and never updated.
VyrnShaderUniforms::UpdateMode VyrnShaderUniforms::getBinding(const VyrnObject3D* source,
                                                              int32_t code) {
    if (isPlaceholder(source) || isPerDraw(code)) {
        return kUpdatePerDraw;
    }
    if (isOnRefresh(code)) {
        return kUpdateOnRefresh;
    }
    UNIFORMS_ASSERT("wrong bind property");
    return kUpdateNever;
}

VyrnShaderUniforms::UpdateMode VyrnShaderUniforms::getBinding(const VyrnNode* from,
                                                              const VyrnNode* to) {
    return isPlaceholder(from) || isPlaceholder(to) ? kUpdatePerDraw : kUpdateOnRefresh;
}

// Tells whether an object can supply a property. The node test lists concrete types, so a new node
// type is refused until it is added here. Codes not listed in the switch are refused for every
// object.
bool VyrnShaderUniforms::propertyCheck(const VyrnObject3D* object, int32_t code) {
    if (!object) {
        return false;
    }
    const Object3DType type = object->getType();
    const bool node = type == Object3DType::kCamera || type == Object3DType::kGroup ||
                      type == Object3DType::kLight || type == Object3DType::kMesh ||
                      type == Object3DType::kSprite3D;
    switch (code) {
        case kBindAlphaFactor:
        case kBindWorldDirection:
        case kBindWorldPosition: return node || isPlaceholder(object);
        case kBindCameraFar:
        case kBindCameraFovY:
        case kBindCameraNear:
        case kBindCameraProjection:
            return type == Object3DType::kCamera || type == Object3DType::kActiveCamera;
        case kBindModelSpaceDirection:
        case kBindModelSpacePosition:
        case kBindTime: return node || type == Object3DType::kActiveCamera;
        default: return false;
    }
}

// Resolves a placeholder during a draw. The active camera is found through the root of the drawn
// node, so a node whose root is not a world gives null, and computeValue then fails for the codes
// that need a source. An object that is not a placeholder comes back unchanged.
VyrnObject3D* VyrnShaderUniforms::getNodeByType(VyrnNode* drawn, VyrnObject3D* object,
                                                Object3DType type) {
    if (type == Object3DType::kActiveCamera) {
        VyrnNode* root = drawn ? drawn->getRoot() : nullptr;
        return root && root->getType() == Object3DType::kWorld
                   ? static_cast<VyrnWorld*>(root)->getActiveCamera()
                   : nullptr;
    }
    if (type == Object3DType::kCurrentMesh) {
        return drawn;
    }
    return object;
}

void VyrnShaderUniforms::bindUniformValue(int32_t index, VyrnObject3D* source, int32_t code) {
    bindUniformValueArray(index, &source, code, 1);
}

void VyrnShaderUniforms::bindUniformValueArray(int32_t index, VyrnObject3D* const* sources,
                                               int32_t code, int32_t count) {
    Record* record = recordAt(index);
    if (!record || count <= 0 || !sources) {
        return;
    }
    record->code = code;
    record->kind = kProperty;
    // Left-over targets of an earlier transform binding would still be picked up by copyValue, so
    // they go when the uniform is bound to a property.
    record->targets.reset();
    if (!record->sources.assign(sources, static_cast<uint32_t>(count))) {
        // Without a source list there is nothing to compute from; this mode keeps both update
        // paths away from the record.
        record->mode = kUpdateNever;
        return;
    }
    // The time is the one quantity that needs no source.
    record->mode = sources[0] || code == kBindTime ? getBinding(sources[0], code) : kUpdateNever;
}

// Common part of the three transform bindings. At least one of the two lists has a single node in
// each of them, and copyValue pairs that node with every element of the other list.
void VyrnShaderUniforms::bindNodes(int32_t index, VyrnBindCode code, VyrnNode* const* from,
                                   int32_t fromCount, VyrnNode* const* to, int32_t toCount) {
    Record* record = recordAt(index);
    if (!record || fromCount <= 0 || toCount <= 0 || !from || !to) {
        return;
    }
    record->code = code;
    record->kind = code == kBindTransformsFrom ? kFromSeveralNodes : kFromOneNode;
    // The lists are built in locals and moved into the record only when both allocations have
    // succeeded, so the record does not end up with new sources beside old targets.
    VyrnBuffer<VyrnObject3D*> sources;
    VyrnBuffer<VyrnObject3D*> targets;
    if (!sources.allocate(static_cast<uint32_t>(fromCount)) ||
        !targets.allocate(static_cast<uint32_t>(toCount))) {
        record->mode = kUpdateNever;
        return;
    }
    // The two loops together look at every node of both lists. A single placeholder among them is
    // enough to make the whole binding per draw, since one mode covers all elements.
    UpdateMode mode = kUpdateOnRefresh;
    for (int32_t i = 0; i < fromCount; ++i) {
        sources[i] = from[i];
        mode = getBinding(from[i], to[0]) == kUpdatePerDraw ? kUpdatePerDraw : mode;
    }
    for (int32_t i = 0; i < toCount; ++i) {
        targets[i] = to[i];
        mode = getBinding(from[0], to[i]) == kUpdatePerDraw ? kUpdatePerDraw : mode;
    }
    record->sources = std::move(sources);
    record->targets = std::move(targets);
    record->mode = mode;
}

void VyrnShaderUniforms::bindTransform(int32_t index, VyrnNode* from, VyrnNode* to) {
    bindNodes(index, kBindTransform, &from, 1, &to, 1);
}

void VyrnShaderUniforms::bindTransformArray(int32_t index, VyrnNode* const* from, VyrnNode* to,
                                            int32_t count) {
    bindNodes(index, kBindTransformsFrom, from, count, &to, 1);
}

void VyrnShaderUniforms::bindTransformArray(int32_t index, VyrnNode* from, VyrnNode* const* to,
                                            int32_t count) {
    bindNodes(index, kBindTransformsTo, &from, 1, to, count);
}

// Returns the number of pairs, or 0 when the uniform has no transform binding. Either output may
// be null, so a caller can ask for the number first. There is no capacity argument: each array
// given must have room for its whole list. Three sources and one target give 3, with only one
// entry written to the target array.
int32_t VyrnShaderUniforms::getTransformBinding(int32_t index, VyrnNode** from,
                                                VyrnNode** to) const {
    const Record* record = recordAt(index);
    if (!record || (record->kind != kFromSeveralNodes && record->kind != kFromOneNode)) {
        return 0;
    }
    const uint32_t pairs = std::max(record->sources.size(), record->targets.size());
    for (uint32_t i = 0; i < record->sources.size() && from; ++i) {
        from[i] = record->sources[i] ? record->sources[i]->getNodeObject() : nullptr;
    }
    for (uint32_t i = 0; i < record->targets.size() && to; ++i) {
        to[i] = record->targets[i] ? record->targets[i]->getNodeObject() : nullptr;
    }
    return static_cast<int32_t>(pairs);
}

// Returns the bind code, not the number of sources, and 0 for a uniform that is not bound to a
// property. At most `capacity` sources are written, and a null array asks for the code alone.
int32_t VyrnShaderUniforms::getUniformBinding(int32_t index, VyrnObject3D** sources,
                                              uint32_t capacity) const {
    const Record* record = recordAt(index);
    if (!record || record->kind != kProperty) {
        return 0;
    }
    for (uint32_t i = 0; sources && i < capacity && i < record->sources.size(); ++i) {
        sources[i] = record->sources[i];
    }
    return record->code;
}

// Computes one element of a binding into `out`, which needs room for 16 floats, and reports how
// many were produced. False means that the source does not fit the code or that something needed
// is absent; copyValue then does not store a result for that element.
bool VyrnShaderUniforms::computeValue(int32_t code, VyrnObject3D* source, VyrnObject3D* target,
                                      VyrnNode* drawn, bool perDraw, float* out,
                                      uint32_t& count) const {
    // Four is the default for the cases that produce a vector or a quaternion. Cases with another
    // size set it themselves, and those that leave the switch with break end in the common matrix
    // copy, which sets 16.
    count = 4;
    VyrnTransform matrix;
    switch (code) {
        case kBindAlphaFactor: {
            VyrnNode* node = source ? source->getNodeObject() : nullptr;
            if (!node) {
                return false;
            }
            float alpha = 1.0f;
            // Multiplies the factors from the node up to its root, so 0.5 under a parent of 0.5
            // gives 0.25. The depth limit ends the walk even if the parent links should form a
            // loop.
            for (uint32_t depth = 0; node && depth <= VyrnNode::kMaxNesting; ++depth) {
                alpha *= clampedAlpha(node);
                node = node->getParent();
            }
            out[0] = alpha;
            count = 1;
            return true;
        }
        case kBindCameraFar:
        case kBindCameraFovY:
        case kBindCameraNear: {
            if (!source || source->getType() != Object3DType::kCamera) {
                return false;
            }
            const auto* camera = static_cast<const VyrnCamera*>(source);
            out[0] = code == kBindCameraFar    ? camera->getFar()
                     : code == kBindCameraNear ? camera->getNear()
                                               : camera->getFieldOfView();
            count = 1;
            return true;
        }
        case kBindCameraProjection:
            // A projection type of 0 means that the camera supplies no matrix, so the case fails
            // rather than storing the untouched one.
            if (!source || source->getType() != Object3DType::kCamera ||
                static_cast<VyrnCamera*>(source)->getProjection(&matrix) == 0) {
                return false;
            }
            break;
        case kBindCameraSpaceDirection:
        case kBindCameraSpacePosition:
            if (!source) {
                return false;
            }
            apply(product(generalTransformOf(source), renderState().getGLView()),
                  code == kBindCameraSpaceDirection ? kDirection : kOrigin, out);
            return true;
        case kBindCompositeTransform:
        case kBindGeneralTransform: {
            VyrnNode* node = source ? source->getNodeObject() : nullptr;
            if (!node) {
                return false;
            }
            if (code == kBindCompositeTransform) {
                node->getCompositeTransform(&matrix);
            } else {
                node->getTransform(&matrix);
            }
            break;
        }
        case kBindModelSpaceDirection:
        case kBindModelSpacePosition:
            if (!source || !drawn) {
                return false;
            }
            apply(product(generalTransformOf(source), transposed(drawn->getWorldTransform())),
                  code == kBindModelSpaceDirection ? kDirection : kOrigin, out);
            return true;
        case kBindOrientation:
        case kBindScale:
        case kBindTranslation: {
            VyrnNode* node = source ? source->getNodeObject() : nullptr;
            if (!node) {
                return false;
            }
            if (code == kBindScale) {
                node->getScale(out);
                count = 3;
            } else if (code == kBindTranslation) {
                node->getTranslation(out);
                // Three values are produced here. In a uniform of four values copyValue then
                // writes the first three and leaves the fourth as it was.
                count = 3;
            } else if (orientationAsMatrix) {
                node->getOrientationMatrix(out);
                count = 9;
            } else {
                node->getOrientationQuat(out);
            }
            return true;
        }
        case kBindWorldDirection:
        case kBindWorldPosition:
            if (!source || !source->getNodeObject()) {
                return false;
            }
            apply(worldOf(source), code == kBindWorldDirection ? kDirection : kOrigin, out);
            return true;
        case kBindTransform:
        case kBindTransformsFrom:
        case kBindTransformsTo: {
            VyrnNode* from = source ? source->getNodeObject() : nullptr;
            VyrnNode* to = target ? target->getNodeObject() : nullptr;
            // At refresh time the two array codes also require a common root; failing here makes
            // copyValue store an identity. A draw, or a single pair, goes on without that test.
            if (!from || !to ||
                (!perDraw && code != kBindTransform && from->getRoot() != to->getRoot())) {
                return false;
            }
            matrix = product(from->getWorldTransform(), to->getWorldTransform());
            break;
        }
        case kBindLightVector: {
            if (!source || source->getType() != Object3DType::kLight) {
                return false;
            }
            const auto* light = static_cast<VyrnLight*>(source);
            // A directional light yields a direction, and every other mode yields the position of
            // the light, both in the space of the current view.
            const bool directional = light->getParameters().mode == VyrnLight::kDirectional;
            apply(product(renderState().getView(), light->getWorldTransform()),
                  directional ? kLightDirection : kOrigin, out);
            if (directional) {
                // A scale in the node's transform would stretch the direction, so it is brought
                // back to unit length: (0, 0, 3) becomes (0, 0, 1). A zero vector skips the loop
                // and stays zero, which avoids a division by zero.
                const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
                for (int32_t i = 0; length > 0 && i < 3; ++i) {
                    out[i] /= length;
                }
            }
            return true;
        }
        case kBindModelViewProjection:
        case kBindModelView:
        case kBindNormalMatrix: {
            VyrnNode* node = source ? source->getNodeObject() : nullptr;
            if (!node) {
                return false;
            }
            VyrnTransform modelView = product(renderState().getView(), node->getWorldTransform());
            if (code == kBindModelViewProjection) {
                matrix = transposed(product(renderState().getProjection(), modelView));
            } else if (code == kBindModelView) {
                matrix = transposed(modelView);
            } else {
                // After transposing, every column of the model-view matrix lies in four
                // consecutive values. Taking the first three of each of the first three groups
                // gives the 3 x 3 block in the column order that invert3x3 expects.
                const VyrnTransform gl = transposed(modelView);
                const float block[9] = {gl[0], gl[1], gl[2], gl[4], gl[5],
                                        gl[6], gl[8], gl[9], gl[10]};
                float inverse[9];
                invert3x3(block, inverse);
                if (orientationAsMatrix) {
                    std::memcpy(out, inverse, sizeof inverse);
                    count = 9;
                    return true;
                }
                // Only the 3 x 3 part is overwritten; the remaining row and column keep what a
                // default-constructed transform holds. Column 1, row 2 goes to value 1 * 4 + 2 =
                // 6.
                float* m = matrix.editElements();
                for (int32_t column = 0; column < 3; ++column) {
                    for (int32_t row = 0; row < 3; ++row) {
                        m[column * 4 + row] = inverse[column * 3 + row];
                    }
                }
            }
            break;
        }
        case kBindTime: {
            // A missing port table or uptime function gives time 0. The division is done in double
            // and narrowed afterwards, so a long uptime keeps as much precision as a float allows;
            // 1500 becomes 1.5.
            const uint64_t now = pVyrnPorting && pVyrnPorting->uptime ? pVyrnPorting->uptime() : 0;
            out[0] = static_cast<float>(static_cast<double>(now) / 1000.0);
            count = 1;
            return true;
        }
        default: return false;
    }
    std::memcpy(out, matrix.elements(), sizeof(float) * VyrnTransform::kElementCount);
    count = VyrnTransform::kElementCount;
    return true;
}

// Recomputes the bound value of one uniform. An element whose value cannot be computed usually
// keeps its previous one, so a source that is absent for a while does not reset the uniform.
void VyrnShaderUniforms::copyValue(uint32_t index, VyrnNode* drawn, VyrnCamera* camera) {
    Record& record = *mRecords[index];
    const VyrnShaderVariable& variable = *mVariables[index];
    const int32_t code = record.code;
    // Explicit values and codes outside the known range have nothing to compute. A binding to a
    // null source still passes, because its list has one entry; the time relies on that.
    if (code < kBindAlphaFactor || code > kBindPlainValue || code == kBindPlainValue ||
        variable.getCount() < 0 || record.sources.empty()) {
        return;
    }
    const bool perDraw = record.mode == kUpdatePerDraw;
    // What a refresh computes goes into the first element only; a draw fills every element.
    const bool firstOnly = isOnRefresh(code) || (code == kBindTransform && !perDraw);
    const uint32_t elements =
        firstOnly ? std::min(variable.getElementCount(), 1u) : variable.getElementCount();
    const uint32_t values = VyrnShaderVariable::valuesOf(variable.getType());
    // Must be set before computeValue is called, which reads it for orientations and normal
    // matrices. As it is a member shared by all uniforms, it is set anew for each one.
    orientationAsMatrix = variable.getType() == VyrnShaderVariable::kMat3;
    (void)camera;

    // Bones come as one block from the mesh, not element by element, so they bypass computeValue.
    if (code == kBindBones) {
        copyBonePalette(index, drawn, elements);
        return;
    }
    for (uint32_t element = 0; element < elements; ++element) {
        // A list with one entry serves every element, which is how one node is paired with an
        // array of others.
        VyrnObject3D* source = record.sources[record.sources.size() > 1 ? element : 0];
        VyrnObject3D* target = record.targets.empty()
                                   ? nullptr
                                   : record.targets[record.targets.size() > 1 ? element : 0];
        if (record.sources.size() > 1 && element >= record.sources.size()) {
            break;
        }
        if (record.targets.size() > 1 && element >= record.targets.size()) {
            break;
        }
        if (perDraw && source && isPlaceholder(source) && resolvesPlaceholder(code, *source)) {
            source = getNodeByType(drawn, source, source->getType());
        }
        if (perDraw && target && isPlaceholder(target)) {
            target = getNodeByType(drawn, target, target->getType());
        }
        // These three describe the node being drawn, so the bound source is replaced by it. During
        // a refresh the drawn node is null, and computeValue reports failure.
        if (code == kBindModelViewProjection || code == kBindModelView ||
            code == kBindNormalMatrix) {
            source = drawn;
        }
        float computed[VyrnTransform::kElementCount];
        uint32_t count = 0;
        const uint64_t first = uint64_t{element} * values;
        if (!computeValue(code, source, target, drawn, perDraw, computed, count)) {
            if (!perDraw && (code == kBindTransformsFrom || code == kBindTransformsTo)) {
                // Nodes of different trees have no transform between them.
                storeIdentity(index, first);
            }
            continue;
        }
        double numbers[VyrnTransform::kElementCount];
        // Takes the smaller of what was computed and what one element holds, so a result cannot
        // run into the next element: a vector of four stored in a three-value type loses its last
        // component.
        const uint32_t n = std::min(count, values);
        for (uint32_t i = 0; i < n; ++i) {
            numbers[i] = computed[i];
        }
        storeNumbers(static_cast<int32_t>(index), numbers, n, first);
    }
}

// Copies the bone palette of the drawn node, which must be a skinned mesh that has one; otherwise
// the old values stay. The smaller of bone count and array size applies: 20 bones for an array of
// 16 elements with 16 values each copy 256 words. The words are copied without conversion.
void VyrnShaderUniforms::copyBonePalette(uint32_t index, VyrnNode* drawn, uint32_t elements) {
    if (!drawn || drawn->getType() != Object3DType::kSkinnedMesh) {
        return;
    }
    const auto* mesh = static_cast<const VyrnSkinnedMesh*>(drawn);
    const float* palette = mesh->getBonePalette();
    if (!palette) {
        return;
    }
    const uint32_t bones = std::min(mesh->getBoneCount(), elements);
    const uint64_t n = valuesIn(static_cast<int32_t>(index), static_cast<int32_t>(bones));
    setWords(static_cast<int32_t>(index), palette, n);
}

// Lists the combinations of code and placeholder for which copyValue looks up the real object. In
// all others the placeholder itself reaches computeValue as the source.
bool VyrnShaderUniforms::resolvesPlaceholder(int32_t code, const VyrnObject3D& placeholder) {
    if (code == kBindAlphaFactor || code == kBindWorldDirection || code == kBindWorldPosition ||
        (code >= kBindTransform && code <= kBindTransformsTo)) {
        return true;
    }
    if (placeholder.getType() == Object3DType::kCurrentMesh) {
        return code == kBindCameraSpaceDirection || code == kBindCameraSpacePosition;
    }
    return placeholder.getType() == Object3DType::kActiveCamera &&
           (code == kBindModelSpaceDirection || code == kBindModelSpacePosition);
}

// Writes ones on the diagonal of one matrix element and zeros elsewhere. For nine values the side
// is 3, so values 0, 4 and 8 become 1. A type that is not a matrix gets zeros only.
void VyrnShaderUniforms::storeIdentity(uint32_t index, uint64_t first) {
    const VyrnShaderVariable& variable = *mVariables[index];
    const uint32_t values = VyrnShaderVariable::valuesOf(variable.getType());
    const bool matrix = variable.getType() >= VyrnShaderVariable::kMat2;
    const uint32_t side = values == 16 ? 4 : values == 9 ? 3 : values == 4 ? 2 : 4;
    double identity[VyrnTransform::kElementCount] = {};
    for (uint32_t i = 0; i < values; ++i) {
        identity[i] = matrix && i / side == i % side ? 1 : 0;
    }
    storeNumbers(static_cast<int32_t>(index), identity, values, first);
}

// To be called for each draw, with the node about to be drawn; the values stay in the buffers
// until the next call, so they belong to that node only. Explicit values and those updated on
// refresh are not touched.
void VyrnShaderUniforms::updateUniformValue(VyrnNode* drawn, VyrnCamera* camera) {
    for (uint32_t i = 0; i < mRecords.size(); ++i) {
        if (mRecords[i]->mode == kUpdatePerDraw) {
            copyValue(i, drawn, camera);
        }
    }
}

// Recomputes the bindings that do not depend on a draw. It must run again after a bound object has
// changed, as nothing in these methods watches the sources.
void VyrnShaderUniforms::refresh() {
    for (uint32_t i = 0; i < mRecords.size(); ++i) {
        const int32_t code = mRecords[i]->code;
        if (mRecords[i]->mode != kUpdateOnRefresh) {
            continue;
        }
        if (!isOnRefresh(code) && code != kBindTransform && code != kBindTransformsFrom &&
            code != kBindTransformsTo) {
            UNIFORMS_ASSERT("There is no matching property");
            continue;
        }
        // Neither a drawn node nor a camera exists at this point, so codes that need one cannot be
        // computed from here.
        copyValue(i, nullptr, nullptr);
    }
}

// Walks everything reachable from the root and refreshes the uniform sets of the shader
// appearances on the enabled meshes it finds.
void VyrnShaderUniforms::refresh(VyrnObject3D* root) {
    traverseDescendants(root, 0);
}

void VyrnShaderUniforms::traverseDescendants(VyrnObject3D* object, uint32_t depth) {
    // The depth limit ends the recursion even when objects refer to each other in a circle.
    if (!object || depth > VyrnNode::kMaxNesting) {
        return;
    }
    const Object3DType type = object->getType();
    VyrnNode* node = object->getNodeObject();
    const bool switchable = type == Object3DType::kCamera || type == Object3DType::kGroup ||
                            type == Object3DType::kLight || type == Object3DType::kMesh ||
                            type == Object3DType::kSprite3D;
    // A disabled node ends the walk for its whole subtree, so the uniforms below it keep their
    // former values until a refresh after it has been enabled.
    if (switchable && node && !node->isRenderingEnabled()) {
        return;
    }
    // The first call, with null, only asks for the number of references; the second fills a buffer
    // of that size. The buffer is zeroed, so an entry left unfilled is null and is skipped.
    const int32_t count = object->getReferences(nullptr);
    if (count <= 0) {
        return;
    }
    VyrnBuffer<VyrnObject3D*> references;
    if (!references.allocateZeroed(static_cast<uint32_t>(count))) {
        return;
    }
    object->getReferences(references.data());
    for (VyrnObject3D* reference : references) {
        if (!reference) {
            continue;
        }
        // The appearances are handled here, at the object that refers to the mesh, before the walk
        // goes down into the mesh itself. A mesh reached along two paths is refreshed twice, with
        // the same result.
        if (reference->getType() == Object3DType::kMesh) {
            auto* mesh = static_cast<VyrnMesh*>(reference);
            for (uint32_t i = 0; mesh->isRenderingEnabled() && i < mesh->getAppearanceCount();
                 ++i) {
                VyrnAppearanceBase* appearance = mesh->getAppearance(i);
                if (appearance && appearance->getType() == Object3DType::kShaderAppearance) {
                    for (VyrnShaderUniforms* set :
                         static_cast<VyrnShaderAppearance*>(appearance)->getShaderUniforms()) {
                        set->refresh();
                    }
                }
            }
        }
        traverseDescendants(reference, depth + 1);
    }
}

// Adds the uniforms of another set to this one, matching them by name, so an equal name is
// redeclared and its former value replaced. Bindings keep pointing to the same nodes, and textures
// are shared. The source must be a uniform set, because the cast does not check it.
void VyrnShaderUniforms::copy(VyrnObject3D* source) {
    VyrnObject3D::copy(source);
    const auto* other = static_cast<const VyrnShaderUniforms*>(source);
    for (uint32_t i = 0; i < other->mVariables.size(); ++i) {
        const VyrnShaderVariable& variable = *other->mVariables[i];
        const int32_t index =
            addUniform(variable.getName(), variable.getType(), variable.getCount());
        Record* record = recordAt(index);
        if (!record) {
            continue;
        }
        const Record& from = *other->mRecords[i];
        record->code = from.code;
        record->kind = from.kind;
        record->mode = from.mode;
        if (!record->sources.assign(from.sources) || !record->targets.assign(from.targets) ||
            !record->value.assign(from.value)) {
            *record = Record();
        }
    }
}

/// Reads the body of a uniform set from either kind of file.
class VyrnShaderUniforms::Reader {
public:
    // The flag selects the format. The two differ only in how names and boolean arrays are read
    // from the stream; the order of the fields is the same.
    Reader(VyrnShaderUniforms& set, VyrnRecordReader& loader, bool m3g)
        : mSet(set), mLoader(loader), mStream(loader.stream()), mM3G(m3g) {}

    bool read() {
        // The count comes from the file, so the record is first asked for 16 bytes for each
        // uniform: a count of 10 needs 160. An impossible count thus ends the load before the loop
        // starts.
        const uint32_t count = mStream.loadUInt32();
        // Each uniform takes at least a name and three words.
        if (!mStream.require(count, 4 * kWordBytes)) {
            return false;
        }
        for (uint32_t i = 0; i < count && mLoader.ok(); ++i) {
            readUniform();
        }
        return mLoader.ok();
    }

private:
    // Reads one uniform: name, type, kind of binding and count, followed by a body whose layout
    // depends on the kind and on whether the count is 1.
    void readUniform() {
        const char* name = mM3G ? mStream.viewString() : mStream.viewString4();
        const auto type = static_cast<Type>(mStream.loadInt32());
        const int32_t kind = mStream.loadInt32();
        const int32_t count = mStream.loadInt32();
        // Every element takes a byte of the record at least, so a larger count is damage and
        // must not reach the allocator.
        if (!mLoader.ok() || count < 0 || static_cast<uint32_t>(count) > mStream.bytesLeft()) {
            mLoader.fail();
            return;
        }
        // The index may be -1 when memory ran out. The body is read all the same, because the
        // stream has to move past it to reach the next uniform; the setters and binders ignore the
        // index.
        const int32_t index = mSet.addUniform(name, type, count);
        switch (kind) {
            case kExplicit: readValue(index, type, count); break;
            case kFromSeveralNodes: readSeveralToOne(index, count); break;
            case kFromOneNode: readOneToSeveral(index, count); break;
            case kProperty: readProperty(index, count); break;
            default: UNIFORMS_ASSERT("Wrong bind type"); break;
        }
    }

    VyrnObject3D* object() { return mLoader.getObjectByIndex(mStream.loadUInt32()); }

    VyrnNode* node() {
        VyrnObject3D* found = object();
        return found ? found->getNodeObject() : nullptr;
    }

    /// A list of node indices led by its length, which should equal `count`.
    bool readNodes(VyrnBuffer<VyrnNode*>& nodes, uint32_t length, int32_t count,
                   const char* check) {
        // A length that differs from the declared count is only reported. The list is still read
        // at its stored length, to keep the position in the stream right, and bound() limits what
        // is used.
        if (static_cast<int64_t>(length) != count) {
            UNIFORMS_ASSERT(check);
        }
        // The length is checked against the record before memory is requested, so a damaged one
        // cannot ask for a huge buffer.
        if (!mStream.require(length, kWordBytes) || !nodes.allocateZeroed(length)) {
            return false;
        }
        for (VyrnNode*& each : nodes) {
            each = node();
        }
        return mLoader.ok();
    }

    // Limits a binding both to the nodes read and to the elements declared: a length of 5 with a
    // count of 3 binds 3, and a length of 2 binds 2. A count of zero is treated as one element.
    static int32_t bound(uint32_t length, int32_t count) {
        return static_cast<int32_t>(std::min<int64_t>(length, count > 0 ? count : 1));
    }

    void readSeveralToOne(int32_t index, int32_t count) {
        if (count == 1) {
            // Each node is read in a statement of its own. As two arguments of one call they could
            // be evaluated in either order, and the ends of the transform might be swapped.
            VyrnNode* from = node();
            VyrnNode* to = node();
            mSet.bindTransform(index, from, to);
            return;
        }
        const uint32_t length = mStream.loadUInt32();
        VyrnBuffer<VyrnNode*> from;
        if (readNodes(from, length, count, "length == nodeFrom")) {
            VyrnNode* to = node();
            mSet.bindTransformArray(index, from.data(), to, bound(length, count));
        }
    }

    void readOneToSeveral(int32_t index, int32_t count) {
        VyrnNode* from = node();
        // This word has two meanings: with a count of 1 it is the index of the target node,
        // otherwise the length of the target list that follows.
        const uint32_t second = mStream.loadUInt32();
        if (count == 1) {
            mSet.bindTransform(
                index, from,
                static_cast<VyrnNode*>(mLoader.getObjectByIndex(second)
                                           ? mLoader.getObjectByIndex(second)->getNodeObject()
                                           : nullptr));
            return;
        }
        VyrnBuffer<VyrnNode*> to;
        if (readNodes(to, second, count, "length == nodeTo")) {
            mSet.bindTransformArray(index, from, to.data(), bound(second, count));
        }
    }

    // One source is stored without a length, followed by the code. Otherwise a length and a list
    // of sources come before the code.
    void readProperty(int32_t index, int32_t count) {
        if (count == 1) {
            VyrnObject3D* source = object();
            const int32_t code = mStream.loadInt32();
            if (mLoader.ok()) {
                mSet.bindUniformValue(index, source, code);
            }
            return;
        }
        const uint32_t length = mStream.loadUInt32();
        if (static_cast<int64_t>(length) != count) {
            UNIFORMS_ASSERT("length == source");
        }
        VyrnBuffer<VyrnObject3D*> sources;
        if (!mStream.require(length, kWordBytes) || !sources.allocateZeroed(length)) {
            return;
        }
        for (VyrnObject3D*& each : sources) {
            each = object();
        }
        // Read even when the list is empty, so that the next uniform starts at the right place.
        const int32_t code = mStream.loadInt32();
        if (mLoader.ok() && length > 0) {
            mSet.bindUniformValueArray(index, sources.data(), code, bound(length, count));
        }
    }

    void readValue(int32_t index, Type type, int32_t count) {
        // The stored values belong to all elements, so three elements of a four-value type read 12
        // numbers. The product is kept in 64 bits because the count comes from the file.
        const uint32_t elements = VyrnShaderVariable::elementsOf(count);
        const uint64_t values = uint64_t{elements} * VyrnShaderVariable::valuesOf(type);
        switch (VyrnShaderVariable::storageOf(type)) {
            case Storage::kFloats:
            case Storage::kMatrices: {
                // A record cut short gives fewer values, or none, than the uniform holds.
                VyrnBuffer<float> floats = mStream.loadArray<float>(values);
                if (floats.size() == values) {
                    mSet.setUniformValueArray(index, floats.data(), static_cast<int32_t>(elements));
                }
                break;
            }
            case Storage::kIntegers: {
                VyrnBuffer<int32_t> integers = mStream.loadArray<int32_t>(values);
                if (integers.size() == values) {
                    mSet.setUniformValueArray(index, integers.data(),
                                              static_cast<int32_t>(elements));
                }
                break;
            }
            case Storage::kBooleans: {
                // The buffer loaders take a 32-bit length. A larger number would be cut down by
                // the cast and read the wrong amount, so the load fails instead.
                if (values > UINT32_MAX) {
                    mLoader.fail();
                    break;
                }
                VyrnBuffer<uint8_t> bytes =
                    mM3G ? mStream.loadBuffer(static_cast<uint32_t>(values))
                         : mStream.loadBuffer4(static_cast<uint32_t>(values));
                // Booleans are stored as one byte each and widened to a word by storeNumbers; any
                // byte other than zero counts as 1.
                for (uint32_t i = 0; i < bytes.size(); ++i) {
                    const double value = bytes[i] != 0 ? 1 : 0;
                    mSet.storeNumbers(index, &value, 1, i);
                }
                break;
            }
            case Storage::kTextures: readSamplers(index, count); break;
            case Storage::kNone:
                UNIFORMS_ASSERT(mM3G ? "Wrong shader variable type!" : "Wrong type!");
                return;
        }
        readTracks();
    }

    void readSamplers(int32_t index, int32_t count) {
        const uint32_t length = mStream.loadUInt32();
        if (static_cast<int64_t>(length) != count) {
            UNIFORMS_ASSERT("samplerLen == length");
        }
        // For a count of 1 or less exactly one index follows, whatever the length word says; only
        // a real array uses the length.
        const uint32_t indices = count > 1 ? length : 1;
        VyrnBuffer<VyrnTexture*> textures;
        if (!mStream.require(indices, kWordBytes) || !textures.allocateZeroed(indices)) {
            return;
        }
        for (VyrnTexture*& texture : textures) {
            VyrnObject3D* found = object();
            // An index may lead to an object of another type. The type is tested before the cast,
            // and anything but a 2D texture leaves the element null.
            const bool isTexture = found && (found->getType() == Object3DType::kTexture2D);
            texture = isTexture ? static_cast<VyrnTexture*>(found) : nullptr;
        }
        mSet.setUniformValueArray(index, textures.data(), static_cast<int32_t>(textures.size()));
    }

    // Reads past the tracks that follow an explicit value, two words each, without keeping them.
    // Skipping this step would make the next uniform start in the middle of the track list.
    void readTracks() {
        const uint32_t tracks = mStream.loadUInt32();
        if (!mStream.require(tracks, 2 * kWordBytes)) {
            return;
        }
        for (uint32_t i = 0; i < tracks; ++i) {
            (void)object();
            mStream.skip(kWordBytes);
        }
    }

    VyrnShaderUniforms& mSet;
    VyrnRecordReader& mLoader;
    VyrnStreamIterator& mStream;
    bool mM3G;
};

// The fields of the base class come first in the record, so they must be read before the uniforms;
// if that fails, no uniform is read. The second loader below works the same way.
bool VyrnShaderUniforms::loadMy(VyrnMyLoader* loader) {
    return VyrnObject3D::loadMy(loader) && Reader(*this, *loader, false).read();
}

bool VyrnShaderUniforms::load(VyrnLoader* loader) {
    return VyrnObject3D::load(loader) && Reader(*this, *loader, true).read();
}
