/*
 * Connects the application's provider record to a Java object by turning each record call into a
 * JNI call on the global reference in the record's user pointer. nativeCreate builds and registers
 * the record, and FreeRecord undoes that from Release or nativeDestroy. An image request enters
 * through GetImageDataAsync and usually waits in mDPRequestMap under its id, where 0 stands for a
 * synchronous one. The host then takes the shared array, fills it, has it copied into the
 * request's buffer and sends the response, which removes the record and calls the requester. The
 * tables, the array and the flags are file-wide and take no lock here.
 */
#include "DataProvider.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "DorvAppLogic.h"
#include "DorvCallbacks.h"
#include "DorvJni.h"
#include "vexo_NativeAllocator.h"
#include "vexo_OS.h"
#include "vexo_OldHash.h"
#include "vexo_OldVector.h"

#define NATIVE(Result, name) DORV_NATIVE(Result, DorvDataProvider, name)

namespace {

constexpr jint kFrameSize = 10;
constexpr jint kRequestFrameSize = 20;
// Added to the length of each shared array. ImageBytes takes it off its upper limit, so that size
// plus slack still fits a jsize.
constexpr vexo_int32 kBufferSlack = 1000;
constexpr size_t kIdSize = 256;
/// The field index of a name that the host does not know.
constexpr vexo_int32 kNoField = -1;

/// One image request that waits for the host's answer.
struct DP_Request {
    // 0 is the id of a synchronous request. Asynchronous ids start at 1, because
    // RequestAsynchronously treats a smaller answer as a refusal.
    vexo_uint32 requestId = 0;
    vexo_int32 dataIndex = 0;
    vexo_int32 fieldIndex = 0;
    // Width and height start as the size that the requester asked for, which bounds the copy into
    // `destination`. The host's own size replaces them when the answer is taken.
    vexo_int32 width = 0;
    vexo_int32 height = 0;
    dorv_ImageFormat format = e565;
    // Borrowed from the requester and not freed here. Null means that there is nowhere to copy an
    // image to.
    vexo_uint8* destination = nullptr;
    dorv_ImageReadyFunction ready = nullptr;
    void* receiver = nullptr;
    // The same global reference as the record's user pointer, not a second one. FreeRecord
    // therefore drops the requests before it deletes the reference.
    jobject provider = nullptr;
    /// Answered while the bridge was still handing the request over.
    bool answered = false;
};

// Lists each live record, with or without an entry in dpMap. Release and nativeDestroy search this
// list.
vexo_OldVector<dorv_DataProvider*> dpVector;
// The keys are vexo_malloc copies that belong to the map. EraseFromMap frees a key together with
// its entry.
vexo_OldHash<const char*, dorv_DataProvider*> dpMap;
vexo_OldHash<vexo_uint32, DP_Request> mDPRequestMap;
bool mbIsAsyncHandling = false;
// A global reference to the one array that all requests share. It is replaced when a larger image
// needs it and dropped by nativeDestroy; the size below is its real length, or 0 without an array.
jobject globImageArray = nullptr;
jint globImageArraySize = 0;
// GetID returns this buffer itself, so each call overwrites the text that the previous one
// returned.
char DP_Name[kIdSize];
/// The request that ProceedAsyncRequest is handing over, if any.
const DP_Request* gProceeding = nullptr;

vexo_IAllocator& Allocator() {
    return vexo_NativeAllocator::Instance();
}

/// Width x height x bytes per pixel, or -1 when the format has none or the size does not fit.
int64_t ImageBytes(vexo_int32 width, vexo_int32 height, vexo_int32 format) {
    const int64_t bytes = DynamicBytesPerPixel(format);
    if (bytes == 0 || width < 0 || height < 0) {
        return -1;
    }
    // Two ints multiply within 64 bits; the bytes per pixel could take the product past them.
    const int64_t pixels = static_cast<int64_t>(width) * height;
    // Dividing the limit avoids overflow in the product. For e565 the limit is (2147483647 - 1000)
    // / 2 = 1073741323 pixels: 100 x 50 gives 5000 pixels and 10000 bytes, while 40000 x 40000 is
    // 1600000000 pixels and gives -1. An empty image gives 0, not -1.
    return pixels <= (INT32_MAX - kBufferSlack) / bytes ? pixels * bytes : -1;
}

void LogException(const char* call) {
    DORV_JNI_LOG(ANDROID_LOG_ERROR, kProvidersTag,
                 "GetImageDataAsync(%s):  ERROR: ExceptionOccurred()", call);
}

// Returns `fallback` both when the object lacks the method and when the call throws, so a caller
// cannot tell the two apart. `missing` is logged in the first case only.
jint CallInt(JNIEnv* env, jobject object, const char* name, const char* signature, jint fallback,
             jint argument, const char* missing = nullptr) {
    const jmethodID method = FindMethod(env, object, name, signature);
    if (method == nullptr) {
        if (missing != nullptr) {
            DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "%s", missing);
        }
        return fallback;
    }
    const jint result = env->CallIntMethod(object, method, argument);
    return TakeHostException(env, name) ? fallback : result;
}

