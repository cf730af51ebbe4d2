// A log of every OpenGL ES 2.0 call a process makes, for comparing two builds call for call.
//
// Loaded with LD_PRELOAD ahead of the driver, it takes the place of each GL function that the
// library or a test calls by name, writes a line for the call and passes it on. With GL_CALL_LOG
// naming a folder, each process writes one file there, named after its program and its test
// filter; a process started by a test (the tests' JVM) writes the test's name with ".child" and a
// number. What pointers show is written as a hash of the bytes the call reads, so that two runs
// compare equal when the calls and their data are the same, wherever the data lay; the client
// arrays are hashed at each draw, over the vertices it reads.

#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "GLTypeSize.h"

namespace {

// When this variable is unset, no file is opened and the calls are passed on without being logged.
constexpr const char* kFolderVariable = "GL_CALL_LOG";
// Set by a test's process and inherited by the processes it starts, which is how they learn the
// test's name.
constexpr const char* kNameVariable = "GL_CALL_LOG_NAME";

// Held by each Line for its whole life, so it guards the file and all the tracked GL state below,
// and keeps the log in the order of the calls.
std::mutex gMutex;
// Null both before the first attempt and after a failed one; gTried tells the two apart.
FILE* gFile = nullptr;
bool gTried = false;

// Each byte is mixed in before the multiplication, so the order of the bytes counts as well as
// their values. With a size of zero, data is not read. Logs can be compared only if both were made
// with the same constants.
uint64_t hashBytes(const void* data, size_t bytes) {
    uint64_t hash = 0xcbf29ce484222325u;
    const auto* byte = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) {
        hash = (hash ^ byte[i]) * 0x100000001b3u;
    }
    return hash;
}

/// The program's name and its test filter, from the command line.
std::string nameFromCommandLine() {
    // The kernel gives the arguments here separated by zero bytes, so the name can be found
    // without main()'s argc and argv.
    FILE* file = std::fopen("/proc/self/cmdline", "rb");
    if (!file) {
        return "unknown";
    }
    std::string line;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        line.append(buffer, read);
    }
    std::fclose(file);
    std::vector<std::string> words;
    // For the last word without a closing zero, end is npos and substr() clips the length to what
    // is left. A closing zero moves start to the end of the line, so no empty word follows it.
    for (size_t start = 0; start < line.size();) {
        const size_t end = line.find('\0', start);
        words.push_back(line.substr(start, end - start));
        start = end == std::string::npos ? line.size() : end + 1;
    }
    // Without a slash, rfind() gives npos and adding 1 wraps to 0, which keeps the whole word.
    std::string name = words.empty() ? "unknown" : words[0].substr(words[0].rfind('/') + 1);
    for (const std::string& word : words) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The prefix is 15 characters long, and the rest is the filter.
        if (word.rfind("--gtest_filter=", 0) == 0) {
            name += "." + word.substr(15);
        }
    }
    for (char& c : name) {
        c = (c == '/' || c == '*' || c == ':' || c == ' ') ? '_' : c;
    }
    return name;
}

struct Name {
    std::string text;
    // True when the name was inherited; logFile() then adds ".child" and a number.
    bool child = false;
};

/// Chosen when the library is loaded, before the process can start another.
const Name& processName() {
    static const Name name = [] {
        // Checked first, so a process started by a test takes the test's name even if its own
        // command line would give another.
        if (const char* inherited = std::getenv(kNameVariable)) {
            return Name{inherited, true};
        }
        Name own{nameFromCommandLine(), false};
        // Only a test passes its name on, so that a test runner's tests keep names of their own.
        if (own.text.find('.') != std::string::npos) {
            // nameFromCommandLine() puts a dot before the filter, and that dot is what marks a
            // test here.
            setenv(kNameVariable, own.text.c_str(), 1);
        }
        return own;
    }();
    return name;
}

// If the name were left to the first logged call, a test that started a process before using GL
// would not have passed its name on yet.
__attribute__((constructor)) void chooseName() {
    processName();
}

