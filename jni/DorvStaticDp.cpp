/*
 * Serves map images and their metadata to the application from a Java object. `nativeCreate`
 * builds a record of function pointers whose user pointer is a global reference to that object,
 * lists it and registers it with the application; the static methods then turn each call on the
 * record into a Java call. Images take two calls: one with a null buffer to learn the size, and
 * one with a buffer to have it filled. `nativeRelease` undoes the creation in reverse, taking the
 * record from the application before freeing it.
 */
#include "DorvStaticDp.h"

#include <cstring>

#include "DataProvider.h"
#include "DorvAppLogic.h"
#include "DorvJni.h"
#include "vexo_NativeAllocator.h"

#define NATIVE(Result, name) DORV_NATIVE(Result, DorvStaticDP, name)

namespace {

constexpr jint kFrameSize = 10;
constexpr jint kImageFrameSize = 20;
constexpr size_t kIdSize = 256;
/// The field index of a name that the host does not know.
constexpr vexo_int32 kNoField = -1;

// One buffer serves all providers, so an id must be copied before `GetID` is called again, even
// for another provider.
char DP_Name[kIdSize];
// Owns the records from `nativeCreate` to `nativeRelease`, in the order of their creation.
vexo_OldList<dorv_DataProvider*> m_dpList;

/// The line for a method that the host's class lacks, from its result type and its call.
#define MISSING_STATIC_DP(result, call) \
    MISSING_METHOD(result " com.zorvik.vexo.dorvglobe.DorvStaticDP::" call)

// Both ints are always passed, but JNI reads only as many as the signature names. A `()I` method
// thus ignores both, and an `(I)I` method ignores `second`.
jint CallInt(jobject object, const char* name, const char* signature, const char* missing,
             jint fallback, jint first, jint second = 0) {
    return CallJava(object, name, signature, kFrameSize, fallback, missing,
                    [&](JNIEnv* env, jmethodID method) {
                        return env->CallIntMethod(object, method, first, second);
                    });
}

/// Width x height x bits / 8, or -1 when the format has none or the size does not fit.
int64_t ImageBytes(vexo_int32 width, vexo_int32 height, vexo_int32 format) {
    const int64_t bits = DorvStaticDp::BitsPerPixel(format);
    if (bits == 0 || width <= 0 || height <= 0) {
        return -1;
    }
    // Widened to 64 bits before multiplying. A 256 x 256 image at 16 bits gives 131072 bytes;
    // 30000 x 30000 at 32 bits gives 3600000000, which is above INT32_MAX and so yields -1, as a
    // Java array length is a 32-bit int.
    const int64_t size = static_cast<int64_t>(width) * height * bits / 8;
    return size <= INT32_MAX ? size : -1;
}

/// Lends the pixels to a Java array for `call` of the host's `method`, and takes them back.
/// Whether the host said yes; not when it threw, whose exception is described and cleared.
template <typename Call>
bool ThroughArray(JNIEnv* env, vexo_uint8* pixels, int64_t size, const char* method, Call call) {
    jbyteArray array = env->NewByteArray(static_cast<jsize>(size));
    if (array == nullptr) {
        return false;
    }
    const auto bytes = static_cast<jsize>(size);
    // The current pixels go in first, so bytes the host leaves alone come back unchanged.
    env->SetByteArrayRegion(array, 0, bytes, reinterpret_cast<const jbyte*>(pixels));
    const bool answered = call(array) != JNI_FALSE;
    // This must come before the copy back: with an exception pending, `GetByteArrayRegion` may not
    // be called and `answered` means nothing. When the host threw, the caller's pixels stay as
    // they were.
    if (TakeHostException(env, method)) {
        env->DeleteLocalRef(array);
        return false;
    }
    // Copied back even when the host answered no; only the return value tells the two apart.
    env->GetByteArrayRegion(array, 0, bytes, reinterpret_cast<jbyte*>(pixels));
    env->DeleteLocalRef(array);
    return answered;
}

} // namespace

// `ImageBytes` relies on the 0 for unknown formats to refuse them.
vexo_int32 DorvStaticDp::BitsPerPixel(vexo_int32 format) {
    switch (format) {
        case e565:
        case e4444:
        case e5551: return 16;
        case e8888: return 32;
        case e888: return 24;
        case eYCrCb: return 8;
        default: return 0;
    }
}

dorv_Result DorvStaticDp::Init(void*) {
    return dorv_OK;
}

void DorvStaticDp::Release(void*) {}