/// Asks the host for the size of its answer and lets it forget the answer.
void TakeResponseSize(JNIEnv* env, jobject object, vexo_uint32 id, vexo_int32* width,
                      vexo_int32* height) {
    const jint request = static_cast<jint>(id);
    *width = CallInt(env, object, "GetResponseWidth", "(I)I", *width, request,
                     "Can't find method GetResponseWidth");
    *height = CallInt(env, object, "GetResponseHeight", "(I)I", *height, request,
                      "Can't find method GetResponseHeight");
    // Dropped only after both sizes have been read, since the host may forget them here. A host
    // without the size methods leaves the caller's width and height as they were.
    const jmethodID drop = FindMethod(env, object, "DropResponse", "(I)V");
    if (drop == nullptr) {
        DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "Can't find method DropResponse");
        return;
    }
    env->CallVoidMethod(object, drop, request);
    TakeHostException(env, "DropResponse");
}

/// The recorded request of that id, or null. Only the provider that was asked may answer: a
/// replaced one may number its requests as its successor does.
DP_Request* FindRequest(JNIEnv* env, vexo_uint32 id, jobject answering) {
    DP_Request* found = mDPRequestMap.lookup(id);
    // Without an answering object or an environment there is nothing to compare, so the id alone
    // decides.
    if (found == nullptr || answering == nullptr || env == nullptr) {
        return found;
    }
    // Two JNI references to one object can differ as pointers, so the stored global reference and
    // the caller's `self` need IsSameObject rather than ==.
    return env->IsSameObject(found->provider, answering) ? found : nullptr;
}

/// Completes a recorded request; the record is gone before the requester hears of it, so that a
/// request made from the completion starts afresh. A null `answering` is the bridge itself.
void SendResponse(JNIEnv* env, vexo_uint32 id, jobject answering = nullptr) {
    DP_Request* found = FindRequest(env, id, answering);
    if (found == nullptr) {
        return;
    }
    // The host answers from inside ProceedAsyncRequest. Only the size and the mark are stored, and
    // the record stays in the map, where Proceed finds it after the call and completes it.
    if (found == gProceeding) {
        TakeResponseSize(env, found->provider, id, &found->width, &found->height);
        found->answered = true;
        return;
    }
    // Copied because the fields are needed after remove() has taken the entry out of the map.
    DP_Request request = *found;
    TakeResponseSize(env, request.provider, id, &request.width, &request.height);
    mDPRequestMap.remove(id);
    if (request.ready != nullptr) {
        request.ready(id, request.receiver, request.dataIndex, request.fieldIndex, request.width,
                      request.height, request.format, request.destination);
    }
}

