/*
 * Taps GL calls so that they can be counted, kept on a tape and made again. A call through the
 * table passes Counter::call and, for a driver function, Driver::call, which adds it to the tape
 * in gTape, if there is one, before the driver runs. Calls by name come in through the extern "C"
 * functions at the end and Driver::callByName. Recorder copies the client memory a call points at,
 * save for vertex arrays, whose extent only a later draw tells. Replay goes straight to the
 * driver, so it is neither counted nor taped. Tape::record needs a current context.
 */
#include "GLTape.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "GL/VYRN_gl_implementation.h"
#include "GLTypeSize.h"

namespace gl_tape {
namespace {

using Table = VYRN_gl_implementation;

// Strips the pointer from a table entry's type, leaving the plain R(A...) form that the
// specialisation of Driver matches.
template <typename Entry>
using Signature = std::remove_pointer_t<Entry>;

// Numbers the functions in the order of VYRN_GL_ENTRIES. Each id selects its own Driver, with its
// own `real`, and indexes kEntryNames, which expands the same list and so stays in step.
enum EntryId : int {
#define VYRN_ENTRY_ID(backing, Result, name, parameters) k_##name,
    VYRN_GL_ENTRIES(VYRN_ENTRY_ID)
#undef VYRN_ENTRY_ID
        kEntryCount
};

const char* const kEntryNames[] = {
#define VYRN_ENTRY_NAME(backing, Result, name, parameters) #name,
    VYRN_GL_ENTRIES(VYRN_ENTRY_NAME)
#undef VYRN_ENTRY_NAME
};

// A table call that reaches the driver adds to both counts, a call by name to the driver count
// alone. Neither the counts nor gTape have a lock, so they hold only for GL calls made from one
// thread.
uint64_t gTableCalls = 0;
uint64_t gDriverCalls = 0;
Tape* gTape = nullptr;
/// Where replayed calls write what they read back.
alignas(16) uint8_t gScratch[4096];

// Copies the bytes of an argument into a zeroed word, from which unpack with the same type
// restores the exact value. Narrow values are not sign-extended: on a little-endian machine GLint
// -1 becomes 0xFFFFFFFF. T may be at most eight bytes wide.
template <typename T>
uint64_t pack(T value) {
    uint64_t word = 0;
    std::memcpy(&word, &value, sizeof value);
    return word;
}

template <typename T>
T unpack(uint64_t word) {
    T value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// Rebuilds one argument of a kept call for replay. T must be the type the argument was packed
// with, since the word itself carries none.
template <typename T>
T argument(const Call& call, size_t index) {
    if constexpr (std::is_pointer_v<T>) {
        // The memory first pointed at may have changed or gone by now, so the copy on the tape
        // takes its place.
        if (static_cast<int>(index) == call.keptArgument) {
            return reinterpret_cast<T>(const_cast<uint8_t*>(call.data.data()));
        }
        // GL writes through a pointer to non-const, as glGenTextures does. The caller's variable
        // may no longer exist, so the result lands in gScratch and is not used.
        if constexpr (!std::is_const_v<std::remove_pointer_t<T>>) {
            return reinterpret_cast<T>(gScratch);
        }
    }
    // Besides plain values this passes on const pointers that have no copy, such as null pixels or
    // an offset into a bound buffer.
    return unpack<T>(call.words[index]);
}

// In ES 2.0 the texture types other than GL_UNSIGNED_BYTE pack a whole pixel into 16 bits, as
// GL_UNSIGNED_SHORT_5_6_5 does, so the format matters for bytes alone. The default covers the
// one-byte formats GL_ALPHA and GL_LUMINANCE.
uint32_t bytesPerPixel(uint64_t format, uint64_t type) {
    if (type != GL_UNSIGNED_BYTE) {
        return 2;
    }
    switch (format) {
        case GL_RGBA: return 4;
        case GL_RGB: return 3;
        case GL_LUMINANCE_ALPHA: return 2;
        default: return 1;
    }
}

/// The functions this program takes over: the back end calls them by name.
constexpr bool takenOver(int id) {
    // Must name the same functions as the TAKE_OVER lines at the end. Driver::install skips
    // whatever stands here, so a function listed without such a line would be neither counted nor
    // taped by its Driver.
    constexpr int kTaken[] = {
        k_glActiveTexture,
        k_glBindFramebuffer,
        k_glBindRenderbuffer,
        k_glBindTexture,
        k_glClear,
        k_glDeleteFramebuffers,
        k_glDeleteRenderbuffers,
        k_glDeleteTextures,
        k_glDisable,
        k_glDrawArrays,
        k_glDrawElements,
        k_glEnable,
        k_glFramebufferRenderbuffer,
        k_glFramebufferTexture2D,
        k_glGenFramebuffers,
        k_glGenRenderbuffers,
        k_glGenTextures,
        k_glGetAttribLocation,
        k_glGetUniformLocation,
        k_glRenderbufferStorage,
        k_glTexImage2D,
        k_glUseProgram,
    };
    for (const int taken : kTaken) {
        if (taken == id) {
            return true;
        }
    }
    return false;
}

} // namespace

/// Decides, call by call, what of the memory behind a pointer the tape must copy.
struct Recorder {
    // The reference holds only until the next call is added, since the vector may then move its
    // elements.
    static Call& add(Tape& tape) { return tape.mCalls.emplace_back(); }

