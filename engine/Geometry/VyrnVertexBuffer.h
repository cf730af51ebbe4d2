#pragma once

#include "Scene/VyrnObject3D.h"

class VyrnBoundingSphere;
class VyrnMesh;
class VyrnRecordReader;
class VyrnVertexArray;
struct VyrnVec4;

/// The vertex arrays that a mesh draws from, and what is derived from them for drawing, picking and
/// culling: float ("fixed") copies with scale and bias applied, an RGBA copy of the colours, and a
/// bounding sphere. Scale and bias do not apply to arrays that hold floats already.
///
/// Arrays given to a setter are borrowed. A setter returns false, and leaves the role empty, when
/// the array's layout does not suit the role or memory runs out.
class VyrnVertexBuffer : public VyrnObject3D {
public:
    static constexpr uint32_t kMaxTextureUnits = 2;
    static constexpr uint32_t kBoneSlots = 4;
    static constexpr uint32_t kBonesPerSlot = 4;

    /// The names of the attributes that carry the bone slots.
    static const char* const bIdStr[kBoneSlots];
    static const char* const bWStr[kBoneSlots];

    /// A named input of a vertex shader.
    struct Attribute {
        char* name;
        VyrnVertexArray* array; ///< Null for a constant attribute.
        int32_t word0;
        int32_t normalised;
        float defaults[4];
    };

    VyrnVertexBuffer();
    /// Owns copies of the source's arrays, but does not observe them, except that an attribute not
    /// named after a role shares the source's array when the source does not own it: that array
    /// must outlive the copy. What there is no memory for is left out.
    VyrnVertexBuffer(const VyrnVertexBuffer& source);
    ~VyrnVertexBuffer() override;

    /// Positions and normals have three components, colours three or four bytes, texture
    /// coordinates two to four components, of units 0 and 1. A bias is three floats, or null for
    /// none. Without `compute` the float positions are only allocated. An unbound role has no
    /// derived data.
    bool setPositions(VyrnVertexArray* array, float scale, const float* bias, bool compute);
    /// Binds positions without observing them or deriving anything. `scaleBias` is the scale and
    /// three biases, or null.
    bool setPositionsPTR(VyrnVertexArray* array, const float* scaleBias);
    bool setNormals(VyrnVertexArray* array);
    bool setColors(VyrnVertexArray* array);
    bool setTexCoords(uint32_t unit, VyrnVertexArray* array, float scale, const float* bias);
    void setDefaultColor(uint32_t argb);

    /// Makes the buffer the owner of an array that is bound to it, in a role or a bone slot, which
    /// it deletes once no role or slot holds it: nothing that does not observe the array, such as
    /// the attributes of a copy made of this buffer, may still use it then. False when it is not
    /// bound.
    bool adopt(VyrnVertexArray* array);
    /// Unbinds an array that is being destroyed.
    void forget(const VyrnVertexArray* array);

    /// `scaleBias` receives the scale and three biases; it may be null.
    VyrnVertexArray* getPositions(float* scaleBias = nullptr) const;
    VyrnVertexArray* getPositions(int32_t* scaleBias) const;
    VyrnVertexArray* getTexCoords(uint32_t unit, float* scaleBias = nullptr) const;
    VyrnVertexArray* getTexCoords(uint32_t unit, int32_t* scaleBias) const;
    /// Unlike the float form of getPositions, these four values also follow setPositionsPTR.
    const float* getPositionScaleBias() const { return mScaleBiasAsSet; }
    VyrnVertexArray* getNormals() const { return mNormals.array; }
    VyrnVertexArray* getColors() const { return mColors.array; }
    uint32_t getTexCoordsCount() const { return mUnitCount; }
    uint32_t getDefaultColor() const { return mDefaultColor; }
    /// Red, green, blue and alpha from 0 to 1.
    const float* getDefaultColorFloats() const { return mDefaultColorFloats; }

    /// Of the first that is bound of positions, colours, normals and texture unit 0; without
    /// those, the count that the first array set as an attribute gave, which stays when the
    /// attribute turns constant.
    uint32_t getVertexCount() const;
    /// The length of the shortest array, attributes included: no index at or above it may be drawn.
    uint32_t getDrawableVertexCount() const;

    /// Derived data, null where there is none. Each has as many vertices as its source array, and
    /// the float copies also as many components.
    const float* getFixedPositions() const;
    const float* getFixedNormals() const;
    const float* getFixedTexCoords(uint32_t unit) const;
    VyrnVertexArray* getFixedPositionsArray() const { return mPositions.floats; }
    VyrnVertexArray* getFixedNormalsArray() const { return mNormals.floats; }
    VyrnVertexArray* getFixedTexCoordsArray(uint32_t unit) const;
    const uint8_t* getRGBAColors() const { return mRGBAColors.data(); }
    VyrnBoundingSphere* getVerticesVolume() const { return mVerticesVolume; }

    /// Recompute the derived data of vertices `first` to `end` - 1, or of all.
    void updateFixedPositions(uint32_t first, uint32_t end, bool compute);
    /// The only form that also tells the meshes.
    void updateFixedPositions(bool compute);
    void updateFixedNormals(uint32_t first, uint32_t end);
    void updateFixedTexCoords(uint32_t unit, uint32_t first, uint32_t end);
    void updateFixedTexCoords(uint32_t unit);
    void updateRGBAColors(uint32_t first, uint32_t end);
    void updateBoundingBox();
    /// Multiplies the alpha of the RGBA copy. An unchanged factor costs nothing unless forced.
    void applyAlphaFactor(float factor, bool force);