/// Tells the host that no request of this provider is wanted any more, and forgets them all,
/// whatever it answers: their requesters are asking another provider now.
void CancelRequestsOf(JNIEnv* env, jobject provider) {
    // The ids are collected first, because removing entries during the walk would disturb it, and
    // the calls to the host below may come back and change the map as well.
    vexo_OldVector<vexo_uint32> ids;
    for (auto& [id, request] : mDPRequestMap) {
        if (request.provider == provider) {
            ids.push_back(id);
        }
    }
    const jmethodID cancel = env != nullptr && provider != nullptr
                                 ? FindMethod(env, provider, "CancelRequest", "(I)Z")
                                 : nullptr;
    for (const vexo_uint32 id : ids) {
        // Removed before the host is asked, so an answer sent from within its CancelRequest finds
        // no record and reaches no requester.
        mDPRequestMap.remove(id);
        // JNI does not allow a method call while an exception is pending. The loop goes on
        // regardless, so that the remaining records are still removed.
        if (cancel == nullptr || env->ExceptionCheck()) {
            continue;
        }
        DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "CancelRequest(): requestId %d",
                     static_cast<int>(id));
        env->CallBooleanMethod(provider, cancel, static_cast<jint>(id));
        if (TakeException(env)) {
            DORV_JNI_LOG(ANDROID_LOG_ERROR, kProvidersTag,
                         "CancelRequest(requestId = %d):  ERROR: ExceptionOccurred()",
                         static_cast<int>(id));
        }
    }
}

// Searches by record, since the record does not hold its id text. The entry goes before its key is
// freed, because remove() still reads the key, and the function returns at once because the map
// has changed under the loop. A record without an entry changes nothing.
void EraseFromMap(const dorv_DataProvider* record) {
    for (auto& [id, value] : dpMap) {
        if (value == record) {
            const char* key = id;
            dpMap.remove(key);
            vexo_free(const_cast<char*>(key));
            return;
        }
    }
}

/// Everything that holds the record's reference lets go, and the reference goes with the record.
void FreeRecord(JNIEnv* env, dorv_DataProvider* record) {
    // The order matters: requests, application callbacks and both tables let go while the
    // reference is still valid, then the reference is deleted, and the record's memory goes last.
    // A null `env` skips the Java calls but still clears the tables.
    auto* object = static_cast<jobject>(record->user);
    CancelRequestsOf(env, object);
    if (AppLogic::mpInst != nullptr) {
        AppLogic::mpInst->ForgetUser(object);
    }
    EraseFromMap(record);
    dpVector.removeAt(dpVector.indexOf(record));
    if (env != nullptr && object != nullptr) {
        env->DeleteGlobalRef(object);
    }
    AllocDelete(record, Allocator());
}

// --- The record's functions -----------------------------------------------------------------

dorv_Result Init(void*) {
    DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "Init()");
    return dorv_OK;
}

void ReleaseInstance(void* user) {
    DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "==== In ReleaseInstance");
    JNIEnv* env = EnvVariable::Instance()->Get();
    // Walks downwards because FreeRecord removes the element at i. With four records and a match
    // at 2, the old element 3 moves to 2, and the next index, 1, is unaffected. After a match the
    // caller's record no longer exists.
    for (vexo_uint32 i = dpVector.size(); i-- > 0;) {
        if (dpVector[i]->user == user) {
            FreeRecord(env, dpVector[i]);
        }
    }
}

/// A provider without an id text is known by "".
const char* GetID(void* user) {
    // Clearing the buffer first makes each early return below yield "" instead of the previous
    // provider's id.
    std::memset(DP_Name, 0, sizeof DP_Name);
    JNIEnv* env = JavaCallEnv();
    const JniLocalFrame frame(env, kFrameSize);
    if (!frame.ok()) {
        return DP_Name;
    }
    auto* object = static_cast<jobject>(user);
    const jfieldID field = FindField(env, object, "mDpID", "Ljava/lang/String;");
    if (field == nullptr) {
        return DP_Name;
    }
    CopyText(env, static_cast<jstring>(env->GetObjectField(object, field)), DP_Name,
             sizeof DP_Name);
    return DP_Name;
}

