#pragma once

#include "Scene/VyrnObject3D.h"
#include "Shader/VyrnShaderVariable.h"

class VyrnFragmentShader;
class VyrnShader;
class VyrnVertexShader;

/// A GL program of two shaders, which it does not own: they may be deleted before it, and it then
/// forgets them. Every program registers with the graphics context, which links it again after a
/// loss of the GL context.
class VyrnShaderProgram : public VyrnObject3D {
public:
    using VariableList = VyrnStl_Vector<VyrnShaderVariable*>;

    static constexpr int32_t kNotLinked = -1;

    /// Without shaders, and not linked.
    VyrnShaderProgram();
    /// Links at once.
    VyrnShaderProgram(VyrnVertexShader* vertex, VyrnFragmentShader* fragment);
    ~VyrnShaderProgram() override;

    VyrnVertexShader* getVertexShader() const { return mVertexShader; }
    VyrnFragmentShader* getFragmentShader() const { return mFragmentShader; }
    void setShaders(VyrnVertexShader* vertex, VyrnFragmentShader* fragment) {
        mVertexShader = vertex;
        mFragmentShader = fragment;
    }
    /// Called for a shader that is being deleted, which may go before the programs that borrow
    /// it: the program stops naming it, keeps the GL program linked with it, and is not linked
    /// again without it.
    void forgetShader(const VyrnShader* shader);

    /// Makes a new GL program. The old one is deleted when it is of the graphics context's current
    /// generation, and forgotten when its context was lost, since its name may now be another's.
    /// A program that lacks a shader stays kNotLinked.
    void linkProgram();
    int32_t getProgramID() const { return mProgramID; }
    /// Null unless the visitor has left one.
    const char* getLog() const { return mLog; }

    /// Adds the attributes and uniforms that GLSL text declares before "main" to the two lists. A
    /// uniform of a struct type adds one for each member, as "uniform.member".
    void parseShader(const char* source);
    const VariableList& getAttributes() const { return mAttributes; }
    const VariableList& getUniforms() const { return mUniforms; }
    static VyrnShaderVariable::Type getVariableType(const char* name) {
        return VyrnShaderVariable::typeNamed(name);
    }

    /// An index that names no shader of the right kind leaves the program without that shader.
    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return nullptr; }

private:
    class Scanner;

    struct Name {
        char text[64];
    };

    struct Constant {
        Name name;
        int32_t value;
    };

    struct StructMember {
        uint32_t structIndex;
        VyrnShaderVariable::Type type;
        Name name;
    };

    /// The two shader references that both file formats hold.
    template <typename Loader>
    bool readShaders(Loader* loader);
    void setupStruct(Scanner& scanner);
    /// Reads the member declarations of a struct body, through its closing brace.
    void trimStruct(Scanner& scanner, uint32_t structIndex);
    void parseDeclaration(Scanner& scanner, bool isUniform);
    /// A type name after any precision qualifiers.
    static bool pickTypeName(Scanner& scanner, Name& typeName);
    /// Hands each of the comma-separated names up to the next ';', with its array count, to `each`.
    template <typename Each>
    void getNameArray(Scanner& scanner, Each each);
    int32_t getArrayLenth(Scanner& scanner);
    int32_t constantValue(const char* source, const Name& name);
    void insertUniform(const char* name, VyrnShaderVariable::Type type, int32_t count);
    void insertStructUniform(const Name& name, const Name& structName, int32_t count);

    VyrnVertexShader* mVertexShader = nullptr;
    VyrnFragmentShader* mFragmentShader = nullptr;
    VariableList mAttributes;
    VariableList mUniforms;
    VyrnStl_Vector<Constant> mConstants;
    VyrnStl_Vector<Name> mStructNames;
    VyrnStl_Vector<StructMember> mStructMembers;
    /// The text being parsed, in which array sizes are looked up.
    const char* mSource = nullptr;
    char* mLog = nullptr;
    int32_t mProgramID = kNotLinked;
    uint32_t mContextGeneration = 0;
};