    /// Observing meshes hear of new positions, and lose the buffer when it is destroyed.
    bool addPositionObserver(VyrnMesh* mesh) { return mesh && mMeshes.push_back(mesh); }
    void removePositionObserver(VyrnMesh* mesh) { mMeshes.remove(mesh); }

    /// The array is borrowed and not observed. False when memory runs out.
    bool setAttribute(const char* name, VyrnVertexArray* array, int32_t word0, int32_t normalised);
    /// Makes the attribute constant.
    bool setAttribute(const char* name, float x, float y, float z, float w);
    /// `words` receives word0 and the normalisation flag, which is 0 unless the array holds
    /// integers. Either output may be null; an unknown name writes neither.
    VyrnVertexArray* getAttribute(const char* name, int32_t* words, float* defaults) const;
    /// The index into getAttributes, or -1.
    int32_t getLocation(const char* name) const;
    const VyrnStl_Vector<Attribute>& getAttributes() const { return mAttributes; }

    /// Indices are four numbers per vertex, of any component type, and weights four floats. With
    /// `normalize`, each vertex's weights are scaled to a sum of 1 over all slots. A null array
    /// changes nothing; an unsuitable one gives false too.
    bool setBoneInfluences(VyrnVertexArray* indices, VyrnVertexArray* weights, uint32_t slot,
                           bool normalize);
    VyrnVertexArray* getBoneIndices(uint32_t slot) const;
    VyrnVertexArray* getBoneWeights(uint32_t slot) const;

    /// Single vertices, with bytes read as unsigned. False when there is no such vertex.
    bool getVertex(int32_t vertex, VyrnVec4* out) const;
    bool getNormalVertex(int32_t vertex, VyrnVec4* out) const;
    bool getTexVertex(int32_t vertex, int32_t unit, VyrnVec4* out) const;

    /// Builds one line per vertex: its position, and the point `length` along its normal.
    void createNormalDisplay(float length);
    /// Six floats per line.
    const VyrnBuffer<float>& getNormalDisplay() const { return mNormalDisplay; }

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override;
    VyrnObject3D* doFind(int32_t userID) override;
    void doFindAll(Object3DType type, VyrnObjectList& found) override;
    int32_t doGetReferences(VyrnObject3D** references) override;
    void updateProperty(int32_t property, const float* values, int32_t count, bool flag) override;

private:
    /// One role and the array that fills it.
    struct Binding {
        VyrnVertexArray* array = nullptr;
        VyrnVertexArray* floats = nullptr; ///< The float copy; owned.
        bool owned = false;
        bool observed = false;
        float scaleBias[4] = {1, 0, 0, 0};
    };

    /// How a role joins and leaves an array's observers.
    struct Observation;

    enum class Format { kObjectStream, kM3G };

    static const Observation kAsPositions;
    static const Observation kAsNormals;
    static const Observation kAsColors;
    static const Observation kAsTexCoords;
    static const Observation kUnobserved;

    /// The roles that are searched and listed, in that order; entries may be null.
    struct Roles {
        VyrnVertexArray* arrays[3 + kMaxTextureUnits];
    };
    Roles roles() const;

    /// Lets go of the role's array, deleting it when owned, and takes `array`, observing it when
    /// asked to.
    void bind(Binding& binding, VyrnVertexArray* array, const Observation& observation,
              bool observe = true);
    void dropFloats(Binding& binding);
    bool prepareFloats(Binding& binding);
    void copyBinding(Binding& binding, const Binding& source);

    Attribute* findOrAddAttribute(const char* name);
    void detachAttributes(const VyrnVertexArray* array);
    void copyAttributes(const VyrnVertexBuffer& source);
    VyrnVertexArray* arrayForAttribute(const Attribute& attribute) const;
    /// This buffer's copy of an array that `source` owns in a role, or the array itself.
    VyrnVertexArray* copyOfRoleArray(const VyrnVertexBuffer& source, VyrnVertexArray* array) const;
    void normalizeBoneWeights();

    bool readArrays(VyrnRecordReader& reader, Format format);
    bool readTextureUnits(VyrnRecordReader& reader, Format format);
    bool readAttributes(VyrnRecordReader& reader, Format format);
    bool readBoneInfluences(VyrnRecordReader& reader);
    bool checkArrayLengths(VyrnRecordReader& reader) const;

    Binding mPositions;
    Binding mNormals;
    Binding mColors;
    Binding mTexCoords[kMaxTextureUnits];
    Binding mBoneIndices[kBoneSlots];
    Binding mBoneWeights[kBoneSlots];
    uint32_t mUnitCount = 0;
    float mScaleBiasAsSet[4] = {1, 0, 0, 0};
    uint32_t mDefaultColor = 0xFFFFFFFF;
    float mDefaultColorFloats[4] = {1, 1, 1, 1};
    VyrnBuffer<uint8_t> mRGBAColors;
    float mAlphaFactor = 1;
    VyrnBoundingSphere* mVerticesVolume = nullptr;
    VyrnStl_Vector<Attribute> mAttributes;
    uint32_t mAttributeVertexCount = 0;
    VyrnStl_Vector<VyrnMesh*> mMeshes;
    VyrnBuffer<float> mNormalDisplay;
};