vexo_int32 GetFieldIndex(const char* name, void* user) {
    // A null name is answered here, without a call to Java.
    if (name == nullptr) {
        return kNoField;
    }
    auto* object = static_cast<jobject>(user);
    return CallJava(object, "GetFieldIndex", "(Ljava/lang/String;)I", kFrameSize, kNoField, nullptr,
                    [&](JNIEnv* env, jmethodID method) {
                        return CallIntWithText(env, object, method, name, kNoField);
                    });
}

vexo_int32 GetCount(void* user) {
    auto* object = static_cast<jobject>(user);
    return CallJava(
        object, "GetCount", "()I", kFrameSize, 0, nullptr,
        [&](JNIEnv* env, jmethodID method) { return env->CallIntMethod(object, method); });
}

/// 1 when the host lets the request go, whose record then goes too; 0 when it keeps it or throws.
vexo_int32 AskToCancel(JNIEnv* env, jobject object, jmethodID method, vexo_uint32 id) {
    const jboolean cancelled = env->CallBooleanMethod(object, method, static_cast<jint>(id));
    if (TakeException(env)) {
        DORV_JNI_LOG(ANDROID_LOG_ERROR, kProvidersTag,
                     "CancelRequest(requestId = %d):  ERROR: ExceptionOccurred()",
                     static_cast<int>(id));
        return 0;
    }
    // The record goes only once the host has agreed. Until then the request can still be answered
    // and completed.
    if (cancelled) {
        mDPRequestMap.remove(id);
        return 1;
    }
    return 0;
}

vexo_int32 CancelRequest(vexo_uint32 id, vexo_bool force, vexo_bool, void* user) {
    DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "CancelRequest(): requestId %d",
                 static_cast<int>(id));
    // A forced cancel is final: the requester's buffer may be gone once this returns.
    if (force) {
        mDPRequestMap.remove(id);
    }
    auto* object = static_cast<jobject>(user);
    // By now a forced request has no record, so an answer from the host cannot reach the
    // requester. Without force, AskToCancel removes the record if the host returns true. When
    // forced, 1 is handed over as the fallback result, otherwise 0.
    return CallJava(
        object, "CancelRequest", "(I)Z", kFrameSize, force ? 1 : 0, nullptr,
        [&](JNIEnv* env, jmethodID method) { return AskToCancel(env, object, method, id); });
}

dorv_Result GetDefaultImage(vexo_int32, vexo_int32, vexo_int32*, vexo_int32*, dorv_ImageFormat,
                            vexo_uint8*, void*) {
    return dorv_NO_DEFAULT_IMAGE;
}

void RefreshContent(void*) {
    DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "RefreshContent");
}

void InitializeDataProvider(dorv_DataProvider* record) {
    record->Init = Init;
    record->Release = ReleaseInstance;
    record->GetID = GetID;
    record->GetFieldIndex = GetFieldIndex;
    // Both image entries stay null: image requests come through the GetImageDataAsync function
    // that nativeCreate passes to App_LogicAddProvider.
    record->GetImageData = nullptr;
    record->GetImageDataAsync = nullptr;
    record->CancelRequest = CancelRequest;
    record->GetDefaultImageData = GetDefaultImage;
    record->GetCount = GetCount;
    record->IsLoadReset = nullptr;
    record->RefreshContent = RefreshContent;
    // FreeRecord looks the record up in this list, so each record must pass through here once
    // before it can be freed.
    dpVector.push_back(record);
}

void Record(const DP_Request& request) {
    // An id that is already recorded keeps its first request, and the new one is not stored.
    if (!mDPRequestMap.contains(request.requestId)) {
        mDPRequestMap.insert(request.requestId, request);
    }
}