// The caller must hold gMutex; Line's constructor sees to that. The file is looked for once per
// process, and a failure is remembered as well, so later calls return at once.
FILE* logFile() {
    if (gTried) {
        return gFile;
    }
    gTried = true;
    const char* folder = std::getenv(kFolderVariable);
    if (!folder) {
        return nullptr;
    }
    const Name& name = processName();
    const std::string base = std::string(folder) + "/" + name.text;
    // A child tries .child0, .child1 and so on until it creates a file. If all 1,000 names are
    // taken, gFile stays null and the process logs nothing.
    for (int child = 0; child < 1000 && !gFile; ++child) {
        const std::string path = name.child ? base + ".child" + std::to_string(child) : base;
        // O_EXCL makes creation fail when the file exists, so two children starting together can't
        // take the same number.
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (descriptor >= 0) {
            gFile = fdopen(descriptor, "w");
        } else if (!name.child) {
            // A process with a name of its own replaces the log an earlier run left under that
            // name.
            gFile = std::fopen(path.c_str(), "w");
        }
    }
    return gFile;
}

/// One call's line, written when it goes.
class Line {
public:
    // The text is gathered even when there is no file; the destructor then drops it.
    explicit Line(const char* name) : mLock(gMutex), mFile(logFile()) { mText = name; }
    // The line goes out in one piece after the real call has returned, with the lock still held,
    // so lines of different threads don't mix.
    ~Line() {
        if (mFile) {
            mText += '\n';
            std::fwrite(mText.data(), 1, mText.size(), mFile);
        }
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    template <typename T>
    void add(T value) {
        char text[64];
        if constexpr (std::is_pointer_v<T>) {
            // Addresses differ from run to run, so only null or not null is written. What the
            // pointer shows is added by data() or text().
            std::snprintf(text, sizeof text, " %s", value ? "ptr" : "null");
        } else if constexpr (std::is_floating_point_v<T>) {
            // Hexadecimal notation shows each bit of the value, where rounded decimals could hide
            // a small difference: 0.1f is written as 0x1.99999ap-4.
            std::snprintf(text, sizeof text, " %a", static_cast<double>(value));
        } else if constexpr (std::is_signed_v<T>) {
            // The floating-point test has to come first, because std::is_signed is true for
            // floating-point types too.
            std::snprintf(text, sizeof text, " %" PRId64, static_cast<int64_t>(value));
        } else {
            std::snprintf(text, sizeof text, " %" PRIu64, static_cast<uint64_t>(value));
        }
        mText += text;
    }
    template <typename... T>
    void addAll(T... values) {
        (add(values), ...);
    }
    // Null gets a mark of its own, so a texture allocated without pixels differs from one given
    // zero bytes. The size is written beside the hash.
    void data(const void* bytes, size_t size) {
        char text[64];
        if (!bytes) {
            std::snprintf(text, sizeof text, " data:null");
        } else {
            std::snprintf(text, sizeof text, " data:%zu:%016" PRIx64, size, hashBytes(bytes, size));
        }
        mText += text;
    }
    // Names are written in full and quoted, so a lookup can be read in the log. Null is written as
    // an empty pair of quotes.
    void text(const char* value) { mText += std::string(" \"") + (value ? value : "") + "\""; }
    template <typename T>
    void result(T value) {
        // For example, "glCreateShader 35633 -> 1".
        mText += " ->";
        add(value);
    }

private:
    // Has to be the first member: it is locked before logFile() sets mFile, and released after the
    // destructor's body has written the line.
    std::lock_guard<std::mutex> mLock;
    FILE* mFile;
    std::string mText;
};

/// The driver's function. A JVM loads the driver as a library's dependency, outside the search
/// that RTLD_NEXT makes, so the driver is then asked by name.
template <typename Function>
Function real(const char* name) {
    // RTLD_NEXT starts the search after this library. An ordinary search could find the wrapper
    // itself, which would then call itself without end.
    void* function = dlsym(RTLD_NEXT, name);
    if (!function) {
        // A static in a template exists once for each function type, so dlopen() may run several
        // times; it returns the same handle for a library already loaded.
        static void* const driver = dlopen("libGLESv2.so.2", RTLD_LAZY);
        function = driver ? dlsym(driver, name) : nullptr;
    }
    return reinterpret_cast<Function>(function);
}

// What the draws read of the client-side arrays.
struct Array {
    bool enabled = false;
    // True when no array buffer was bound as the pointer was set, so pointer is an address in the
    // process's memory and no offset into a buffer.
    bool client = false;
    GLint size = 0;
    GLenum type = 0;
    GLsizei stride = 0;
    // Only the address is kept. The bytes are read at the draw, as GL itself does, so they must
    // still be there then.
    const void* pointer = nullptr;
};
// Indexed by attribute location. The wrappers check the range first; a call for a higher location
// is still logged and passed on, but not tracked.
Array gArrays[64];
// The last name given to glBindBuffer for this target; 0 means that attribute pointers set now
// refer to client memory.
GLuint gArrayBuffer = 0;
// When this is 0, glDrawElements gets its indices from client memory, and the wrapper can read
// them.
GLuint gElementBuffer = 0;
// Starts at 4, as GL does, and follows glPixelStorei. It must stay above zero because pixelBytes()
// divides by it.
int gUnpackAlignment = 4;

// vertices counts from vertex 0, whatever the draw's first vertex is: glDrawArrays with first 4
// and count 6 passes 10.
void addArrays(Line& line, size_t vertices) {
    for (size_t location = 0; location < std::size(gArrays); ++location) {
        const Array& array = gArrays[location];
        // An array in a buffer was logged when the buffer was filled. Zero vertices must stop
        // here, since vertices - 1 below would wrap to a huge number.
        if (!array.enabled || !array.client || vertices == 0) {
            continue;
        }
        const size_t element = static_cast<size_t>(array.size) * bytesOfGLType(array.type);
        // GL takes a stride of 0 to mean elements packed without gaps.
        const size_t stride = array.stride != 0 ? static_cast<size_t>(array.stride) : element;
        line.add(static_cast<uint64_t>(location));
        // The last vertex counts for its element alone, because memory after it may not belong to
        // the array. Three floats at stride 20 over 4 vertices give 3 * 20 + 12 = 72 bytes, where
        // 4 * 20 would read 8 too many.
        line.data(array.pointer, (vertices - 1) * stride + element);
    }
}

size_t pixelBytes(GLsizei width, GLsizei height, GLenum format, GLenum type) {
    // The packed 16-bit types take 2 bytes whatever the format; with GL_UNSIGNED_BYTE the format
    // decides.
    size_t perPixel = 2;
    if (type == GL_UNSIGNED_BYTE) {
        perPixel = format == GL_RGBA              ? 4
                   : format == GL_RGB             ? 3
                   : format == GL_LUMINANCE_ALPHA ? 2
                                                  : 1;
    }
    // Comes before the casts to size_t, which would turn a negative size into a huge one.
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const size_t row = static_cast<size_t>(width) * perPixel;
    const size_t align = static_cast<size_t>(gUnpackAlignment);
    // Each row but the last is padded to the alignment. An RGB image 3 wide and 2 high with
    // alignment 4 has rows of 9 bytes padded to 12, so 12 + 9 = 21 bytes.
    return (row + align - 1) / align * align * static_cast<size_t>(height - 1) + row;
}

/// Runs its function when it goes: after the call, before the line is written.
template <typename Function>
class Finally {
public:
    explicit Finally(Function function) : mFunction(function) {}
    // In a wrapper the object is declared after the Line, so it is destroyed first and can still
    // add to the text.
    ~Finally() { mFunction(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    // The wrappers' lambdas capture their parameters and the Line by reference, so this object
    // must not outlive the wrapper's body.
    Function mFunction;
};

// Result is named by the caller and the other types are deduced. The branch on void is needed
// because a void result can't be stored in a variable.
template <typename Result, typename Function, typename... Arguments>
Result pass(Line& line, Function next, Arguments... arguments) {
    if constexpr (std::is_void_v<Result>) {
        next(arguments...);
    } else {
        const Result value = next(arguments...);
        // Written before the wrapper's AFTER part runs, so a line holds the arguments, then
        // BEFORE, then the result, then AFTER.
        line.result(value);
        return value;
    }
}

} // namespace

// Parameter lists named a1, a2, ... from lists of types.
#define GLC_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, N, ...) N
// The arguments push the numbered names along, and GLC_PICK takes the eleventh. With two types
// ahead of prefix10 to prefix0, the eleventh is prefix2; with none it is prefix0. __VA_OPT__
// leaves out the comma that an empty list would otherwise leave behind.
#define GLC_COUNTED(prefix, ...)                                                                \
    GLC_PICK(__VA_ARGS__ __VA_OPT__(, ) prefix##10, prefix##9, prefix##8, prefix##7, prefix##6, \
             prefix##5, prefix##4, prefix##3, prefix##2, prefix##1, prefix##0)
// Turns (GLenum, GLuint) into "GLenum a1, GLuint a2". It is written without parentheses before a
// list, whose own parentheses complete the macro call.
#define GLC_PARAMS(...) GLC_COUNTED(GLC_P, __VA_ARGS__)(__VA_ARGS__)
// Gives just the names, "a1, a2", to pass on. The types are used for their count alone.
#define GLC_ARGS(...) GLC_COUNTED(GLC_A, __VA_ARGS__)()
// Puts a comma before the arguments only if there are some, so that glFlush() becomes a call with
// nothing after next.
#define GLC_COMMA(...) __VA_OPT__(, ) __VA_ARGS__
// Each macro extends the one before it by a parameter. Nine is the longest list; a function with
// ten would select a GLC_P10 that has to be added, together with its GLC_A10.
#define GLC_P0()
// The name follows the type directly, so a type has to be one that can be written in front of its
// name, as const void* can.
#define GLC_P1(t1) t1 a1
#define GLC_P2(t1, t2) GLC_P1(t1), t2 a2
#define GLC_P3(t1, t2, t3) GLC_P2(t1, t2), t3 a3
#define GLC_P4(t1, t2, t3, t4) GLC_P3(t1, t2, t3), t4 a4
#define GLC_P5(t1, t2, t3, t4, t5) GLC_P4(t1, t2, t3, t4), t5 a5
#define GLC_P6(t1, t2, t3, t4, t5, t6) GLC_P5(t1, t2, t3, t4, t5), t6 a6
#define GLC_P7(t1, t2, t3, t4, t5, t6, t7) GLC_P6(t1, t2, t3, t4, t5, t6), t7 a7
#define GLC_P8(t1, t2, t3, t4, t5, t6, t7, t8) GLC_P7(t1, t2, t3, t4, t5, t6, t7), t8 a8
#define GLC_P9(t1, t2, t3, t4, t5, t6, t7, t8, t9) GLC_P8(t1, t2, t3, t4, t5, t6, t7, t8), t9 a9
#define GLC_A0()
#define GLC_A1() a1
#define GLC_A2() GLC_A1(), a2
#define GLC_A3() GLC_A2(), a3
#define GLC_A4() GLC_A3(), a4
#define GLC_A5() GLC_A4(), a5
#define GLC_A6() GLC_A5(), a6
#define GLC_A7() GLC_A6(), a7
#define GLC_A8() GLC_A7(), a8
#define GLC_A9() GLC_A8(), a9

/// A function whose arguments say all: they are written as they are, pointers as null or not.
/// `BEFORE` adds to the line or tracks state; `AFTER` adds what the call gave back.
#define GLC_FUNCTION(Result, name, parameters, BEFORE, AFTER)                              \
    extern "C" __attribute__((visibility("default"))) Result name(GLC_PARAMS parameters) { \
        static const auto next = real<Result(*) parameters>(#name);                        \
        Line line(#name);                                                                  \
        line.addAll(GLC_ARGS parameters);                                                  \
        BEFORE;                                                                            \
        const Finally after([&] { AFTER; });                                               \
        return pass<Result>(line, next GLC_COMMA(GLC_ARGS parameters));                    \
    }

// With both extra parts empty, the line holds the arguments and the result, if there is one.
#define GLC_PLAIN(Result, name, parameters) GLC_FUNCTION(Result, name, parameters, , )
// Hashes before the call, while the bytes are those the driver is about to read. The size
// expression can use a1, a2 and so on.
#define GLC_DATA(Result, name, parameters, pointer, bytes) \
    GLC_FUNCTION(Result, name, parameters, line.data(pointer, bytes), )
// Hashes after the call, since the driver has filled the memory only then. count is in elements of
// the pointer's type, so that type can't be void.
#define GLC_GIVES(Result, name, parameters, pointer, count) \
    GLC_FUNCTION(Result, name, parameters, , line.data(pointer, sizeof(*pointer) * (count)))

// Each entry defines an exported function with the driver's name and parameters, and a1, a2 and so
// on are its arguments in order. An entry made with GLC_PLAIN for a call that fills memory, such
// as glGetUniformfv, records that a pointer was given but not what came back through it.
GLC_PLAIN(void, glActiveTexture, (GLenum))
GLC_PLAIN(void, glAttachShader, (GLuint, GLuint))
GLC_FUNCTION(void, glBindBuffer, (GLenum, GLuint),
             (a1 == GL_ARRAY_BUFFER ? gArrayBuffer : gElementBuffer) = a2, )
GLC_PLAIN(void, glBindFramebuffer, (GLenum, GLuint))
GLC_PLAIN(void, glBindRenderbuffer, (GLenum, GLuint))
GLC_PLAIN(void, glBindTexture, (GLenum, GLuint))
GLC_PLAIN(void, glBlendFunc, (GLenum, GLenum))
GLC_DATA(void, glBufferData, (GLenum, GLsizeiptr, const void*, GLenum), a3, static_cast<size_t>(a2))
GLC_DATA(void, glBufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*), a4,
         static_cast<size_t>(a3))
GLC_PLAIN(GLenum, glCheckFramebufferStatus, (GLenum))
GLC_PLAIN(void, glClear, (GLbitfield))
GLC_PLAIN(void, glClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))
GLC_PLAIN(void, glClearDepthf, (GLfloat))
GLC_PLAIN(void, glClearStencil, (GLint))
GLC_PLAIN(void, glColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))
GLC_PLAIN(void, glCompileShader, (GLuint))
GLC_DATA(void, glCompressedTexImage2D,
         (GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*), a8,
         static_cast<size_t>(a7))
GLC_DATA(void, glCompressedTexSubImage2D,
         (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei, const void*), a9,
         static_cast<size_t>(a8))
GLC_PLAIN(void, glCopyTexImage2D, (GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint))
GLC_PLAIN(void, glCopyTexSubImage2D, (GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei))
GLC_PLAIN(GLuint, glCreateProgram, ())
GLC_PLAIN(GLuint, glCreateShader, (GLenum))
GLC_PLAIN(void, glCullFace, (GLenum))
GLC_DATA(void, glDeleteBuffers, (GLsizei, const GLuint*), a2, sizeof(GLuint) * std::max(a1, 0))
GLC_DATA(void, glDeleteFramebuffers, (GLsizei, const GLuint*), a2, sizeof(GLuint) * std::max(a1, 0))
GLC_PLAIN(void, glDeleteProgram, (GLuint))
GLC_DATA(void, glDeleteRenderbuffers, (GLsizei, const GLuint*), a2,
         sizeof(GLuint) * std::max(a1, 0))
GLC_PLAIN(void, glDeleteShader, (GLuint))
GLC_DATA(void, glDeleteTextures, (GLsizei, const GLuint*), a2, sizeof(GLuint) * std::max(a1, 0))
GLC_PLAIN(void, glDepthFunc, (GLenum))
GLC_PLAIN(void, glDepthMask, (GLboolean))
GLC_PLAIN(void, glDepthRangef, (GLfloat, GLfloat))
GLC_PLAIN(void, glDetachShader, (GLuint, GLuint))
GLC_PLAIN(void, glDisable, (GLenum))
GLC_FUNCTION(void, glDisableVertexAttribArray, (GLuint),
             if (a1 < std::size(gArrays)) gArrays[a1].enabled = false, )
GLC_FUNCTION(void, glDrawArrays, (GLenum, GLint, GLsizei),
             addArrays(line, static_cast<size_t>(std::max(a2 + a3, 0))), )
GLC_FUNCTION(
    void, glDrawElements, (GLenum, GLsizei, GLenum, const void*), {
        if (gElementBuffer == 0 && a4 && a2 > 0) {
            // Reached only when the indices are in client memory. With an element buffer bound, a4
            // is an offset and must not be read as an address.
            const size_t size = bytesOfGLType(a3);
            line.data(a4, size * static_cast<size_t>(a2));
            // This block is a macro argument, so a comma outside parentheses would split it; each
            // variable therefore needs a declaration of its own.
            size_t highest = 0;
            for (GLsizei i = 0; i < a2; ++i) {
                uint32_t index = 0;
                // Copies 1, 2 or more bytes into the low end of a zeroed integer, as a
                // little-endian machine stores them: the bytes 2C 01 give 300. Copying also works
                // for indices at an odd address.
                std::memcpy(&index, static_cast<const uint8_t*>(a4) + size * i, size);
                highest = std::max<size_t>(highest, index);
            }
            // Indices start at 0, so a draw of 0, 2 and 5 can read 6 vertices.
            addArrays(line, highest + 1);
        }
    }, )
GLC_PLAIN(void, glEnable, (GLenum))
GLC_FUNCTION(void, glEnableVertexAttribArray, (GLuint),
             if (a1 < std::size(gArrays)) gArrays[a1].enabled = true, )
GLC_PLAIN(void, glFinish, ())
GLC_PLAIN(void, glFlush, ())
GLC_PLAIN(void, glFramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint))
GLC_PLAIN(void, glFramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))
GLC_PLAIN(void, glFrontFace, (GLenum))
GLC_GIVES(void, glGenBuffers, (GLsizei, GLuint*), a2, std::max(a1, 0))
GLC_GIVES(void, glGenFramebuffers, (GLsizei, GLuint*), a2, std::max(a1, 0))
GLC_GIVES(void, glGenRenderbuffers, (GLsizei, GLuint*), a2, std::max(a1, 0))
GLC_GIVES(void, glGenTextures, (GLsizei, GLuint*), a2, std::max(a1, 0))
GLC_PLAIN(void, glGetActiveAttrib, (GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*))
GLC_PLAIN(void, glGetActiveUniform, (GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*))
GLC_PLAIN(void, glGetAttachedShaders, (GLuint, GLsizei, GLsizei*, GLuint*))
GLC_FUNCTION(GLint, glGetAttribLocation, (GLuint, const GLchar*), line.text(a2), )
GLC_PLAIN(void, glGetBufferParameteriv, (GLenum, GLenum, GLint*))
GLC_PLAIN(GLenum, glGetError, ())
GLC_GIVES(void, glGetFloatv, (GLenum, GLfloat*), a2, 1)
GLC_PLAIN(void, glGetFramebufferAttachmentParameteriv, (GLenum, GLenum, GLenum, GLint*))
GLC_GIVES(void, glGetIntegerv, (GLenum, GLint*), a2, 1)
GLC_PLAIN(void, glGetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))
GLC_GIVES(void, glGetProgramiv, (GLuint, GLenum, GLint*), a3, 1)
GLC_PLAIN(void, glGetRenderbufferParameteriv, (GLenum, GLenum, GLint*))
GLC_PLAIN(void, glGetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))
GLC_PLAIN(void, glGetShaderSource, (GLuint, GLsizei, GLsizei*, GLchar*))
GLC_GIVES(void, glGetShaderiv, (GLuint, GLenum, GLint*), a3, 1)
GLC_PLAIN(const GLubyte*, glGetString, (GLenum))
GLC_FUNCTION(GLint, glGetUniformLocation, (GLuint, const GLchar*), line.text(a2), )
GLC_PLAIN(void, glGetUniformfv, (GLuint, GLint, GLfloat*))
GLC_PLAIN(void, glGetUniformiv, (GLuint, GLint, GLint*))
GLC_PLAIN(void, glGetVertexAttribPointerv, (GLuint, GLenum, void**))
GLC_PLAIN(void, glGetVertexAttribfv, (GLuint, GLenum, GLfloat*))
GLC_PLAIN(void, glGetVertexAttribiv, (GLuint, GLenum, GLint*))
GLC_PLAIN(GLboolean, glIsBuffer, (GLuint))
GLC_PLAIN(GLboolean, glIsFramebuffer, (GLuint))
GLC_PLAIN(GLboolean, glIsProgram, (GLuint))
GLC_PLAIN(GLboolean, glIsRenderbuffer, (GLuint))
GLC_PLAIN(GLboolean, glIsShader, (GLuint))
GLC_PLAIN(GLboolean, glIsTexture, (GLuint))
GLC_PLAIN(void, glLineWidth, (GLfloat))
GLC_PLAIN(void, glLinkProgram, (GLuint))
GLC_FUNCTION(void, glPixelStorei, (GLenum, GLint),
             if (a1 == GL_UNPACK_ALIGNMENT && a2 > 0) gUnpackAlignment = a2, )
