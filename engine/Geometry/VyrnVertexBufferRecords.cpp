// Named attributes, bone influences, single vertices, copies and the two records of a vertex
// buffer.
#include <algorithm>
#include <utility>

#include "Core/VyrnLog.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Math/VyrnVec4.h"
#include "Render/VyrnGraphics3D.h"

// The slot is the index in both tables. arrayForAttribute compares these names exactly to find the
// bone array behind an attribute.
const char* const VyrnVertexBuffer::bIdStr[kBoneSlots] = {"a_boneId0", "a_boneId1", "a_boneId2",
                                                          "a_boneId3"};
const char* const VyrnVertexBuffer::bWStr[kBoneSlots] = {"a_boneWeight0", "a_boneWeight1",
                                                         "a_boneWeight2", "a_boneWeight3"};

namespace {

constexpr float kConstantDefaults[4] = {0.0f, 0.0f, 0.0f, 1.0f};

/// Shorts are read signed, bytes unsigned, floats as they are.
float readFetched(const VyrnVertexArray& array, uint32_t index) {
    switch (array.getComponentType()) {
        case VyrnVertexArray::kShort: return array.getDataAs<int16_t>()[index];
        case VyrnVertexArray::kByte: return array.getDataAs<uint8_t>()[index];
        default: return array.getDataAs<float>()[index];
    }
}

// Asks that the vertex exist and that at least `components` numbers stand at it, so a caller that
// passes 3 can read three in a row.
bool fetches(const VyrnVertexArray* array, int32_t vertex, uint32_t components) {
    return array && array->getData() && vertex >= 0 &&
           static_cast<uint32_t>(vertex) < array->getVertexCount() &&
           array->getComponentCount() >= components;
}

} // namespace

// Attributes

VyrnVertexBuffer::Attribute* VyrnVertexBuffer::findOrAddAttribute(const char* name) {
    // Reusing the entry of a known name keeps names unique. The pointer returned leads into
    // mAttributes, so it holds until the next attribute is added, when the vector may move its
    // entries.
    const int32_t location = getLocation(name);
    if (location >= 0) {
        return &mAttributes[location];
    }
    const size_t length = std::strlen(name) + 1;
    auto* copy = static_cast<char*>(VyrnMalloc(length));
    if (!copy) {
        return nullptr;
    }
    // The attribute keeps its own copy of the name, which the destructor frees, because the
    // caller's string may not last: readAttributes passes views into the stream.
    std::memcpy(copy, name, length);
    Attribute attribute{copy, nullptr, 0, 0, {}};
    std::copy(kConstantDefaults, kConstantDefaults + 4, attribute.defaults);
    if (!mAttributes.push_back(attribute)) {
        VyrnFree(copy);
        return nullptr;
    }
    return &mAttributes.back();
}

bool VyrnVertexBuffer::setAttribute(const char* name, VyrnVertexArray* array, int32_t word0,
                                    int32_t normalised) {
    Attribute* attribute = name ? findOrAddAttribute(name) : nullptr;
    if (!attribute) {
        return false;
    }
    // With no role bound, the first array gives the buffer its vertex count: after one of 24
    // vertices, a second of 30 leaves 24. While the count is still 0, a later array can set it.
    if (array && getVertexCount() == 0) {
        mAttributeVertexCount = array->getVertexCount();
    }
    attribute->array = array;
    attribute->word0 = word0;
    attribute->normalised = normalised;
    return true;
}

bool VyrnVertexBuffer::setAttribute(const char* name, float x, float y, float z, float w) {
    Attribute* attribute = name ? findOrAddAttribute(name) : nullptr;
    if (!attribute) {
        return false;
    }
    const float defaults[4] = {x, y, z, w};
    std::copy(defaults, defaults + 4, attribute->defaults);
    // The array is borrowed, so it is let go without being deleted. word0 and the normalisation
    // flag keep their old values.
    attribute->array = nullptr;
    return true;
}

VyrnVertexArray* VyrnVertexBuffer::getAttribute(const char* name, int32_t* words,
                                                float* defaults) const {
    // Null comes back both for an unknown name and for a constant attribute; getLocation tells
    // them apart.
    const int32_t location = name ? getLocation(name) : -1;
    if (location < 0) {
        return nullptr;
    }
    const Attribute& attribute = mAttributes[location];
    if (words) {
        const bool integers =
            attribute.array && attribute.array->getComponentType() != VyrnVertexArray::kFloat;
        words[0] = attribute.word0;
        words[1] = integers ? attribute.normalised : 0;
    }
    if (defaults) {
        std::copy(attribute.defaults, attribute.defaults + 4, defaults);
    }
    return attribute.array;
}