/// Hands an asynchronous request over to the host. An answer that comes back at once is given
/// as a synchronous one, since the requester does not know the id yet.
vexo_uint32 Proceed(JNIEnv* env, jobject object, jmethodID proceed, const DP_Request& request) {
    const vexo_uint32 id = request.requestId;
    // Recorded before the host is called, because it may copy the image and send the response from
    // within ProceedAsyncRequest, and both look the request up by id.
    Record(request);
    gProceeding = mDPRequestMap.lookup(id);
    const jboolean accepted = env->CallBooleanMethod(object, proceed, static_cast<jint>(id));
    // Cleared as soon as the call returns, so that a later response takes the normal path in
    // SendResponse and calls the requester itself.
    gProceeding = nullptr;
    const bool threw = TakeException(env);
    if (threw) {
        DORV_JNI_LOG(ANDROID_LOG_ERROR, kProvidersTag,
                     "GetImageDataAsync(ProceedAsyncRequest):  ERROR: ExceptionOccurred()");
    }
    // Looked up again because the host call may have led to a cancel that removed the record.
    // Nothing is left to wait for then, so the result is 0.
    DP_Request* recorded = mDPRequestMap.lookup(id);
    if (recorded == nullptr) {
        return 0;
    }
    if (recorded->answered && !threw) {
        // Copied and removed before the requester is called, so that a new request from within
        // `ready` does not meet the old record. `ready` is not null here, as RequestAsynchronously
        // handles that case before calling Proceed. The id 0 and the result 0 both say that
        // nothing is pending.
        const DP_Request answered = *recorded;
        mDPRequestMap.remove(id);
        answered.ready(0, answered.receiver, answered.dataIndex, answered.fieldIndex,
                       answered.width, answered.height, answered.format, answered.destination);
        return 0;
    }
    // A refusal or an exception drops the record without calling `ready`; the requester learns of
    // it from the 0 alone.
    if (threw || !accepted) {
        mDPRequestMap.remove(id);
        return 0;
    }
    return id;
}

/// The ten int arguments of the host's two image calls.
using ImageArguments = std::array<jint, 10>;

/// GetImageAsync when `asInt`, GetImage otherwise.
jint CallImageMethod(JNIEnv* env, jobject object, jmethodID method, bool asInt,
                     const ImageArguments& a) {
    if (asInt) {
        return env->CallIntMethod(object, method, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7],
                                  a[8], a[9]);
    }
    // The jboolean widens to jint, so the caller compares it with JNI_FALSE.
    return env->CallBooleanMethod(object, method, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7],
                                  a[8], a[9]);
}

/// Hands a request with a buffer to a host that answers later. Its id, or 0 when the host takes
/// none, throws, or cannot be told to go on.
vexo_uint32 RequestAsynchronously(JNIEnv* env, DP_Request& request, const ImageArguments& arguments,
                                  vexo_int32* width, vexo_int32* height) {
    jobject object = request.provider;
    const jmethodID method = FindMethod(env, object, "GetImageAsync", "(IIIIIIIIII)I");
    const jint answer =
        method != nullptr ? CallImageMethod(env, object, method, true, arguments) : 0;
    // Checked before the answer is used, since the result of a call that threw means nothing, and
    // before the next JNI lookup, which must not run with an exception pending.
    if (TakeException(env)) {
        LogException("GetImageAsync");
        return 0;
    }
    if (answer < 1) {
        return 0;
    }
    const auto id = static_cast<vexo_uint32>(answer);
    // With nobody to notify, no record is made. The host's size goes straight to the caller's
    // width and height, and the id is returned.
    if (request.ready == nullptr) {
        TakeResponseSize(env, object, id, width, height);
        return id;
    }
    // Looked up before anything is recorded, so a host without the method leaves no record behind.
    const jmethodID proceed = FindMethod(env, object, "ProceedAsyncRequest", "(I)Z");
    if (proceed == nullptr) {
        return 0;
    }
    request.requestId = id;
    return Proceed(env, object, proceed, request);
}

