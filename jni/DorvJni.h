#pragma once

#include <android/log.h>
#include <jni.h>

/// The host bridge's own log lines, which bypass the logger's masks.
#define DORV_JNI_LOG(priority, tag, ...) __android_log_print(priority, tag, __VA_ARGS__)

/// Defines the native method `name` of the host's class `Class`.
#define DORV_NATIVE(Result, Class, name) \
    extern "C" VEXO_EXPORT Result JNICALL Java_com_zorvik_vexo_dorvglobe_##Class##_##name

constexpr const char* kNativesTag = "Dorv-JNI";
constexpr const char* kProvidersTag = "DP-JNI";

/// The JNI environment of the native call in progress. Every native stores its own before doing
/// anything else, and every call into Java reads it anew.
class EnvVariable {
public:
    static EnvVariable* Instance();
    /// Nothing calls it: the object lives as long as the process.
    static void Release();

    EnvVariable(const EnvVariable&) = delete;
    EnvVariable& operator=(const EnvVariable&) = delete;

    JNIEnv* Get() const { return mEnv; }
    void Set(JNIEnv* env) { mEnv = env; }

private:
    EnvVariable() = default;

    static EnvVariable* mspInstance;

    JNIEnv* mEnv = nullptr;
};

/// The environment for a call into Java: null when there is none, or when an exception is already
/// pending, since no further call may then be made until control returns to Java.
JNIEnv* JavaCallEnv();

/// Keeps a JNI local frame open for its lifetime, so that the references a call into Java makes
/// are all freed when it is done.
class JniLocalFrame {
public:
    JniLocalFrame(JNIEnv* env, jint capacity)
        : mEnv(env), mPushed(env != nullptr && env->PushLocalFrame(capacity) == JNI_OK) {}
    ~JniLocalFrame() {
        if (mPushed) {
            mEnv->PopLocalFrame(nullptr);
        }
    }
    JniLocalFrame(const JniLocalFrame&) = delete;
    JniLocalFrame& operator=(const JniLocalFrame&) = delete;

    /// False when the frame could not be made; an OutOfMemoryError is then pending.
    bool ok() const { return mPushed; }

private:
    JNIEnv* mEnv;
    bool mPushed;
};

/// The method of the object's class, or null, with the lookup's error cleared, when the class has
/// none by that name and signature.
jmethodID FindMethod(JNIEnv* env, jobject object, const char* name, const char* signature);
/// The same, with `missing` logged as an error, its one argument the object's address, when there
/// is no such method. A null `missing` logs nothing.
jmethodID FindMethodOrLog(JNIEnv* env, jobject object, const char* name, const char* signature,
                          const char* missing);
jfieldID FindField(JNIEnv* env, jobject object, const char* name, const char* signature);

/// The line logged for a method that the host's class lacks, from its Java signature.
#define MISSING_METHOD(signature) "The method <" signature "> of object %p not found"

/// Whether the last call into Java threw; if so, the exception is described and cleared.
bool TakeException(JNIEnv* env);
/// The same, with a line naming the host's method that threw, which has then failed.
bool TakeHostException(JNIEnv* env, const char* method);

/// Calls into Java: `call(env, method)` runs inside a local frame of `capacity` references, with
/// the object's method of that name and signature, and its result is given back. Gives `fallback`
/// when no call can be made now (see `JavaCallEnv`), the frame cannot be made, or the class has no
/// such method; for that last `missing` is logged as `FindMethodOrLog` does. A method that throws
/// gives `fallback` too, its exception described and cleared.
template <typename Result, typename Call>
Result CallJava(jobject object, const char* name, const char* signature, jint capacity,
                Result fallback, const char* missing, Call call) {
    JNIEnv* env = JavaCallEnv();
    const JniLocalFrame frame(env, capacity);
    if (!frame.ok()) {
        return fallback;
    }
    const jmethodID method = FindMethodOrLog(env, object, name, signature, missing);
    if (method == nullptr) {
        return fallback;
    }
    const Result result = call(env, method);
    return TakeHostException(env, name) ? fallback : result;
}

/// Calls an int method whose one argument is a Java string made from `text`; `fallback` when the
/// string cannot be made.
jint CallIntWithText(JNIEnv* env, jobject object, jmethodID method, const char* text,
                     jint fallback);

/// Copies the string's UTF-8 text into `buffer`, at most `size` - 1 bytes and a terminator; the
/// buffer is left as it is for a null string.
void CopyText(JNIEnv* env, jstring text, char* buffer, size_t size);