    // Copies the bytes and marks the argument they replace on replay. `from` must still be
    // readable for the whole length; a second keep on the same call replaces the first copy.
    static void keep(Call& call, int argument, const void* from, size_t bytes) {
        call.keptArgument = argument;
        const auto* start = static_cast<const uint8_t*>(from);
        call.data.assign(start, start + bytes);
    }

    // Recording goes on after a problem. The names gather in one text, such as "glDeleteTextures,
    // glDeleteFramebuffers", without repeating a name already in it.
    static void fail(Tape& tape, const char* name) {
        if (tape.mProblem.find(name) == std::string::npos) {
            tape.mProblem += tape.mProblem.empty() ? "" : ", ";
            tape.mProblem += name;
        }
    }

    /// Copies the part of each client array that a draw of `vertices` vertices reads.
    static void keepArrays(Tape& tape, uint64_t vertices) {
        for (size_t location = 0; location < tape.mArrayEnabled.size(); ++location) {
            if (!tape.mArrayEnabled[location] || vertices == 0) {
                continue;
            }
            // The array is on, but no glVertexAttribPointer for it is on this tape, so there is no
            // call that could carry a copy.
            if (tape.mArrayCall[location] == SIZE_MAX) {
                fail(tape, "an array pointed before the tape began");
                continue;
            }
            Call& pointer = tape.mCalls[tape.mArrayCall[location]];
            // Pointed while an array buffer was bound: the pointer is an offset and the data lies
            // in GL's memory.
            if (pointer.keptArgument < 0) {
                continue;
            }
            // A stride of 0 means tightly packed. The last vertex needs only its element, not a
            // full stride: three floats at stride 20 for 4 vertices take 3 * 20 + 12 = 72 bytes,
            // and reading 80 could run past the end of the array.
            const uint64_t element = pointer.words[1] * bytesOfGLType(pointer.words[2]);
            const uint64_t stride = pointer.words[4] != 0 ? pointer.words[4] : element;
            const uint64_t bytes = (vertices - 1) * stride + element;
            // Several draws may share one pointer call, whose copy grows to suit the draw that
            // reaches furthest. The copy goes to the earlier pointer call, not to the draw,
            // because replay hands the array over there.
            if (pointer.data.size() < bytes) {
                keep(pointer, 5, unpack<const void*>(pointer.words[5]), bytes);
            }
        }
    }