int32_t VyrnVertexBuffer::getLocation(const char* name) const {
    // Entries are appended and not taken out, so an index found here stays good for the life of
    // the buffer. The name must not be null, since strcmp reads it.
    for (uint32_t i = 0; i < mAttributes.size(); ++i) {
        if (std::strcmp(mAttributes[i].name, name) == 0) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// An attribute that loses its array is not removed: it turns constant and goes on with its
// defaults, so the locations of the others do not shift.
void VyrnVertexBuffer::detachAttributes(const VyrnVertexArray* array) {
    for (Attribute& attribute : mAttributes) {
        if (attribute.array == array) {
            attribute.array = nullptr;
        }
    }
}

// Finds this buffer's array for an attribute that copyAttributes takes from another buffer. The
// role names answer with the role even when it is empty, giving null and so a constant attribute.
// A bone name whose slot is empty falls through to the attribute's own array, as does a name that
// matches nothing.
VyrnVertexArray* VyrnVertexBuffer::arrayForAttribute(const Attribute& attribute) const {
    const char* name = attribute.name;
    if (std::strcmp(name, "a_position") == 0) {
        return mPositions.array;
    }
    if (std::strcmp(name, "a_normal") == 0) {
        return mNormals.array;
    }
    if (std::strcmp(name, "a_color") == 0) {
        return mColors.array;
    }
    // The names are matched exactly: "a_texcoord0" is some other attribute.
    for (uint32_t unit = 0; unit < kMaxTextureUnits; ++unit) {
        const char* unitName = unit == 0 ? "a_texCoord0" : "a_texCoord1";
        if (std::strcmp(name, unitName) == 0) {
            return mUnitCount > unit ? mTexCoords[unit].array : nullptr;
        }
    }
    for (uint32_t slot = 0; slot < kBoneSlots; ++slot) {
        if (std::strcmp(name, bIdStr[slot]) == 0 && mBoneIndices[slot].array) {
            return mBoneIndices[slot].array;
        }
        if (std::strcmp(name, bWStr[slot]) == 0 && mBoneWeights[slot].array) {
            return mBoneWeights[slot].array;
        }
    }
    return attribute.array;
}

// Finds the binding through which `source` owns the array and returns what the same binding holds
// here. An array that the source merely borrows matches none and is returned as it is, to be
// shared.
VyrnVertexArray* VyrnVertexBuffer::copyOfRoleArray(const VyrnVertexBuffer& source,
                                                   VyrnVertexArray* array) const {
    const std::pair<const Binding*, const Binding*> roles[] = {
        {&source.mPositions, &mPositions},
        {&source.mNormals, &mNormals},
        {&source.mColors, &mColors},
        {&source.mTexCoords[0], &mTexCoords[0]},
        {&source.mTexCoords[1], &mTexCoords[1]}};
    const auto owns = [array](const Binding& binding) {
        return binding.owned && binding.array == array;
    };
    for (const auto& [original, copied] : roles) {
        if (owns(*original) && copied->array) {
            return copied->array;
        }
    }
    for (uint32_t slot = 0; slot < kBoneSlots; ++slot) {
        if (owns(source.mBoneIndices[slot]) && mBoneIndices[slot].array) {
            return mBoneIndices[slot].array;
        }
        if (owns(source.mBoneWeights[slot]) && mBoneWeights[slot].array) {
            return mBoneWeights[slot].array;
        }
    }
    return array;
}

void VyrnVertexBuffer::copyAttributes(const VyrnVertexBuffer& source) {
    for (const Attribute& attribute : source.mAttributes) {
        vyrnCheck(getLocation(attribute.name) < 0, "VyrnVertexBuffer", __LINE__,
                  "attribute == NULL");
        Attribute* copy = findOrAddAttribute(attribute.name);
        if (!copy) {
            return;
        }
        copy->array = arrayForAttribute(attribute);
        // Another name keeps the source's array, unless the source owns it and may delete it:
        // then the attribute takes this buffer's copy of it.
        if (copy->array && copy->array == attribute.array) {
            copy->array = copyOfRoleArray(source, attribute.array);
        }
        copy->word0 = attribute.word0;
        copy->normalised = attribute.normalised;
        std::copy(attribute.defaults, attribute.defaults + 4, copy->defaults);
    }
}

// Bone influences

bool VyrnVertexBuffer::setBoneInfluences(VyrnVertexArray* indices, VyrnVertexArray* weights,
                                         uint32_t slot, bool normalize) {
    if (!indices || !weights || slot >= kBoneSlots) {
        return false;
    }
    // Skinning reads four bone numbers, of any component type, and four float weights for every
    // vertex of the positions.
    const uint32_t vertexCount = getVertexCount();
    // Both arrays are checked before either is bound, so a refused call leaves the slot as it was,
    // unlike the role setters, which empty theirs. Longer arrays are accepted: with 100 vertices,
    // 120 entries pass and 99 do not.
    if (indices->getComponentCount() != kBonesPerSlot ||
        !weights->hasLayout(kBonesPerSlot, VyrnVertexArray::kFloat) ||
        indices->getVertexCount() < vertexCount || weights->getVertexCount() < vertexCount) {
        return false;
    }
    bind(mBoneIndices[slot], indices, kUnobserved);
    bind(mBoneWeights[slot], weights, kUnobserved);
    if (normalize && vertexCount != 0) {
        normalizeBoneWeights();
    }
    return true;
}

// Rescales the weights inside the bound arrays themselves, so a caller's borrowed array is
// altered. With 2, 1, 1, 0 in slot 0 and 4, 0, 0, 0 in slot 1 the sum is 8, and the weights become
// 0.25, 0.125, 0.125, 0 and 0.5, 0, 0, 0.
void VyrnVertexBuffer::normalizeBoneWeights() {
    uint32_t vertexCount = getVertexCount();
    // The weights were measured against the vertex count when they were bound. Longer positions
    // may have been set since, so the shortest weights array limits the pass.
    for (const Binding& weights : mBoneWeights) {
        if (weights.array) {
            vertexCount = std::min(vertexCount, weights.array->getVertexCount());
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v) {
        float sum = 0.0f;
        for (const Binding& weights : mBoneWeights) {
            const float* w = weights.array ? weights.array->getDataAs<float>() : nullptr;
            for (uint32_t k = 0; w && k < kBonesPerSlot; ++k) {
                sum += w[kBonesPerSlot * v + k];
            }
        }
        // Weights that sum to nothing stay as they are.
        if (sum == 0.0f) {
            continue;
        }
        const float inverse = 1.0f / sum;
        for (const Binding& weights : mBoneWeights) {
            float* w = weights.array ? weights.array->getDataAs<float>() : nullptr;
            for (uint32_t k = 0; w && k < kBonesPerSlot; ++k) {
                w[kBonesPerSlot * v + k] *= inverse;
            }
        }
    }
}

VyrnVertexArray* VyrnVertexBuffer::getBoneIndices(uint32_t slot) const {
    return slot < kBoneSlots ? mBoneIndices[slot].array : nullptr;
}

VyrnVertexArray* VyrnVertexBuffer::getBoneWeights(uint32_t slot) const {
    return slot < kBoneSlots ? mBoneWeights[slot].array : nullptr;
}

// Single vertices

bool VyrnVertexBuffer::getVertex(int32_t vertex, VyrnVec4* out) const {
    // Works from the source array and the scale and bias as set, so it needs no float copy and
    // also answers after setPositionsPTR. Shorts 10, 20, 30 with a scale of 0.5 and biases 1, 2, 3
    // give 6, 12, 18.
    const VyrnVertexArray* positions = mPositions.array;
    if (!out || !fetches(positions, vertex, 3)) {
        return false;
    }
    const uint32_t first = 3 * static_cast<uint32_t>(vertex);
    out->x = readFetched(*positions, first) * mScaleBiasAsSet[0] + mScaleBiasAsSet[1];
    out->y = readFetched(*positions, first + 1) * mScaleBiasAsSet[0] + mScaleBiasAsSet[2];
    out->z = readFetched(*positions, first + 2) * mScaleBiasAsSet[0] + mScaleBiasAsSet[3];
    out->w = 1.0f;
    return true;
}

// Gives the stored numbers without the scaling or normalizing that the float copy gets: a byte 127
// comes out as 127, not 1.
bool VyrnVertexBuffer::getNormalVertex(int32_t vertex, VyrnVec4* out) const {
    const VyrnVertexArray* normals = mNormals.array;
    if (!out || !fetches(normals, vertex, 3)) {
        return false;
    }
    const uint32_t first = 3 * static_cast<uint32_t>(vertex);
    *out = {readFetched(*normals, first), readFetched(*normals, first + 1),
            readFetched(*normals, first + 2), 1.0f};
    return true;
}

bool VyrnVertexBuffer::getTexVertex(int32_t vertex, int32_t unit, VyrnVec4* out) const {
    if (!out || unit < 0 || static_cast<uint32_t>(unit) >= mUnitCount) {
        return false;
    }
    const Binding& binding = mTexCoords[unit];
    if (!fetches(binding.array, vertex, 2)) {
        return false;
    }
    // The stride is the array's own component count, though two are read: with three components,
    // vertex 2 starts at 6. Further components are not reported.
    const uint32_t first = binding.array->getComponentCount() * static_cast<uint32_t>(vertex);
    *out = {readFetched(*binding.array, first) * binding.scaleBias[0] + binding.scaleBias[1],
            readFetched(*binding.array, first + 1) * binding.scaleBias[0] + binding.scaleBias[2],
            0.0f, 1.0f};
    return true;
}

// Works from the float copies, so scale and bias are already in the lines. The position 1, 2, 3
// with the normal 0, 0, 1 and a length of 0.5 gives a line to 1, 2, 3.5. Later updates of the
// vertices do not refresh the lines.
void VyrnVertexBuffer::createNormalDisplay(float length) {
    const float* positions = getFixedPositions();
    const float* normals = getFixedNormals();
    const uint32_t count = positions ? mPositions.floats->getVertexCount() : 0;
    if (!mNormalDisplay.allocateZeroed(uint64_t{count} * 6)) {
        return;
    }
    // Normals may be missing or fewer than the positions. Vertices without one get a line of no
    // length, so that line v still belongs to vertex v.
    const uint32_t withNormals = normals ? std::min(count, mNormals.floats->getVertexCount()) : 0;
    for (uint32_t v = 0; v < count; ++v) {
        float* line = &mNormalDisplay[6 * v];
        for (int axis = 0; axis < 3; ++axis) {
            line[axis] = positions[3 * v + axis];
            const float along = v < withNormals ? normals[3 * v + axis] * length : 0.0f;
            line[3 + axis] = line[axis] + along;
        }
    }
}

// Look-up

VyrnVertexBuffer::Roles VyrnVertexBuffer::roles() const {
    // Bone arrays and arrays held by an attribute alone are not listed, so doFind, doFindAll and
    // doGetReferences do not reach them through this list.
    return {{mPositions.array, mNormals.array, mColors.array,
             mUnitCount > 0 ? mTexCoords[0].array : nullptr,
             mUnitCount > 1 ? mTexCoords[1].array : nullptr}};
}

int32_t VyrnVertexBuffer::doGetReferences(VyrnObject3D** references) {
    int32_t count = VyrnObject3D::doGetReferences(references);
    for (VyrnVertexArray* array : roles().arrays) {
        listReference(array, references, count);
    }
    return count;
}

VyrnObject3D* VyrnVertexBuffer::doFind(int32_t userID) {
    // What the base class finds comes before the arrays, and the first match ends the search, so
    // with equal IDs the order in roles decides.
    if (VyrnObject3D* found = VyrnObject3D::doFind(userID)) {
        return found;
    }
    for (VyrnVertexArray* array : roles().arrays) {
        if (VyrnObject3D* found = findIn(array, userID)) {
            return found;
        }
    }
    return nullptr;
}

void VyrnVertexBuffer::doFindAll(Object3DType type, VyrnObjectList& found) {
    VyrnObject3D::doFindAll(type, found);
    for (VyrnVertexArray* array : roles().arrays) {
        findAllIn(array, type, found);
    }
}

// Copies

void VyrnVertexBuffer::copyBinding(Binding& binding, const Binding& source) {
    // Scale and bias are copied even when no array is. Below, the array pointer is overwritten
    // without bind, so the binding must be empty beforehand, as it is in the copy constructor.
    std::copy(source.scaleBias, source.scaleBias + 4, binding.scaleBias);
    if (!source.array) {
        return;
    }
    // Each role gets a copy of its own: one array that fills two roles of the source becomes two
    // arrays here.
    auto* copy = new VyrnVertexArray(*source.array);
    // A copy with another vertex count is incomplete; it is deleted and the role stays empty.
    if (copy && copy->getVertexCount() != source.array->getVertexCount()) {
        delete copy;
        copy = nullptr;
    }
    binding.array = copy;
    binding.owned = copy != nullptr;
    binding.observed = false;
}

// Delegates first, so the copy starts as an empty buffer, and the meshes that observe the source
// are not taken over. Derived data is computed afresh from the copied arrays, so each role must be
// copied before its update.
VyrnVertexBuffer::VyrnVertexBuffer(const VyrnVertexBuffer& source) : VyrnVertexBuffer() {
    copyBinding(mPositions, source.mPositions);
    // Copied separately, because after setPositionsPTR it can differ from the binding's scale and
    // bias.
    std::copy(source.mScaleBiasAsSet, source.mScaleBiasAsSet + 4, mScaleBiasAsSet);
    if (mPositions.array) {
        updateFixedPositions(0, mPositions.array->getVertexCount(), true);
    }
    copyBinding(mNormals, source.mNormals);
    if (mNormals.array) {
        updateFixedNormals(0, mNormals.array->getVertexCount());
    }
    copyBinding(mColors, source.mColors);
    if (mColors.array) {
        updateRGBAColors(0, mColors.array->getVertexCount());
    }
    for (uint32_t slot = 0; slot < kBoneSlots; ++slot) {
        copyBinding(mBoneIndices[slot], source.mBoneIndices[slot]);
        copyBinding(mBoneWeights[slot], source.mBoneWeights[slot]);
    }
    mUnitCount = source.mUnitCount;
    for (uint32_t unit = 0; unit < mUnitCount; ++unit) {
        copyBinding(mTexCoords[unit], source.mTexCoords[unit]);
        updateFixedTexCoords(unit);
    }
    setDefaultColor(source.mDefaultColor);
    mAttributeVertexCount = source.mAttributeVertexCount;
    // Comes last, because it looks up the arrays that the lines above put into this buffer's roles
    // and bone slots. Run earlier, it would find the roles empty, and an attribute such as
    // a_position would turn constant.
    copyAttributes(source);
}

VyrnObject3D* VyrnVertexBuffer::createDuplicate() {
    // The duplicate owns the arrays it copied: nothing else refers to them.
    auto* duplicate = new VyrnVertexBuffer(*this);
    if (duplicate) {
        duplicate->copy(this);
    }
    return duplicate;
}

// Records

bool VyrnVertexBuffer::checkArrayLengths(VyrnRecordReader& reader) const {
    // Positions set the measure. With 100 of them, normals of 80 vertices fail, since the drawable
    // count is 80, while normals of 120 pass. Without positions the measure is 0 and the test
    // passes.
    const uint32_t count = mPositions.array ? mPositions.array->getVertexCount() : 0;
    return getDrawableVertexCount() >= count || reader.fail();
}

bool VyrnVertexBuffer::readTextureUnits(VyrnRecordReader& reader, Format format) {
    VyrnStreamIterator& stream = reader.stream();
    const uint32_t count = stream.loadUInt32();
    uint32_t allowed = kMaxTextureUnits;
    if (format == Format::kM3G) {
        const int32_t units = VyrnGraphics3D::Instance()->getProperty(kPropTextureUnits);
        // The device's unit count may lower the limit, but not below one: 0 units count as 1, and
        // 8 still give kMaxTextureUnits.
        allowed = std::min(allowed, static_cast<uint32_t>(std::max(units, 1)));
    }
    const uint32_t unitBytes = 4 + 3 * 4 + 4;
    // The count is tested before the loop, against the limit and against the stream at 20 bytes
    // per unit: an array reference, three biases and a scale.
    if (!reader.ok() || count > allowed || !stream.require(count, unitBytes)) {
        return reader.fail();
    }
    for (uint32_t unit = 0; unit < count; ++unit) {
        VyrnVertexArray* array = nullptr;
        // An M3G record must name an array for each unit it counts; the object stream may leave
        // one out, which setTexCoords takes as an empty unit.
        const bool resolved =
            format == Format::kM3G ? reader.readRequired(array) : reader.readOptional(array);
        const Vector3D bias =
            format == Format::kM3G ? stream.loadVector3DValid() : stream.loadVector3D();
        const float scale = format == Format::kM3G ? stream.loadFloatValid() : stream.loadFloat();
        const float biases[3] = {bias.x, bias.y, bias.z};
        if (!resolved || !reader.ok() || !setTexCoords(unit, array, scale, biases)) {
            return reader.fail();
        }
    }
    return reader.ok();
}

bool VyrnVertexBuffer::readArrays(VyrnRecordReader& reader, Format format) {
    VyrnStreamIterator& stream = reader.stream();
    const uint32_t defaultColor =
        format == Format::kM3G ? stream.loadRGBACols() : stream.loadUInt32();
    VyrnVertexArray* positions = nullptr;
    VyrnVertexArray* normals = nullptr;
    VyrnVertexArray* colors = nullptr;
    reader.readOptional(positions);
    // The bias and scale of the positions stand between the positions and the normals in the
    // record, so they are read here and used after the rest.
    const Vector3D bias =
        format == Format::kM3G ? stream.loadVector3DValid() : stream.loadVector3D();
    const float scale = format == Format::kM3G ? stream.loadFloatValid() : stream.loadFloat();
    reader.readOptional(normals);
    reader.readOptional(colors);
    if (!reader.ok() || !readTextureUnits(reader, format)) {
        return false;
    }
    const float biases[3] = {bias.x, bias.y, bias.z};
    setDefaultColor(defaultColor);
    // Arrays left out of the record are null, which the setters accept. Lengths are compared
    // afterwards, once all the roles are filled.
    const bool bound =
        setPositions(positions, scale, biases, true) && setColors(colors) && setNormals(normals);
    return (bound || reader.fail()) && checkArrayLengths(reader);
}

bool VyrnVertexBuffer::readAttributes(VyrnRecordReader& reader, Format format) {
    VyrnStreamIterator& stream = reader.stream();
    const uint32_t count = stream.loadUInt32();
    // A name of at least one byte, an index, two words and four floats.
    const uint32_t attributeBytes = format == Format::kM3G ? 1 + 4 + 8 + 16 : 4 + 4 + 8 + 16;
    if (!reader.ok() || !stream.require(count, attributeBytes)) {
        return reader.fail();
    }
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = format == Format::kM3G ? stream.viewString() : stream.viewString4();
        VyrnVertexArray* array = nullptr;
        reader.readOptional(array);
        const int32_t word0 = stream.loadInt32();
        const int32_t normalised = stream.loadInt32();
        float defaults[4];
        for (float& value : defaults) {
            value = stream.loadFloat();
        }
        // The constant form goes first: it stores the defaults but clears the array, which the
        // second call then sets. In the other order each attribute would end up constant. A name
        // that occurs twice keeps the values read last.
        if (!reader.ok() ||
            !setAttribute(name, defaults[0], defaults[1], defaults[2], defaults[3]) ||
            !setAttribute(name, array, word0, normalised)) {
            return reader.fail(reader.ok() ? kErrOutOfMemory : kErrMalformedData);
        }
    }
    return reader.ok();
}

bool VyrnVertexBuffer::readBoneInfluences(VyrnRecordReader& reader) {
    for (uint32_t slot = 0; slot < kBoneSlots; ++slot) {
        VyrnVertexArray* weights = nullptr;
        VyrnVertexArray* indices = nullptr;
        // In the record the weights stand before the indices, the reverse of the parameters of
        // setBoneInfluences.
        reader.readOptional(weights);
        reader.readOptional(indices);
        if (!reader.ok()) {
            return false;
        }
        // A slot with only one of its arrays changes nothing.
        const bool present = weights && indices;
        // Normalizing is asked for with the last slot, when the earlier ones are already bound,
        // because the sum runs over all of them.
        if (present && !setBoneInfluences(indices, weights, slot, slot == kBoneSlots - 1)) {
            return reader.fail();
        }
    }
    return reader.ok();
}

bool VyrnVertexBuffer::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader) || !readArrays(*loader, Format::kObjectStream)) {
        return false;
    }
    if (!loader->isVersion2()) {
        return loader->ok();
    }
    // The word is not used but must be read, or the attribute count would be taken from the wrong
    // place.
    loader->stream().loadInt32();
    // Lengths are checked a second time because an attribute may bring an array shorter than the
    // positions.
    return readAttributes(*loader, Format::kObjectStream) && checkArrayLengths(*loader);
}

bool VyrnVertexBuffer::load(VyrnLoader* loader) {
    if (!VyrnObject3D::load(loader) || !readArrays(*loader, Format::kM3G)) {
        return false;
    }
    if (!loader->isVersion2()) {
        return loader->ok();
    }
    VyrnStreamIterator& stream = loader->stream();
    // These twelve bytes are passed over so that the bone slots are read from the right place.
    stream.loadUInt32();
    stream.skip(8);
    // Unlike the object stream, this format has bone slots, and they come before the attributes.
    // setBoneInfluences compares lengths with the vertex count, so readArrays must have filled the
    // roles by then.
    return readBoneInfluences(*loader) && readAttributes(*loader, Format::kM3G) &&
           checkArrayLengths(*loader);
}
