#pragma once

#include "Appearance/VyrnAppearanceBase.h"

class VyrnCamera;
class VyrnShaderProgram;
class VyrnShaderUniforms;

/// How a submesh looks under a GLSL program. The program and the uniform sets are borrowed, except
/// for the duplicates that `copy` makes: those are deleted with the appearance.
class VyrnShaderAppearance : public VyrnAppearanceBase {
public:
    using UniformSets = VyrnStl_Vector<VyrnShaderUniforms*>;

    VyrnShaderAppearance() { setType(Object3DType::kShaderAppearance, "SHADER_APPEARANCE"); }
    explicit VyrnShaderAppearance(VyrnShaderAppearance& other);
    ~VyrnShaderAppearance() override;

    /// Without a program nothing is drawn.
    VyrnShaderProgram* getShaderProgram() const { return mProgram; }
    void setShaderProgram(VyrnShaderProgram* program) { mProgram = program; }

    /// In the order of uploading; none is null.
    const UniformSets& getShaderUniforms() const { return mUniformSets; }
    /// Null is ignored. False when nothing was added.
    bool addShaderUniforms(VyrnShaderUniforms* uniforms);
    void removeShaderUniforms() { mUniformSets.clear(); }

    /// Recomputes the uniforms that follow each draw.
    void preRender(VyrnNode* drawn, VyrnCamera* camera);

    /// An index that names no program, or no uniform set, is left out.
    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    /// Shares the program and appends a duplicate of each uniform set.
    void copy(VyrnObject3D* source) override;

private:
    VyrnShaderProgram* mProgram = nullptr;
    UniformSets mUniformSets;
    UniformSets mOwnedSets;
};
