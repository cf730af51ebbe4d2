/*
 * Keeps the JNI environment of the native call in progress, and wraps the steps of a call into
 * Java: member lookup, exception handling and text conversion. A native stores its environment
 * first; callbacks then fetch it through `JavaCallEnv`, look up a method, call it and take the
 * exception. There is one slot for the environment, and a JNIEnv is valid on its own thread only,
 * so a call into Java must run on the thread whose native stored it last.
 */
#include "DorvJni.h"

#include <cstring>

#include "DorvApp.h"
#include "vexo_Logger.h"

EnvVariable* EnvVariable::mspInstance = nullptr;

EnvVariable* EnvVariable::Instance() {
    if (mspInstance == nullptr) {
        mspInstance = new EnvVariable();
    }
    return mspInstance;
}

// After this, the next `Instance()` makes a new object, whose environment is null until `Set` is
// called.
void EnvVariable::Release() {
    delete mspInstance;
    mspInstance = nullptr;
}

JNIEnv* JavaCallEnv() {
    JNIEnv* env = EnvVariable::Instance()->Get();
    return env != nullptr && !env->ExceptionCheck() ? env : nullptr;
}

namespace {

/// A member of the object's class, found by `lookup`. A failed lookup leaves a NoSuchMethodError
/// or NoSuchFieldError pending; the caller goes on with its default, so it is cleared.
template <typename Id, typename Lookup>
Id FindMember(JNIEnv* env, jobject object, Lookup lookup) {
    if (env == nullptr || object == nullptr || env->ExceptionCheck()) {
        return nullptr;
    }
    jclass type = env->GetObjectClass(object);
    if (type == nullptr) {
        return nullptr;
    }
    Id id = lookup(type);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        id = nullptr;
    }
    env->DeleteLocalRef(type);
    return id;
}

} // namespace

jmethodID FindMethod(JNIEnv* env, jobject object, const char* name, const char* signature) {
    return FindMember<jmethodID>(
        env, object, [&](jclass type) { return env->GetMethodID(type, name, signature); });
}

jfieldID FindField(JNIEnv* env, jobject object, const char* name, const char* signature) {
    return FindMember<jfieldID>(
        env, object, [&](jclass type) { return env->GetFieldID(type, name, signature); });
}

jmethodID FindMethodOrLog(JNIEnv* env, jobject object, const char* name, const char* signature,
                          const char* missing) {
    const jmethodID method = FindMethod(env, object, name, signature);
    // A lookup that a pending exception kept from running has found nothing missing.
    if (method == nullptr && missing != nullptr && env != nullptr && !env->ExceptionCheck()) {
        VEXO_LOG_ERROR(kAppLogTag, 0, missing, static_cast<void*>(object));
    }
    return method;
}

bool TakeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

bool TakeHostException(JNIEnv* env, const char* method) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    DORV_JNI_LOG(ANDROID_LOG_ERROR, kNativesTag, "%s():  ERROR: ExceptionOccurred()", method);
    return TakeException(env);
}

jint CallIntWithText(JNIEnv* env, jobject object, jmethodID method, const char* text,
                     jint fallback) {
    jstring argument = env->NewStringUTF(text);
    // The failed allocation leaves its exception pending; under `CallJava` it is cleared once the
    // lambda has returned.
    if (argument == nullptr) {
        return fallback;
    }
    // If the method throws, this value means nothing, so the caller must check for an exception
    // before using it.
    const jint result = env->CallIntMethod(object, method, argument);
    env->DeleteLocalRef(argument);
    return result;
}

void CopyText(JNIEnv* env, jstring text, char* buffer, size_t size) {
    const char* chars = text != nullptr ? env->GetStringUTFChars(text, nullptr) : nullptr;
    if (chars == nullptr) {
        return;
    }
    // `size` must be at least 1. With 256, at most 255 bytes are copied and index 255 gets the
    // terminator, which strncpy omits when the text fills the room.
    std::strncpy(buffer, chars, size - 1);
    buffer[size - 1] = '\0';
    env->ReleaseStringUTFChars(text, chars);
}
