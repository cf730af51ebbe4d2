#pragma once

#include "Scene/VyrnObject3D.h"
#include "Shader/VyrnBindCode.h"
#include "Shader/VyrnShaderVariable.h"

class VyrnCamera;
class VyrnTexture;
class VyrnTransform;

/// A set of named uniforms, each with a value that is set by hand or follows other objects.
///
/// An index that is not in the set is ignored, and no value is written beyond what its uniform
/// holds. Setting a value by hand ends the uniform's binding, so that no draw or refresh writes
/// over it.
class VyrnShaderUniforms : public VyrnObject3D {
public:
    enum UpdateMode : int32_t { kUpdateNever = 0, kUpdateOnRefresh = 1, kUpdatePerDraw = 2 };

    VyrnShaderUniforms() { setType(Object3DType::kShaderUniforms, "SHADER_UNIFORMS"); }
    ~VyrnShaderUniforms() override;

    /// Gives the index of a uniform that holds its default value, or -1 when memory runs out. One
    /// of the same name is declared anew and loses its binding. A `count` of 0 is a single value.
    int32_t addUniform(const char* name, VyrnShaderVariable::Type type, int32_t count);
    /// -1 when absent.
    int32_t getUniformID(const char* name) const;
    const VyrnStl_Vector<VyrnShaderVariable*>& getUniforms() const { return mVariables; }

    /// The packed floats or 32-bit integers; for a single sampler its VyrnTexture itself, and for
    /// an array of samplers the array of pointers. A sampler2D only ever holds a VyrnTexture2D or
    /// null, and a samplerCube a VyrnTextureCube or null.
    void* getUniformValue(int32_t index) const;
    /// Null for an empty sampler and for any other type.
    VyrnTexture* getUniformTexture(int32_t index, uint32_t element = 0) const;

    /// Values in one element. An unknown type is reported as an assertion and gives 0.
    static int32_t getSize(VyrnShaderVariable::Type type);

    void setUniformValue(int32_t index, float x) { setValues(index, {x}); }
    void setUniformValue(int32_t index, float x, float y) { setValues(index, {x, y}); }
    void setUniformValue(int32_t index, float x, float y, float z) { setValues(index, {x, y, z}); }
    void setUniformValue(int32_t index, float x, float y, float z, float w) {
        setValues(index, {x, y, z, w});
    }
    /// These take booleans too.
    void setUniformValue(int32_t index, int32_t x) { setValues(index, {x}); }
    void setUniformValue(int32_t index, int32_t x, int32_t y) { setValues(index, {x, y}); }
    void setUniformValue(int32_t index, int32_t x, int32_t y, int32_t z) {
        setValues(index, {x, y, z});
    }
    void setUniformValue(int32_t index, int32_t x, int32_t y, int32_t z, int32_t w) {
        setValues(index, {x, y, z, w});
    }
    void setUniformValue(int32_t index, VyrnTexture* texture) {
        setUniformValueArray(index, &texture, 1);
    }
    /// Takes as many of the matrix's first values, row by row, as an element holds.
    void setUniformValue(int32_t index, const VyrnTransform* transform) {
        setUniformValueArray(index, &transform, 1);
    }

    /// `count` is in elements.
    void setUniformValueArray(int32_t index, const float* values, int32_t count);
    void setUniformValueArray(int32_t index, const int32_t* values, int32_t count);
    void setUniformValueArray(int32_t index, const bool* values, int32_t count);
    void setUniformValueArray(int32_t index, VyrnTexture* const* textures, int32_t count);
    void setUniformValueArray(int32_t index, const VyrnTransform* transforms, int32_t count);
    void setUniformValueArray(int32_t index, const VyrnTransform* const* transforms, int32_t count);

    /// The objects must outlive the binding; lists are copied. An element whose object is null, or
    /// lacks the property, keeps its value.
    void bindUniformValue(int32_t index, VyrnObject3D* source, int32_t code);
    void bindUniformValueArray(int32_t index, VyrnObject3D* const* sources, int32_t code,
                               int32_t count);
    void bindTransform(int32_t index, VyrnNode* from, VyrnNode* to);
    void bindTransformArray(int32_t index, VyrnNode* const* from, VyrnNode* to, int32_t count);
    void bindTransformArray(int32_t index, VyrnNode* from, VyrnNode* const* to, int32_t count);