GLC_PLAIN(void, glPolygonOffset, (GLfloat, GLfloat))
GLC_FUNCTION(void, glReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*), ,
             line.data(a7, a3 > 0 && a4 > 0 ? pixelBytes(a3, a4, a5, a6) : 0))
GLC_PLAIN(void, glRenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei))
GLC_PLAIN(void, glSampleCoverage, (GLfloat, GLboolean))
GLC_PLAIN(void, glScissor, (GLint, GLint, GLsizei, GLsizei))
GLC_FUNCTION(
    void, glShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*), {
        for (GLsizei i = 0; a3 && i < a2; ++i) {
            // GL takes a missing length array or a negative length to mean that the string ends at
            // its zero byte.
            const size_t length =
                a4 && a4[i] >= 0 ? static_cast<size_t>(a4[i]) : std::strlen(a3[i]);
            // Each string has its own hash, so the same source cut into different pieces gives a
            // different line.
            line.data(a3[i], length);
        }
    }, )
GLC_PLAIN(void, glStencilFunc, (GLenum, GLint, GLuint))
GLC_PLAIN(void, glStencilMask, (GLuint))
GLC_PLAIN(void, glStencilOp, (GLenum, GLenum, GLenum))
GLC_DATA(void, glTexImage2D,
         (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*), a9,
         pixelBytes(a4, a5, a7, a8))