    // Reads the indices from the call's own copy, so keep must have run first. It returns 0 both
    // for no indices and for indices that are all 0; the caller tells the two apart by the count.
    static uint64_t highestIndex(const Call& call) {
        uint64_t highest = 0;
        const uint64_t count = call.words[1];
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t index = 0;
            if (call.words[2] == GL_UNSIGNED_BYTE) {
                index = call.data[i];
            } else if (call.words[2] == GL_UNSIGNED_SHORT) {
                uint16_t value = 0;
                std::memcpy(&value, call.data.data() + 2 * i, sizeof value);
                index = value;
            } else {
                uint32_t value = 0;
                std::memcpy(&value, call.data.data() + 4 * i, sizeof value);
                index = value;
            }
            highest = std::max(highest, index);
        }
        return highest;
    }

    // A location beyond the context's limit is ignored here, and GL itself answers it with an
    // error.
    static void trackArray(Tape& tape, uint64_t location, bool enabled) {
        if (location < tape.mArrayEnabled.size()) {
            tape.mArrayEnabled[location] = enabled;
        }
    }

    // Runs after the words are stored and before the driver is called. Id is a constant, so each
    // function gets its own copy with one live case. The sizes are count times element:
    // glUniform3fv with a count of 2 keeps 2 * 12 = 24 bytes. The matrix calls keep argument 3, as
    // the transpose flag comes before the pointer.
    template <int Id, typename... A>
    static void keepPointed(Tape& tape, Call& call, const A&... arguments) {
        const uint64_t* w = call.words;
        switch (Id) {
            case k_glUniform1fv:
            case k_glUniform1iv: keep(call, 2, unpack<void*>(w[2]), w[1] * 4); return;
            case k_glUniform2fv:
            case k_glUniform2iv: keep(call, 2, unpack<void*>(w[2]), w[1] * 8); return;
            case k_glUniform3fv:
            case k_glUniform3iv: keep(call, 2, unpack<void*>(w[2]), w[1] * 12); return;
            case k_glUniform4fv:
            case k_glUniform4iv: keep(call, 2, unpack<void*>(w[2]), w[1] * 16); return;
            case k_glUniformMatrix2fv: keep(call, 3, unpack<void*>(w[3]), w[1] * 16); return;
            case k_glUniformMatrix3fv: keep(call, 3, unpack<void*>(w[3]), w[1] * 36); return;
            case k_glUniformMatrix4fv: keep(call, 3, unpack<void*>(w[3]), w[1] * 64); return;
            case k_glVertexAttrib1fv: keep(call, 1, unpack<void*>(w[1]), 4); return;
            case k_glVertexAttrib2fv: keep(call, 1, unpack<void*>(w[1]), 8); return;
            case k_glVertexAttrib3fv: keep(call, 1, unpack<void*>(w[1]), 12); return;
            case k_glVertexAttrib4fv: keep(call, 1, unpack<void*>(w[1]), 16); return;
            // The name is kept with its terminating zero, which the driver needs to find its end
            // on replay.
            case k_glGetAttribLocation:
            case k_glGetUniformLocation: {
                const char* name = unpack<const char*>(w[1]);
                keep(call, 1, name, std::strlen(name) + 1);
                return;
            }
            // ES 2.0 has just two buffer targets, so one that is not GL_ARRAY_BUFFER is taken for
            // the element buffer.
            case k_glBindBuffer:
                (w[0] == GL_ARRAY_BUFFER ? tape.mArrayBuffer : tape.mElementBuffer) =
                    static_cast<uint32_t>(w[1]);
                return;
            case k_glEnableVertexAttribArray: trackArray(tape, w[0], true); return;
            case k_glDisableVertexAttribArray: trackArray(tape, w[0], false); return;
            case k_glVertexAttribPointer:
                // The call being kept is already the last on the tape, hence size() - 1. An index
                // is stored rather than a pointer, because the vector may move its calls as it
                // grows.
                if (w[0] < tape.mArrayCall.size()) {
                    tape.mArrayCall[w[0]] = tape.mCalls.size() - 1;
                }
                // Kept at the draw, which alone says how much of the array is read.
                call.keptArgument = tape.mArrayBuffer == 0 ? 5 : -1;
                return;
            // Copies start at vertex 0 whatever the first vertex is: first 4 and count 6 need 10
            // vertices.
            case k_glDrawArrays: keepArrays(tape, w[1] + w[2]); return;
            case k_glDrawElements:
                // With an element buffer bound the indices lie in GL's memory, so neither they nor
                // the highest vertex they name can be read here.
                if (tape.mElementBuffer != 0) {
                    fail(tape, "glDrawElements from a buffer");
                    return;
                }
                keep(call, 3, unpack<void*>(w[3]), w[1] * bytesOfGLType(w[2]));
                // The highest index plus one is the number of vertices to copy: indices 0, 2, 5
                // need 6. Without indices no array is read at all.
                keepArrays(tape, w[1] == 0 ? 0 : highestIndex(call) + 1);
                return;
            case k_glTexImage2D:
            case k_glTexSubImage2D: {
                const bool whole = Id == k_glTexImage2D;
                // The two offsets of glTexSubImage2D push its size one place further along than in
                // glTexImage2D; format, type and pixels share their places.
                const uint64_t width = w[whole ? 3 : 4];
                const uint64_t height = w[whole ? 4 : 5];
                const uint64_t row = width * bytesPerPixel(w[6], w[7]);
                const void* pixels = unpack<const void*>(w[8]);
                // Null pixels only reserve storage, and replay passes the null on. Rows start at
                // multiples of four bytes, GL's default unpack alignment, but the last has no
                // padding to read: 5 by 3 RGB pixels make rows of 15 bytes, padded to 16, and 16 *
                // 2 + 15 = 47 bytes.
                if (pixels != nullptr && height > 0) {
                    keep(call, 8, pixels, ((row + 3) & ~uint64_t{3}) * (height - 1) + row);
                }
                return;
            }
            default: break;
        }
        // Any other pointer that leads into memory cannot be replayed faithfully.
        const bool pointsAtInput[] = {
            false, (std::is_pointer_v<A> && std::is_const_v<std::remove_pointer_t<A>> &&
                    pack(arguments) != 0)...};
        // The leading false keeps the array from being empty for a function without parameters.
        // Null pointers and pointers to non-const do not count, as replay can pass on the first
        // and sends the second to gScratch.
        if (std::find(std::begin(pointsAtInput), std::end(pointsAtInput), true) !=
            std::end(pointsAtInput)) {
            fail(tape, call.name);
        }
    }
};

namespace {

/// A driver function: counts its calls, and keeps them on the tape that records.
template <int Id, typename Function>
struct Driver;

// Splits the signature into result and parameters, so that one template fits every entry. `real`
// is static, hence one for each id, shared by install, callByName and replay.
template <int Id, typename R, typename... A>
struct Driver<Id, R(A...)> {
    static inline R (*real)(A...) = nullptr;