    /// Stores the nodes at both ends and gives the number of pairs; 0 for another kind of binding.
    int32_t getTransformBinding(int32_t index, VyrnNode** from, VyrnNode** to) const;
    /// Stores up to `capacity` objects and gives the bind code; 0 for another kind of binding.
    int32_t getUniformBinding(int32_t index, VyrnObject3D** sources, uint32_t capacity) const;

    /// A code that cannot be bound to the object is reported as an assertion.
    static UpdateMode getBinding(const VyrnObject3D* source, int32_t code);
    static UpdateMode getBinding(const VyrnNode* from, const VyrnNode* to);
    static bool propertyCheck(const VyrnObject3D* object, int32_t code);
    /// What an object of that type stands for while `drawn` is being drawn; may be null.
    static VyrnObject3D* getNodeByType(VyrnNode* drawn, VyrnObject3D* object, Object3DType type);

    /// Recomputes the values that follow each draw.
    void updateUniformValue(VyrnNode* drawn, VyrnCamera* camera);
    /// Recomputes the other bound values: of this set, or of the sets of all meshes below `root`.
    void refresh();
    static void refresh(VyrnObject3D* root);

    /// Uniforms cannot be animated.
    int32_t addAnimationTrack(VyrnAnimationTrack*, int32_t /*index*/) { return 0; }
    void addAnimationTrack(VyrnAnimationTrack*) override {}
    VyrnAnimationTrack* getAnimationTrackUniform(int32_t /*index*/) const { return nullptr; }

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override;

private:
    class Reader;

    /// The values are those of model files.
    enum BindingKind : int32_t {
        kExplicit = 0,
        kFromSeveralNodes = 1,
        kFromOneNode = 2,
        kProperty = 3,
    };

    struct Record : VyrnAllocated {
        int32_t code = kBindPlainValue;
        BindingKind kind = kExplicit;
        UpdateMode mode = kUpdateNever;
        /// A list of one serves every element; a longer one has an entry for each.
        VyrnBuffer<VyrnObject3D*> sources;
        VyrnBuffer<VyrnObject3D*> targets;
        VyrnBuffer<uint8_t> value;
    };

    static bool allocUniformValue(Record& record, VyrnShaderVariable::Type type, int32_t count);
    static void traverseDescendants(VyrnObject3D* object, uint32_t depth);

    Record* recordAt(int32_t index) const;
    uint64_t valuesIn(int32_t index, int32_t elements) const;
    void setWords(int32_t index, const void* words, uint64_t count, uint64_t first = 0);
    /// Converts to the uniform's storage: floats, integers, or booleans as 0 and 1.
    void storeNumbers(int32_t index, const double* values, uint64_t count, uint64_t first);
    /// What a setter does first: the uniform becomes a plain value.
    void makeExplicit(int32_t index);
    template <typename T, size_t N>
    void setValues(int32_t index, const T (&values)[N]) {
        makeExplicit(index);
        double numbers[N];
        for (size_t i = 0; i < N; ++i) {
            numbers[i] = static_cast<double>(values[i]);
        }
        storeNumbers(index, numbers, N, 0);
    }
    /// One element of a bound value; false when the objects lack the property.
    bool computeValue(int32_t code, VyrnObject3D* source, VyrnObject3D* target, VyrnNode* drawn,
                      bool perDraw, float* out, uint32_t& count) const;
    void setMatrix(int32_t index, int32_t element, const VyrnTransform* transform);
    void bindNodes(int32_t index, VyrnBindCode code, VyrnNode* const* from, int32_t fromCount,
                   VyrnNode* const* to, int32_t toCount);
    void copyValue(uint32_t index, VyrnNode* drawn, VyrnCamera* camera);
    void copyBonePalette(uint32_t index, VyrnNode* drawn, uint32_t elements);
    /// Whether a placeholder source stands, for this code, for the node being drawn.
    static bool resolvesPlaceholder(int32_t code, const VyrnObject3D& placeholder);
    /// The identity of the element's matrix type, or zeros for any other type.
    void storeIdentity(uint32_t index, uint64_t first);

    VyrnStl_Vector<VyrnShaderVariable*> mVariables;
    VyrnStl_Vector<Record*> mRecords;
    /// Whether the value being computed goes to a mat3, which takes rotations as matrices.
    mutable bool orientationAsMatrix = false;
};