GLC_PLAIN(void, glTexParameterf, (GLenum, GLenum, GLfloat))
GLC_DATA(void, glTexParameterfv, (GLenum, GLenum, const GLfloat*), a3, sizeof(GLfloat))
GLC_PLAIN(void, glTexParameteri, (GLenum, GLenum, GLint))
GLC_DATA(void, glTexSubImage2D,
         (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*), a9,
         pixelBytes(a5, a6, a7, a8))
GLC_PLAIN(void, glUniform1f, (GLint, GLfloat))
GLC_DATA(void, glUniform1fv, (GLint, GLsizei, const GLfloat*), a3, 4 * std::max(a2, 0))
GLC_PLAIN(void, glUniform1i, (GLint, GLint))
GLC_DATA(void, glUniform1iv, (GLint, GLsizei, const GLint*), a3, 4 * std::max(a2, 0))
GLC_PLAIN(void, glUniform2f, (GLint, GLfloat, GLfloat))
GLC_DATA(void, glUniform2fv, (GLint, GLsizei, const GLfloat*), a3, 8 * std::max(a2, 0))
GLC_PLAIN(void, glUniform2i, (GLint, GLint, GLint))
GLC_DATA(void, glUniform2iv, (GLint, GLsizei, const GLint*), a3, 8 * std::max(a2, 0))
GLC_PLAIN(void, glUniform3f, (GLint, GLfloat, GLfloat, GLfloat))
GLC_DATA(void, glUniform3fv, (GLint, GLsizei, const GLfloat*), a3, 12 * std::max(a2, 0))
GLC_PLAIN(void, glUniform3i, (GLint, GLint, GLint, GLint))
GLC_DATA(void, glUniform3iv, (GLint, GLsizei, const GLint*), a3, 12 * std::max(a2, 0))
GLC_PLAIN(void, glUniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat))
GLC_DATA(void, glUniform4fv, (GLint, GLsizei, const GLfloat*), a3, 16 * std::max(a2, 0))
GLC_PLAIN(void, glUniform4i, (GLint, GLint, GLint, GLint, GLint))
GLC_DATA(void, glUniform4iv, (GLint, GLsizei, const GLint*), a3, 16 * std::max(a2, 0))
GLC_DATA(void, glUniformMatrix2fv, (GLint, GLsizei, GLboolean, const GLfloat*), a4,
         16 * std::max(a2, 0))