    static R call(A... arguments) {
        ++gDriverCalls;
        if (gTape != nullptr) {
            Call& kept = Recorder::add(*gTape);
            kept.replay = &replay;
            kept.name = kEntryNames[Id];
            // The leading zero gives the array a length when there are no parameters, and the copy
            // skips it. Call::words has room for ten arguments.
            const uint64_t words[] = {0, pack(arguments)...};
            std::copy(std::begin(words) + 1, std::end(words), kept.words);
            Recorder::keepPointed<Id>(*gTape, kept, arguments...);
        }
        return real(arguments...);
    }

    static void replay(const Call& kept) { replayWith(kept, std::index_sequence_for<A...>{}); }

    // Pairs each parameter type with its position to rebuild the arguments, then calls `real` and
    // drops the result. Going through `call` instead would count the replay, and tape it while a
    // tape records.
    template <size_t... I>
    static void replayWith(const Call& kept, std::index_sequence<I...>) {
        real(argument<A>(kept, I)...);
    }

    // Null entries stay null. Functions taken over are tapped in callByName already; were such an
    // entry this program's own function, storing it in `real` would make the call run in a circle.
    static void install(R (*&entry)(A...)) {
        if (takenOver(Id) || entry == nullptr || entry == &call) {
            return;
        }
        real = entry;
        entry = &call;
    }