/// Asks a host that answers within the call; a request with a buffer is recorded under id 0 for
/// the answer to complete. Always 0.
vexo_uint32 RequestSynchronously(JNIEnv* env, const DP_Request& request,
                                 const ImageArguments& arguments, vexo_int32* width,
                                 vexo_int32* height) {
    jobject object = request.provider;
    // Id 0 may already be taken when one synchronous request starts inside another. The flag
    // limits the removal below to a record that this call made.
    const bool recorded = request.destination != nullptr && !mDPRequestMap.contains(0);
    if (recorded) {
        Record(request);
    }
    const jmethodID method = FindMethod(env, object, "GetImage", "(IIIIIIIIII)Z");
    // During this call the host can fetch the shared array and copy it under id 0 into the buffer
    // recorded above. A missing method counts as a refusal.
    const jint answered =
        method != nullptr ? CallImageMethod(env, object, method, false, arguments) : JNI_FALSE;
    const bool threw = TakeException(env);
    if (threw) {
        LogException("GetImage");
    }
    const bool isRequest = !threw && answered != JNI_FALSE;
    // A record that no answer will complete goes at once: a later request would inherit it.
    const bool sizeOnly = request.ready == nullptr || request.destination == nullptr;
    if (recorded && (!isRequest || sizeOnly)) {
        mDPRequestMap.remove(0);
    }
    if (!isRequest) {
        return 0;
    }
    if (sizeOnly) {
        TakeResponseSize(env, object, 0, width, height);
        return 0;
    }
    // If the host already sent the response for id 0 during GetImage, the record is gone and this
    // does nothing. Otherwise the requester is called here, before the function returns.
    SendResponse(env, 0);
    return 0;
}

} // namespace

vexo_int32 DynamicBytesPerPixel(vexo_int32 format) {
    switch (format) {
        case e565:
        case e4444:
        case e5551: return 2;
        case e8888: return 4;
        case e888: return 3;
        // The 0 makes ImageBytes return -1, so an unknown format gets neither a buffer nor a copy.
        default: return 0;
    }
}

vexo_uint32 GetImageDataAsync(vexo_int32 dataIndex, vexo_int32 fieldIndex, vexo_int32* width,
                              vexo_int32* height, dorv_ImageFormat format, vexo_uint8* buffer,
                              dorv_ImageReadyFunction ready, void* receiver, void* user,
                              int centreX, int centreY, int topX, int topY, int cityValue) {
    // `width` and `height` carry the wanted size in and, for requests that only ask for a size,
    // the host's size out. With a `ready` function, a result above 0 is the id under which the
    // answer will come, and 0 means that nothing is pending.
    JNIEnv* env = JavaCallEnv();
    const JniLocalFrame frame(env, kRequestFrameSize);
    if (!frame.ok() || width == nullptr || height == nullptr) {
        return 0;
    }
    auto* object = static_cast<jobject>(user);
    // The order is that of the ten ints in the Java signature, so it must match the parameters of
    // GetImage and GetImageAsync.
    const ImageArguments arguments = {dataIndex, fieldIndex, *width, *height, format,
                                      centreX,   centreY,    topX,   topY,    cityValue};
    DP_Request request;
    request.dataIndex = dataIndex;
    request.fieldIndex = fieldIndex;
    request.width = *width;
    request.height = *height;
    request.format = format;
    request.destination = buffer;
    request.ready = ready;
    request.receiver = receiver;
    request.provider = object;
    // A request without a buffer goes the synchronous way even when asynchronous handling is on.
    if (mbIsAsyncHandling && buffer != nullptr) {
        return RequestAsynchronously(env, request, arguments, width, height);
    }
    return RequestSynchronously(env, request, arguments, width, height);
}

// --- Natives --------------------------------------------------------------------------------