const char* DorvStaticDp::GetID(void* user) {
    // Cleared first, so that a failed call or a null string gives an empty id and not the one left
    // by an earlier call. The fallback is this same buffer.
    std::memset(DP_Name, 0, sizeof DP_Name);
    auto* object = static_cast<jobject>(user);
    return CallJava(object, "GetID", "()Ljava/lang/String;", kFrameSize,
                    static_cast<const char*>(DP_Name), MISSING_STATIC_DP("String", "GetID()"),
                    [&](JNIEnv* env, jmethodID method) {
                        auto text = static_cast<jstring>(env->CallObjectMethod(object, method));
                        // A string may not be read while an exception is pending; `CallJava`
                        // clears it afterwards.
                        if (!env->ExceptionCheck()) {
                            CopyText(env, text, DP_Name, sizeof DP_Name);
                        }
                        return static_cast<const char*>(DP_Name);
                    });
}

// A null name, a missing method and a host that throws all give `kNoField`, the same answer as for
// an unknown name.
vexo_int32 DorvStaticDp::GetFieldIndex(const char* name, void* user) {
    if (name == nullptr) {
        return kNoField;
    }
    auto* object = static_cast<jobject>(user);
    return CallJava(object, "GetFieldIndex", "(Ljava/lang/String;)I", kFrameSize, kNoField,
                    MISSING_STATIC_DP("int", "GetFieldIndex(String)"),
                    [&](JNIEnv* env, jmethodID method) {
                        return CallIntWithText(env, object, method, name, kNoField);
                    });
}

vexo_int32 DorvStaticDp::GetCount(void* user) {
    // The last two arguments are the fallback count and an int that the method does not take. A
    // host that fails thus appears to have no items.
    return CallInt(static_cast<jobject>(user), "GetCount", "()I",
                   MISSING_STATIC_DP("int", "GetCount()"), 0, 0);
}

vexo_int32 DorvStaticDp::CancelRequest(vexo_uint32 requestId, vexo_bool, vexo_bool, void* user) {
    auto* object = static_cast<jobject>(user);
    return CallJava(object, "CancelRequest", "(I)Z", kFrameSize, 0,
                    MISSING_STATIC_DP("boolean", "CancelRequest(int)"),
                    [&](JNIEnv* env, jmethodID method) {
                        const jboolean cancelled =
                            env->CallBooleanMethod(object, method, static_cast<jint>(requestId));
                        // The exception is taken here, so `CallJava` finds none and logs no line
                        // naming the method. The result is 1 only when the host returned true
                        // without throwing.
                        return !TakeException(env) && cancelled ? 1 : 0;
                    });
}

vexo_uint32 DorvStaticDp::GetImageDataAsync(vexo_int32 dataIndex, vexo_int32 fieldIndex,
                                            vexo_int32* width, vexo_int32* height,
                                            dorv_ImageFormat format, vexo_uint8* buffer,
                                            dorv_ImageReadyFunction ready, void* receiver,
                                            void* user) {
    JNIEnv* env = JavaCallEnv();
    const JniLocalFrame frame(env, kImageFrameSize);
    if (!frame.ok() || width == nullptr || height == nullptr) {
        return 0;
    }
    auto* object = static_cast<jobject>(user);
    // A null buffer asks for the size only. The caller then allocates, and calls again with
    // `width` and `height` holding the size to fill.
    if (buffer == nullptr) {
        // An index at or past the count leaves both dimensions untouched. Otherwise each
        // dimension's current value is its own fallback, so a failed call leaves it unchanged too.
        if (dataIndex >= GetCount(user) || env->ExceptionCheck()) {
            return 0;
        }
        *width = CallInt(object, "GetContentImageWidth", "(II)I",
                         MISSING_STATIC_DP("int", "GetContentImageWidth(int, int)"), *width,
                         dataIndex, fieldIndex);
        *height = CallInt(object, "GetContentImageHeight", "(II)I",
                          MISSING_STATIC_DP("int", "GetContentImageHeight(int, int)"), *height,
                          dataIndex, fieldIndex);
        return 0;
    }
    const int64_t size = ImageBytes(*width, *height, format);
    if (size <= 0) {
        return 0;
    }
    // Looked up before the array is made, so that a missing method costs no copy of the pixels.
    const jmethodID method =
        FindMethodOrLog(env, object, "GetImage", "(IIIII[B)Z",
                        MISSING_STATIC_DP("boolean", "GetImage(int, int, int, int, int, byte[])"));
    if (method == nullptr) {
        return 0;
    }
    const bool answered = ThroughArray(env, buffer, size, "GetImage", [&](jbyteArray array) {
        return env->CallBooleanMethod(object, method, dataIndex, fieldIndex, *width, *height,
                                      static_cast<jint>(format), array);
    });
    // `ready` runs before this method returns, with request id 0, and only when the host said yes.
    // After a refusal or an exception it is not called, and the 0 returned does not show the
    // difference.
    if (answered && ready != nullptr) {
        ready(0, receiver, dataIndex, fieldIndex, *width, *height, format, buffer);
    }
    return 0;
}