    /// For the functions this program takes over: the driver's own, found once.
    static R callByName(const char* name, A... arguments) {
        // RTLD_NEXT searches the libraries after this program, so it skips the function of the
        // same name defined here. A plain lookup could find that one and recurse without end.
        if (real == nullptr) {
            real = reinterpret_cast<R (*)(A...)>(dlsym(RTLD_NEXT, name));
        }
        return call(arguments...);
    }
};

/// An entry of the table: counts the calls made through it.
template <auto Member, typename = decltype(Member)>
struct Counter;

// Takes the entry's pointer to member as its parameter, so every entry has its own `next` and
// `call` even where signatures agree.
template <auto Member, typename R, typename... A>
struct Counter<Member, R (*Table::*)(A...)> {
    static inline R (*next)(A...) = nullptr;

    static R call(A... arguments) {
        ++gTableCalls;
        return next(arguments...);
    }

    // `entry` is a reference into the table, so the assignment at the end changes the table
    // itself. What stood there before, a Driver's tap included, becomes `next`.
    static void install(Table* table) {
        R (*&entry)(A...) = table->*Member;
        if (entry == nullptr || entry == &call) {
            return;
        }
        next = entry;
        entry = &call;
    }
};

} // namespace

// Starts from the state the context is in now, since work before the tape may have bound buffers
// and switched arrays on. Pointers set earlier are not fetched, which is why mArrayCall starts at
// SIZE_MAX.
void Tape::record() {
    mCalls.clear();
    mProblem.clear();
    mArrayBuffer = 0;
    mElementBuffer = 0;
    GLint locations = 0;
    using Query = void (*)(GLenum, GLint*);
    using AttributeQuery = void (*)(GLuint, GLenum, GLint*);
    // Looked up past this program and called directly, so that these questions do not add to the
    // driver count.
    const auto getIntegerv = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "glGetIntegerv"));
    const auto getAttribute =
        reinterpret_cast<AttributeQuery>(dlsym(RTLD_NEXT, "glGetVertexAttribiv"));
    getIntegerv(GL_MAX_VERTEX_ATTRIBS, &locations);
    GLint binding = 0;
    getIntegerv(GL_ARRAY_BUFFER_BINDING, &binding);
    mArrayBuffer = static_cast<uint32_t>(binding);
    getIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &binding);
    mElementBuffer = static_cast<uint32_t>(binding);
    mArrayEnabled.assign(static_cast<size_t>(std::max(locations, 0)), false);
    mArrayCall.assign(mArrayEnabled.size(), SIZE_MAX);
    for (size_t location = 0; location < mArrayEnabled.size(); ++location) {
        GLint enabled = 0;
        getAttribute(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        mArrayEnabled[location] = enabled != 0;
    }
    // Set last, once the tracked state is complete. It is a bare pointer: the tape must neither
    // move nor be destroyed before stop.
    gTape = this;
}

// Does nothing unless this tape is the one recording, so stopping an older tape does not cut off a
// newer one.
void Tape::stop() {
    if (gTape == this) {
        gTape = nullptr;
    }
}

// Object names and locations are replayed as recorded, so the context must still hold the same
// objects. The tape is not changed and can be replayed again.
void Tape::replay() const {
    for (const Call& call : mCalls) {
        call.replay(call);
    }
}

