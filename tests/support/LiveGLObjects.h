#pragma once

#include <GLES2/gl2.h>

#include <ostream>

/// The programs, shaders and textures alive in the current context, among the first names: far
/// more than a test scene and its refreshes hand out.
struct LiveGLObjects {
    static constexpr GLuint kNames = 2048;

    int programs = 0;
    int shaders = 0;
    int textures = 0;

    static LiveGLObjects now() {
        LiveGLObjects live;
        for (GLuint name = 1; name <= kNames; ++name) {
            live.programs += glIsProgram(name) ? 1 : 0;
            live.shaders += glIsShader(name) ? 1 : 0;
            live.textures += glIsTexture(name) ? 1 : 0;
        }
        return live;
    }

    bool operator==(const LiveGLObjects& other) const {
        return programs == other.programs && shaders == other.shaders && textures == other.textures;
    }
};

inline std::ostream& operator<<(std::ostream& out, const LiveGLObjects& live) {
    return out << live.programs << " programs, " << live.shaders << " shaders, " << live.textures
               << " textures";
}