// Works in the same two steps as `GetImageDataAsync`, but without a check against the count and
// without a ready callback. It returns `dorv_OK` on every path, so the result does not tell
// whether the buffer was filled.
dorv_Result DorvStaticDp::GetDefaultImageData(vexo_int32 imageIndex, vexo_int32, vexo_int32* width,
                                              vexo_int32* height, dorv_ImageFormat format,
                                              vexo_uint8* buffer, void* user) {
    JNIEnv* env = JavaCallEnv();
    const JniLocalFrame frame(env, kImageFrameSize);
    if (!frame.ok() || width == nullptr || height == nullptr) {
        return dorv_OK;
    }
    auto* object = static_cast<jobject>(user);
    if (buffer == nullptr) {
        *width = CallInt(object, "GetDefaultImageWidth", "(I)I",
                         MISSING_STATIC_DP("int", "GetDefaultImageWidth(int)"), *width, imageIndex);
        *height =
            CallInt(object, "GetDefaultImageHeight", "(I)I",
                    MISSING_STATIC_DP("int", "GetDefaultImageHeight(int)"), *height, imageIndex);
        return dorv_OK;
    }
    const int64_t size = ImageBytes(*width, *height, format);
    if (size <= 0) {
        return dorv_OK;
    }
    const jmethodID method = FindMethodOrLog(
        env, object, "GetDefaultImage", "(IIII[B)Z",
        MISSING_STATIC_DP("boolean", "GetDefaultImage(int, int, int, int, int, byte[])"));
    if (method != nullptr) {
        ThroughArray(env, buffer, size, "GetDefaultImage", [&](jbyteArray array) {
            return env->CallBooleanMethod(object, method, imageIndex, *width, *height,
                                          static_cast<jint>(format), array);
        });
    }
    return dorv_OK;
}

void DorvStaticDp::RefreshContent(void*) {}

NATIVE(void, nativeCreate)(JNIEnv* env, jobject self) {
    EnvVariable::Instance()->Set(env);
    // `self` is valid only during this native, but the record passes its user pointer to later
    // calls, so it needs a global reference.
    jobject object = env->NewGlobalRef(self);
    auto* record = new (vexo_NativeAllocator::Instance()) dorv_DataProvider();
    // Both are needed; if either could not be made, the other is given back and nothing is
    // registered.
    if (object == nullptr || record == nullptr) {
        AllocDelete(record, vexo_NativeAllocator::Instance());
        if (object != nullptr) {
            env->DeleteGlobalRef(object);
        }
        return;
    }
    record->Init = DorvStaticDp::Init;
    record->Release = DorvStaticDp::Release;
    record->GetID = DorvStaticDp::GetID;
    record->GetFieldIndex = DorvStaticDp::GetFieldIndex;
    record->GetImageDataAsync = DorvStaticDp::GetImageDataAsync;
    record->CancelRequest = DorvStaticDp::CancelRequest;
    record->GetDefaultImageData = DorvStaticDp::GetDefaultImageData;
    record->GetCount = DorvStaticDp::GetCount;
    record->RefreshContent = DorvStaticDp::RefreshContent;
    record->user = object;
    // `nativeRelease` finds the record through this list, so a record must be in it to be freed.
    m_dpList.push_back(record);
    App_LogicAddMapProvider(record);
}

NATIVE(void, nativeRelease)(JNIEnv* env, jobject self) {
    EnvVariable::Instance()->Set(env);
    // By identity: two objects may well answer the same id.
    for (auto it = m_dpList.begin(); it != m_dpList.end(); ++it) {
        dorv_DataProvider* record = *it;
        // The record holds a global reference and `self` is a local one, so their values differ
        // even for the same object; `==` would not match them.
        if (!env->IsSameObject(static_cast<jobject>(record->user), self)) {
            continue;
        }
        const AppLogic* app = AppLogic::mpInst;
        // Removed only if this record is the current map provider, so releasing one object does
        // not detach another's. It must happen before the reference and the record are freed
        // below.
        if (app != nullptr && app->GetMapProvider() == record) {
            App_LogicRemoveMapProvider();
        }
        env->DeleteGlobalRef(static_cast<jobject>(record->user));
        // Erasing invalidates `it`, so the loop must not go on; the record's pointer was copied
        // out beforehand and is still usable.
        m_dpList.erase(it);
        AllocDelete(record, vexo_NativeAllocator::Instance());
        return;
    }
}

// Gives the oldest record not yet released, or null when there is none. The list still owns it,
// and `nativeRelease` of its object makes the pointer invalid.
dorv_DataProvider* Get_StaticDP() {
    return m_dpList.empty() ? nullptr : m_dpList.front();
}