NATIVE(void, nativeCreate)(JNIEnv* env, jobject self, jstring id) {
    DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "nativeCreateDataProvider Begin");
    EnvVariable::Instance()->Set(env);
    // `self` is a local reference that ends with this native call, while the record and the
    // callbacks need the object for longer.
    jobject object = env->NewGlobalRef(self);
    DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "nativeCreateDataProvider %p     %p     %p",
                 static_cast<void*>(env), static_cast<void*>(self), static_cast<void*>(object));
    auto* record = new (Allocator()) dorv_DataProvider();
    // Record and reference are kept together or not at all: if either could not be made, the other
    // is released and nothing is registered.
    if (record == nullptr || object == nullptr) {
        AllocDelete(record, Allocator());
        if (object != nullptr) {
            env->DeleteGlobalRef(object);
        }
        return;
    }
    DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "==== dp = %p", static_cast<void*>(record));
    record->user = object;
    DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "InitializeDataProvider ");
    InitializeDataProvider(record);

    const char* chars = id != nullptr ? env->GetStringUTFChars(id, nullptr) : nullptr;
    const char* text = chars != nullptr ? chars : "";
    const size_t length = std::strlen(text);
    // The map needs its own copy because the JNI text is released below. The extra byte holds the
    // terminator, so "abc" takes 4 bytes. If the allocation fails the provider still works, but
    // GetDpInst cannot find it.
    if (auto* copy = static_cast<char*>(vexo_malloc(length + 1))) {
        std::memcpy(copy, text, length + 1);
        DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "=== dpMap.insert : %s", copy);
        dpMap.insert(copy, record);
    }
    if (chars != nullptr) {
        env->ReleaseStringUTFChars(id, chars);
    }

    // Registered last, when the record is filled in and listed. The callbacks get the same global
    // reference as the record, which is the pointer that FreeRecord passes to ForgetUser.
    App_LogicAddProvider(record, GetImageDataAsync);
    App_SetZoomCb(ZoomChangedCb, object);
    App_SetRotateCb(RotateChangedCb, object);
    App_SetCityTouchedCb(CityTouchedCb, object);
    App_SetGMTByCityCb(GetTimeZoneByCity, object);
    App_SetTimezoneCb(TimezoneSelectedCb, object);
    DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "nativeCreateDataProvider end");
}

NATIVE(void, nativeDestroy)(JNIEnv* env, jobject self) {
    DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "nativeDestroyDataProvider");
    EnvVariable::Instance()->Set(env);
    // Only this object's own provider goes: a successor that replaced it stays.
    const AppLogic* app = AppLogic::mpInst;
    const dorv_DataProvider* current = app != nullptr ? app->GetHostProvider() : nullptr;
    if (current != nullptr && env->IsSameObject(static_cast<jobject>(current->user), self)) {
        App_LogicRemoveProvider();
    }
    // The array belongs to no single provider. The next nativeGetBufferForImage makes a new one.
    if (globImageArray != nullptr) {
        env->DeleteGlobalRef(globImageArray);
        globImageArray = nullptr;
    }
    globImageArraySize = 0;
    // If removing the provider above has already released the record, it is no longer listed and
    // this loop finds nothing. The walk runs downwards because FreeRecord shortens the list.
    for (vexo_uint32 i = dpVector.size(); i-- > 0;) {
        if (env->IsSameObject(static_cast<jobject>(dpVector[i]->user), self)) {
            FreeRecord(env, dpVector[i]);
        }
    }
}

NATIVE(void, nativeSetAsyncHandling)(JNIEnv* env, jobject, jboolean flag) {
    EnvVariable::Instance()->Set(env);
    // Affects requests made from now on; those already recorded are completed as they began.
    mbIsAsyncHandling = flag != 0;
}

