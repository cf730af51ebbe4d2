/*
 * Links a vertex and a fragment shader into a GL program and collects attributes and uniforms by
 * scanning GLSL text. Linking goes through the visitor and notes the context generation, which
 * later decides whether the GL program may still be deleted. Scanning starts in parseShader, which
 * hands structs to setupStruct and declarations to parseDeclaration; both read their name lists
 * through getNameArray. Struct names, members, constants and variables stay from one parse to the
 * next, so a later text can use what an earlier one declared. A struct has to be read before a
 * uniform of its type.
 */
#include "Shader/VyrnShaderProgram.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"
#include "Shader/VyrnFragmentShader.h"
#include "Shader/VyrnObjectOfType.h"
#include "Shader/VyrnShader.h"
#include "Shader/VyrnVertexShader.h"

namespace {

// Null without a graphics context, so callers test the result before using it.
VyrnVisitor* visitor() {
    VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    return graphics ? graphics->getVisitor() : nullptr;
}

/// Writes "outer.member" into `out`, cut to fit.
const char* myStrcat(char* out, size_t size, const char* outer, const char* member) {
    std::snprintf(out, size, "%s.%s", outer, member);
    return out;
}

// Digits count as well, which lets pickName return an array size such as "16". The cast is needed
// because isalnum is undefined for negative values.
bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

/// Reads GLSL declarations token by token, past blanks and comments.
class VyrnShaderProgram::Scanner {
public:
    // Reads the text in place, so it must be terminated and outlive the scanner.
    explicit Scanner(const char* source) : mPosition(source) {}

    bool atEnd() {
        skipBlanks();
        return *mPosition == '\0';
    }

    /// The next name, or an empty one when a symbol comes first.
    bool pickName(Name& name) {
        skipBlanks();
        size_t length = 0;
        while (isNameCharacter(*mPosition)) {
            // A name too long for the buffer is cut but still consumed whole, so its tail is not
            // taken for a second name.
            if (length + 1 < sizeof name.text) {
                name.text[length++] = *mPosition;
            }
            ++mPosition;
        }
        name.text[length] = '\0';
        return length > 0;
    }

    /// Takes the symbol when it comes next.
    bool take(char symbol) {
        skipBlanks();
        if (*mPosition != symbol) {
            return false;
        }
        ++mPosition;
        return true;
    }

    char peek() {
        skipBlanks();
        return *mPosition;
    }

    // Does not skip blanks first. Loops call it when no name could be read, to be sure of moving
    // on.
    void skipCharacter() {
        if (*mPosition != '\0') {
            ++mPosition;
        }
    }

    /// Moves past the next `symbol`, or to the end.
    void skipPast(char symbol) {
        // The position advances on the match too: skipping past ']' in "4];" stops at the
        // semicolon.
        while (*mPosition != '\0' && *mPosition++ != symbol) {
        }
    }

private:
    void skipBlanks() {
        // Blanks and comments can alternate, so this repeats until neither comes next.
        for (;;) {
            while (std::isspace(static_cast<unsigned char>(*mPosition))) {
                ++mPosition;
            }
            if (mPosition[0] == '/' && mPosition[1] == '/') {
                while (*mPosition != '\0' && *mPosition != '\n') {
                    ++mPosition;
                }
            } else if (mPosition[0] == '/' && mPosition[1] == '*') {
                const char* end = std::strstr(mPosition + 2, "*/");
                mPosition = end ? end + 2 : mPosition + std::strlen(mPosition);
            } else {
                return;
            }
        }
    }