GLC_DATA(void, glUniformMatrix3fv, (GLint, GLsizei, GLboolean, const GLfloat*), a4,
         36 * std::max(a2, 0))
GLC_DATA(void, glUniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*), a4,
         64 * std::max(a2, 0))
GLC_PLAIN(void, glUseProgram, (GLuint))
GLC_PLAIN(void, glValidateProgram, (GLuint))
GLC_PLAIN(void, glVertexAttrib1f, (GLuint, GLfloat))
GLC_DATA(void, glVertexAttrib1fv, (GLuint, const GLfloat*), a2, 4)
GLC_PLAIN(void, glVertexAttrib2f, (GLuint, GLfloat, GLfloat))
GLC_DATA(void, glVertexAttrib2fv, (GLuint, const GLfloat*), a2, 8)
GLC_PLAIN(void, glVertexAttrib3f, (GLuint, GLfloat, GLfloat, GLfloat))
GLC_DATA(void, glVertexAttrib3fv, (GLuint, const GLfloat*), a2, 12)
GLC_PLAIN(void, glVertexAttrib4f, (GLuint, GLfloat, GLfloat, GLfloat, GLfloat))
GLC_DATA(void, glVertexAttrib4fv, (GLuint, const GLfloat*), a2, 16)
GLC_FUNCTION(
    void, glVertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*),
    if (gArrayBuffer != 0) line.add(reinterpret_cast<uintptr_t>(a6));
    if (a1 < std::size(gArrays)) {
        // GL ties the attribute to the buffer bound at this moment, so the choice is stored now; a
        // later glBindBuffer doesn't change it.
        gArrays[a1].client = gArrayBuffer == 0;
        gArrays[a1].size = a2;
        gArrays[a1].type = a3;
        // Kept as given, with 0 still meaning packed; addArrays() works out the real distance.
        gArrays[a1].stride = a5;
        gArrays[a1].pointer = a6;
    }, )
GLC_PLAIN(void, glViewport, (GLint, GLint, GLsizei, GLsizei))