NATIVE(jbyteArray, nativeGetBufferForImage)
(JNIEnv* env, jobject, jint width, jint height, jint format) {
    EnvVariable::Instance()->Set(env);
    const int64_t size = ImageBytes(width, height, format);
    // Covers an unknown format, a negative or oversized image and an empty one; the host gets null
    // without a pending exception.
    if (size <= 0) {
        return nullptr;
    }
    // An array that is large enough is used again. A first image of 10000 bytes makes an array of
    // 11000, so one of 10500 reuses it, while one of 12000 replaces it with 13000.
    if (globImageArray == nullptr || globImageArraySize < size) {
        if (globImageArray != nullptr) {
            env->DeleteGlobalRef(globImageArray);
        }
        globImageArray = nullptr;
        globImageArraySize = 0;
        jbyteArray array = env->NewByteArray(static_cast<jsize>(size + kBufferSlack));
        if (array != nullptr) {
            globImageArray = env->NewGlobalRef(array);
            // If no global reference could be made the size stays 0, the next call tries again,
            // and the host gets null from this one.
            globImageArraySize = globImageArray != nullptr ? env->GetArrayLength(array) : 0;
            env->DeleteLocalRef(array);
        } else {
            // Out of memory: the host hears of it through the pending error.
            DORV_JNI_LOG(ANDROID_LOG_WARN, kProvidersTag,
                         "nativeGetBufferForImage(): WARNING: width=%d, height=%d, format=%d, "
                         "globImageArray=%p, globImageArraySize=%d",
                         width, height, format, static_cast<void*>(globImageArray),
                         globImageArraySize);
            return nullptr;
        }
    }
    // The host receives a local reference of its own, so the bridge's global one stays under its
    // control.
    return static_cast<jbyteArray>(env->NewLocalRef(globImageArray));
}

NATIVE(void, nativeCopyBufferWithImage)
(JNIEnv* env, jobject self, jint requestId, jint width, jint height, jint format) {
    EnvVariable::Instance()->Set(env);
    // A format without bytes per pixel has nothing to copy.
    const int64_t size = std::max<int64_t>(ImageBytes(width, height, format), 0);
    const DP_Request* request = FindRequest(env, static_cast<vexo_uint32>(requestId), self);
    if (request == nullptr) {
        DORV_JNI_LOG(ANDROID_LOG_WARN, kProvidersTag,
                     "nativeCopyBufferWithImage(): request id <%d> was %s found, buffer size <%d>",
                     requestId, "NOT", static_cast<int>(size));
        return;
    }
    VEXO_ASSERT(size > 0);
    const int64_t capacity = ImageBytes(request->width, request->height, request->format);
    // The smaller size wins, so the host cannot write past the requester's buffer. If 100 x 50 in
    // e565 was requested, the capacity is 10000 bytes, and an answer of 200 x 50 still copies only
    // 10000. A capacity of -1 fails the test for count > 0 below.
    int64_t count = std::min(size, capacity);
    // GetByteArrayRegion throws when the range exceeds the array, so a count beyond its length
    // copies nothing at all instead of a part.
    if (globImageArray == nullptr || count > globImageArraySize) {
        count = 0;
    }
    if (count > 0 && request->destination != nullptr) {
        env->GetByteArrayRegion(static_cast<jbyteArray>(globImageArray), 0,
                                static_cast<jsize>(count),
                                reinterpret_cast<jbyte*>(request->destination));
    }
}

NATIVE(void, nativeSendResponse)(JNIEnv* env, jobject self, jint requestId) {
    EnvVariable::Instance()->Set(env);
    const JniLocalFrame frame(JavaCallEnv(), kFrameSize);
    if (frame.ok()) {
        // Passing `self` limits the answer to requests that this object was asked for. An unknown
        // or already completed id does nothing.
        SendResponse(env, static_cast<vexo_uint32>(requestId), self);
    }
}

NATIVE(void, nativeRefreshDPContent)(JNIEnv* env, jobject) {
    EnvVariable::Instance()->Set(env);
    App_RefreshDPContent();
}

// --- Lookups without a caller ---------------------------------------------------------------

dorv_DataProvider* GetDpInst(const char* id) {
    for (auto& [key, record] : dpMap) {
        DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "map get (%s) ret : %p", key,
                     static_cast<void*>(record));
        // A null id matches nothing, yet the walk still logs the entries.
        if (id != nullptr && std::strcmp(key, id) == 0) {
            DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "map found the key");
            return record;
        }
    }
    DORV_JNI_LOG(ANDROID_LOG_DEBUG, kProvidersTag, "map not found the key %s",
                 id != nullptr ? id : "");
    return nullptr;
}