// Drivers go in first, so that the counters wrap them. The other way round, `real` would point at
// a counter and each replay would add to the table calls.
void watchGLTable() {
    Table* table = pGL_impl;
#define NATIVE(name) Driver<k_##name, Signature<decltype(Table::name)>>::install(table->name);
// The list names one of these five kinds for each entry, and the kind is expanded as a macro. The
// four empty ones produce no driver tap, though their entries still get a counter below.
#define WRAPPED(name)
#define UNSUPPORTED(name)
#define ABSENT(name)
#define IDLE(name)
#define VYRN_TAP_DRIVER(backing, Result, name, parameters) backing(name)
    VYRN_GL_ENTRIES(VYRN_TAP_DRIVER)
#undef VYRN_TAP_DRIVER
#undef IDLE
#undef ABSENT
#undef UNSUPPORTED
#undef WRAPPED
#undef NATIVE
#define VYRN_TAP_ENTRY(backing, Result, name, parameters) Counter<&Table::name>::install(table);
    VYRN_GL_ENTRIES(VYRN_TAP_ENTRY)
#undef VYRN_TAP_ENTRY
}

uint64_t tableCalls() {
    return gTableCalls;
}

uint64_t driverCalls() {
    return gDriverCalls;
}

} // namespace gl_tape

// The driver functions that the back end calls by name, rather than through the table.
#define TAKE_OVER(Result, name, parameters, arguments)                                     \
    extern "C" Result name parameters {                                                    \
        using Function = gl_tape::Signature<decltype(VYRN_gl_implementation::name)>;       \
        return gl_tape::Driver<gl_tape::k_##name, Function>::callByName(#name, arguments); \
    }

// Lets a list with commas travel as the single macro argument `arguments`.
#define ARGS(...) __VA_ARGS__
// Defined in the program under their C names, these are found by the dynamic linker ahead of the
// GL library's own. Each parameter list must agree with the table's entry, from which the Driver
// takes its types.
TAKE_OVER(void, glActiveTexture, (GLenum unit), ARGS(unit))
TAKE_OVER(void, glBindFramebuffer, (GLenum target, GLuint name), ARGS(target, name))
TAKE_OVER(void, glBindRenderbuffer, (GLenum target, GLuint name), ARGS(target, name))
TAKE_OVER(void, glBindTexture, (GLenum target, GLuint name), ARGS(target, name))
TAKE_OVER(void, glClear, (GLbitfield mask), ARGS(mask))
TAKE_OVER(void, glDeleteFramebuffers, (GLsizei count, const GLuint* names), ARGS(count, names))
TAKE_OVER(void, glDeleteRenderbuffers, (GLsizei count, const GLuint* names), ARGS(count, names))
TAKE_OVER(void, glDeleteTextures, (GLsizei count, const GLuint* names), ARGS(count, names))
TAKE_OVER(void, glDisable, (GLenum capability), ARGS(capability))
TAKE_OVER(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), ARGS(mode, first, count))
TAKE_OVER(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
          ARGS(mode, count, type, indices))
TAKE_OVER(void, glEnable, (GLenum capability), ARGS(capability))
TAKE_OVER(void, glFramebufferRenderbuffer,
          (GLenum target, GLenum attachment, GLenum kind, GLuint name),
          ARGS(target, attachment, kind, name))
TAKE_OVER(void, glFramebufferTexture2D,
          (GLenum target, GLenum attachment, GLenum kind, GLuint name, GLint level),
          ARGS(target, attachment, kind, name, level))
TAKE_OVER(void, glGenFramebuffers, (GLsizei count, GLuint* names), ARGS(count, names))
TAKE_OVER(void, glGenRenderbuffers, (GLsizei count, GLuint* names), ARGS(count, names))
TAKE_OVER(void, glGenTextures, (GLsizei count, GLuint* names), ARGS(count, names))
TAKE_OVER(GLint, glGetAttribLocation, (GLuint program, const GLchar* name), ARGS(program, name))
TAKE_OVER(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), ARGS(program, name))
TAKE_OVER(void, glRenderbufferStorage,
          (GLenum target, GLenum format, GLsizei width, GLsizei height),
          ARGS(target, format, width, height))
TAKE_OVER(void, glTexImage2D,
          (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
           GLint border, GLenum format, GLenum type, const void* pixels),
          ARGS(target, level, internalFormat, width, height, border, format, type, pixels))
TAKE_OVER(void, glUseProgram, (GLuint program), ARGS(program))
#undef ARGS
#undef TAKE_OVER