    const char* mPosition;
};

VyrnShaderProgram::VyrnShaderProgram() {
    setType(Object3DType::kShaderProgram, "SHADER_PROGRAM");
    (void)mAttributes.initCapacity16();
    (void)mUniforms.initCapacity16();
    if (VyrnGraphics3D* graphics = VyrnGraphics3D::Instance()) {
        graphics->addShaderProgram(this);
    }
}

VyrnShaderProgram::VyrnShaderProgram(VyrnVertexShader* vertex, VyrnFragmentShader* fragment)
    : VyrnShaderProgram() {
    setShaders(vertex, fragment);
    linkProgram();
}

VyrnShaderProgram::~VyrnShaderProgram() {
    if (VyrnGraphics3D* graphics = VyrnGraphics3D::existing()) {
        graphics->removeShaderProgram(this);
    }
    VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    // After a loss of the context the number may belong to another program, so it is deleted only
    // within its own generation.
    if (mProgramID > 0 && visitor() && graphics &&
        graphics->getContextGeneration() == mContextGeneration) {
        visitor()->deleteShaderProgram(this);
    }
    for (VyrnShaderVariable* variable : mAttributes) {
        delete variable;
    }
    for (VyrnShaderVariable* variable : mUniforms) {
        delete variable;
    }
    VyrnFree(mLog);
}

// The shaders are borrowed. Clearing the pointer keeps linkProgram from reaching a deleted shader;
// a program already linked is left alone.
void VyrnShaderProgram::forgetShader(const VyrnShader* shader) {
    if (shader && shader == mVertexShader) {
        mVertexShader = nullptr;
    }
    if (shader && shader == mFragmentShader) {
        mFragmentShader = nullptr;
    }
}

void VyrnShaderProgram::linkProgram() {
    // A program of the current context would be lost by linking anew.
    VyrnGraphics3D* current = VyrnGraphics3D::existing();
    if (mProgramID > 0 && visitor() && current &&
        current->getContextGeneration() == mContextGeneration) {
        visitor()->deleteShaderProgram(this);
    }
    // By now an earlier program of this context has been deleted, so its number must not be kept.
    if (!mVertexShader || !mFragmentShader) {
        mProgramID = kNotLinked;
        return;
    }
    mProgramID = visitor() ? visitor()->createShaderProgram(this, &mLog) : 0;
    if (VyrnGraphics3D* graphics = VyrnGraphics3D::existing()) {
        // Noted after creation, for the comparison that guards later deletion.
        mContextGeneration = graphics->getContextGeneration();
    }
}

void VyrnShaderProgram::parseShader(const char* source) {
    if (!source) {
        return;
    }
    Scanner scanner(source);
    // Kept only during the scan, so that getArrayLenth can look up named sizes; the text belongs
    // to the caller.
    mSource = source;
    Name word;
    while (!scanner.atEnd()) {
        if (!scanner.pickName(word)) {
            scanner.skipCharacter();
        } else if (std::strcmp(word.text, "main") == 0) {
            // Only declarations ahead of the first "main" are collected. Other words, such as
            // "precision" or "varying", are simply passed over.
            break;
        } else if (std::strcmp(word.text, "struct") == 0) {
            setupStruct(scanner);
        } else if (std::strcmp(word.text, "attribute") == 0) {
            parseDeclaration(scanner, false);
        } else if (std::strcmp(word.text, "uniform") == 0) {
            parseDeclaration(scanner, true);
        }
    }
    mSource = nullptr;
}

void VyrnShaderProgram::setupStruct(Scanner& scanner) {
    Name name;
    // The name is entered before its members, because they refer to it by its index in
    // mStructNames.
    if (!scanner.pickName(name) || !scanner.take('{') || !mStructNames.push_back(name)) {
        return;
    }
    trimStruct(scanner, mStructNames.size() - 1);
}

void VyrnShaderProgram::trimStruct(Scanner& scanner, uint32_t structIndex) {
    Name typeName;
    while (!scanner.atEnd() && !scanner.take('}')) {
        if (!pickTypeName(scanner, typeName)) {
            // Stepping over the character keeps the loop from standing still on a symbol that
            // starts no member.
            scanner.skipCharacter();
            continue;
        }
        const VyrnShaderVariable::Type type = getVariableType(typeName.text);
        getNameArray(scanner, [&](const Name& member, int32_t) {
            (void)mStructMembers.push_back(StructMember{structIndex, type, member});
        });
    }
}

void VyrnShaderProgram::parseDeclaration(Scanner& scanner, bool isUniform) {
    Name typeName;
    if (!pickTypeName(scanner, typeName)) {
        return;
    }
    const VyrnShaderVariable::Type type = getVariableType(typeName.text);
    // From "uniform highp vec4 a, b[3];" this gets a with count 0 and b with count 3, both of type
    // vec4.
    getNameArray(scanner, [&](const Name& name, int32_t count) {
        if (!isUniform) {
            VyrnShaderVariable* attribute = new VyrnShaderVariable(name.text, type, count);
            if (attribute && !mAttributes.push_back(attribute)) {
                delete attribute;
            }
        } else if (type != VyrnShaderVariable::kUnknown) {
            // A type that getVariableType does not know is tried as the name of a struct.
            insertUniform(name.text, type, count);
        } else {
            insertStructUniform(name, typeName, count);
        }
    });
}

// Precision words are passed over, so "mediump float" yields "float".
bool VyrnShaderProgram::pickTypeName(Scanner& scanner, Name& typeName) {
    do {
        if (!scanner.pickName(typeName)) {
            return false;
        }
    } while (std::strcmp(typeName.text, "lowp") == 0 ||
             std::strcmp(typeName.text, "mediump") == 0 ||
             std::strcmp(typeName.text, "highp") == 0);
    return true;
}

// Calls each for the names of one declaration, then moves past its semicolon, dropping whatever
// else stands before it.
template <typename Each>
void VyrnShaderProgram::getNameArray(Scanner& scanner, Each each) {
    Name name;
    while (scanner.pickName(name)) {
        // The length is read even where the callback ignores it, since that moves the scanner past
        // the brackets to the comma.
        each(name, getArrayLenth(scanner));
        if (!scanner.take(',')) {
            break;
        }
    }
    scanner.skipPast(';');
}

// 0 means there are no brackets, or no size could be found. A size may be a number or a constant:
// with "const int N = 4;" in the text, "[N]" gives 4.
int32_t VyrnShaderProgram::getArrayLenth(Scanner& scanner) {
    if (!scanner.take('[')) {
        return 0;
    }
    Name size;
    int32_t count = 0;
    if (scanner.pickName(size)) {
        if (std::isdigit(static_cast<unsigned char>(size.text[0]))) {
            count = static_cast<int32_t>(std::strtol(size.text, nullptr, 10));
        } else if (mSource) {
            count = constantValue(mSource, size);
        }
    }
    scanner.skipPast(']');
    return count;
}

// Looks among the constants already found, then searches the text for the name followed by '=' and
// a digit. Yields 0 when there is no such place.
int32_t VyrnShaderProgram::constantValue(const char* source, const Name& name) {
    for (const Constant& constant : mConstants) {
        if (std::strcmp(constant.name.text, name.text) == 0) {
            return constant.value;
        }
    }
    const size_t length = std::strlen(name.text);
    for (const char* place = std::strstr(source, name.text); place;
         place = std::strstr(place + 1, name.text)) {
        // Looking for N must not stop at the end of "MAX_N" or the start of "N2". The first test
        // also keeps place[-1] from reading ahead of the text.
        const bool wholeName =
            (place == source || !isNameCharacter(place[-1])) && !isNameCharacter(place[length]);
        const char* rest = place + length;
        while (*rest == ' ' || *rest == '\t') {
            ++rest;
        }
        if (!wholeName || *rest != '=') {
            continue;
        }
        ++rest;
        while (*rest == ' ' || *rest == '\t') {
            ++rest;
        }
        if (std::isdigit(static_cast<unsigned char>(*rest))) {
            // Remembered, so the next use of the name needs no search.
            const Constant constant = {name, static_cast<int32_t>(std::strtol(rest, nullptr, 10))};
            (void)mConstants.push_back(constant);
            return constant.value;
        }
    }
    return 0;
}

void VyrnShaderProgram::insertUniform(const char* name, VyrnShaderVariable::Type type,
                                      int32_t count) {
    // The fixed-function emulation sets these three itself.
    for (const char* own : {"mvp_matrix", "modelview_matrix", "inv_modelview_matrix"}) {
        if (std::strcmp(name, own) == 0) {
            return;
        }
    }
    // The first declaration wins, so a uniform named in both shader texts is listed once.
    for (const VyrnShaderVariable* uniform : mUniforms) {
        if (std::strcmp(uniform->getName(), name) == 0) {
            return;
        }
    }
    VyrnShaderVariable* uniform = new VyrnShaderVariable(name, type, count);
    if (uniform && !mUniforms.push_back(uniform)) {
        delete uniform;
    }
}

void VyrnShaderProgram::insertStructUniform(const Name& name, const Name& structName,
                                            int32_t count) {
    // -1 matches no member, so an unknown type adds nothing.
    int32_t structIndex = -1;
    for (uint32_t i = 0; i < mStructNames.size(); ++i) {
        if (std::strcmp(mStructNames[i].text, structName.text) == 0) {
            // The search goes on after a match, so the latest struct of that name is used and only
            // its members are added.
            structIndex = static_cast<int32_t>(i);
        }
    }
    // "uniform Light sun;" with members dir and power becomes the two uniforms "sun.dir" and
    // "sun.power", each with the count of sun itself.
    for (const StructMember& member : mStructMembers) {
        if (static_cast<int32_t>(member.structIndex) != structIndex) {
            continue;
        }
        // Room for two full names, the dot and the terminator.
        char fullName[2 * sizeof(Name) + 2];
        insertUniform(myStrcat(fullName, sizeof fullName, name.text, member.name.text), member.type,
                      count);
    }
}

bool VyrnShaderProgram::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader) || !readShaders(loader)) {
        return false;
    }
    // Links at once, whereas load only sets the shaders and leaves linkProgram to be called
    // afterwards.
    linkProgram();
    return loader->ok();
}

bool VyrnShaderProgram::load(VyrnLoader* loader) {
    return VyrnObject3D::load(loader) && readShaders(loader);
}

// Serves both loaders, which store the vertex index before the fragment index. An index that names
// another kind of object gives a null shader, and linkProgram then leaves the program unlinked.
template <typename Loader>
bool VyrnShaderProgram::readShaders(Loader* loader) {
    const uint32_t vertex = loader->stream().loadUInt32();
    const uint32_t fragment = loader->stream().loadUInt32();
    if (!loader->ok()) {
        return false;
    }
    setShaders(objectOfType<VyrnVertexShader>(loader, vertex, Object3DType::kVertexShader),
               objectOfType<VyrnFragmentShader>(loader, fragment, Object3DType::kFragmentShader));
    return loader->ok();
}
