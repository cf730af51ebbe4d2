/*
 * Brings one field of a provider's row onto a geometry object as an image. Init binds the cursor,
 * geometry and observer; UpdateContent then takes the picture from the content cache or requests
 * it from the provider. Both ways lead to SetImage, which notifies the observer, and the observer
 * has ShowContentImage called at once or later. Until then the image waits in mPendingImage with
 * its key and shape. A request that the provider refuses to cancel keeps its buffer in
 * mInProcessImage until it is cancelled after all or forced out.
 */
#include "Content/dorv_Face.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "Content/dorv_DataCursor.h"
#include "Content/dorv_IContentObserver.h"
#include "Content/dorv_StaticDPCache.h"
#include "Content/dorv_StreamableTable.h"
#include "Core/VyrnMemory.h"
#include "Geometry/dorv_ConvertFormat.h"
#include "Geometry/dorv_IGeometryObject.h"
#include "Image/VyrnImage2D.h"
#include "Player/dorv_Errors.h"
#include "Player/dorv_Log.h"
#include "Player/dorv_Xml.h"
#include "vexo_XmlCursor.h"

namespace {

struct FormatName {
    const char* name;
    dorv_ImageFormat format;
};

constexpr FormatName kFormatNames[] = {
    {"e8888", e8888}, {"e888", e888}, {"e4444", e4444},
    {"e5551", e5551}, {"e565", e565}, {"eYCrCb", eYCrCb},
};

dorv_ImageFormat readFormat(const vexo_String& text) {
    for (const FormatName& entry : kFormatNames) {
        if (text == entry.name) {
            return entry.format;
        }
    }
    return e565;
}

void keepFirstFailure(dorv_Result& result, dorv_Result next) {
    if (dorv_Succeeded(result)) {
        result = next;
    }
}

vexo_String formatKey(vexo_uint32 a, vexo_uint32 b, vexo_uint32 c, vexo_uint32 d, vexo_uint32 e,
                      vexo_uint32 format) {
    // Five numbers of eight hex digits and two digits of format make 42 characters. The fixed
    // width keeps neighbouring numbers apart: 1 and 23 cannot read like 12 and 3. A negative index
    // is converted to unsigned first, so -1 becomes FFFFFFFF.
    char key[dorv_Face::kKeyLength + 1];
    std::snprintf(key, sizeof key, "%08X%08X%08X%08X%08X%02X", a, b, c, d, e, format & 0xFF);
    return key;
}

// Copies as many bytes as the image holds, so the source must have the image's shape; callers
// check that beforehand.
void copyPixels(const dorv_SharedImage& image, const vexo_uint8* pixels) {
    if (vexo_uint8* destination = image->getImageArray()) {
        std::memcpy(destination, pixels, image->getByteSize());
    }
}

} // namespace

dorv_Face::~dorv_Face() {
    ReleaseResources();
}

dorv_Result dorv_Face::Deserialize(vexo_IxNode* node) {
    dorv_Result result = dorv_ReadRequired(node, "geometry_id", "layout", "Numeric", mGeometryId);
    mFieldName = node->GetAttribute("field_name");
    // A field name takes precedence, and Init turns it into an index; without one, field_index is
    // required.
    if (mFieldName.empty()) {
        keepFirstFailure(result,
                         dorv_ReadRequired(node, "field_index", "layout", "Numeric", mFieldIndex));
    }
    mDefaultImageIndex = node->GetIntAttribute("default_img_idx");
    mShape.width = node->GetIntAttribute("image_width");
    mShape.height = node->GetIntAttribute("image_height");
    mDefaultImageOnRefresh = node->GetIntAttribute("default_image_on_refresh") != 0;
    mShape.format = readFormat(node->GetAttribute("image_format"));

    const vexo_XmlCursor effect(node);
    if (effect->ToFirstChild("effect") != vexo_OK) {
        return result;
    }
    const vexo_String type = effect->GetAttribute("type");
    dorv_IAction* action = dorv_ActionFactory::Instance()->CreateAction(type);
    if (action == nullptr) {
        keepFirstFailure(result, dorv_FailBadValue(type.c_str(), "type", "action", "Action"));
        return result;
    }
    const dorv_Result effectResult = action->Deserialize(effect.Get());
    if (dorv_Failed(effectResult)) {
        dorv_ActionFactory::Dispose(action);
    } else {
        mEffect.Reset(action);
    }
    keepFirstFailure(result, effectResult);
    return result;
}

void dorv_Face::Init(dorv_DataCursor* cursor, dorv_IContentObserver* observer) {
    const dorv_BranchScope branch(mBranch);
    // Kept because a provider may answer long after Init; SetImage then works under this unit
    // again, whatever is current at that time.
    mMemoryUnit = currentMemoryUnit();
    mCursor = cursor;
    const dorv_GeometryTable* geometry = mBranch.Get(dorv_DATA_GEOMETRY_TABLE_ID);
    mGeometry = geometry != nullptr ? geometry->find(mGeometryId) : nullptr;
    if (mCursor != nullptr) {
        if (!mFieldName.empty()) {
            mFieldIndex = mCursor->GetFieldIndex(mFieldName.c_str());
        }
        if (mGeometry != nullptr) {
            mGeometry->EnableYCrCbConvert(mShape.format == eYCrCb);
        }
        if (mEffect) {
            mEffect->Init();
        }
        mObserver = observer != nullptr ? observer : &mDefaultObserver;
    }
    if (dorv_StreamableTable* streamables = mBranch.Get(dorv_DATA_GEOMETRY_2_STREAMABLE_TABLE_ID)) {
        streamables->Set(mGeometryId, this);
    }
}

void dorv_Face::UpdateContent() {
    if (mCursor != nullptr) {
        UpdateContent(*mCursor);
    }
}

// The row comes from the given cursor, but IsStale and CacheContent go by the face's own. Both
// must read from one provider, or a late answer is refused as stale.
void dorv_Face::UpdateContent(dorv_DataCursor& cursor) {
    VEXO_TRACE(kLogContent);
    if (mCursor == nullptr) {
        return;
    }
    ForgetStaleRequests();
    if (mDefaultImageOnRefresh) {
        ShowDefaultImage();
    }
    SupersedeRequests(cursor);
    // Counts the updates since the last accepted image. If this method gets here three times
    // before a picture arrives, the observer is told 3, and SetImage starts again from 0.
    ++mUpdateCount;

    const dorv_ImageShape shape = ContentShape(cursor);
    if (shape.ByteCount() == 0) {
        return;
    }
    const vexo_String key = GetKeyForContentImageCache(cursor, shape);
    if (!mStreaming) {
        const auto cache = CacheOf(dorv_DATA_STATIC_CACHE_CONTENT_IMAGE_ID, cursor);
        if (dorv_SharedImage cached = cache ? cache->Get(key) : dorv_SharedImage()) {
            mPendingImage = cached;
            mPendingKey = key;
            mPendingShape = shape;
            // A cached image goes the same way as an answer given within a request: null pixels
            // say that the pending image holds the picture already, and mRequesting lets Accepts
            // take id 0.
            mRequesting = true;
            mCompletedInRequest = false;
            SetImage(0, mFieldIndex, shape.width, shape.height, shape.format, nullptr);
            mRequesting = false;
            return;
        }
    }
    Request(cursor, shape, key);
}

void dorv_Face::Request(dorv_DataCursor& cursor, const dorv_ImageShape& shape,
                        const vexo_String& key) {
    // Reuses the buffer of a cancelled or unused request when its shape fits, which saves an
    // allocation.
    if (shape.Fits(mSpareImage) && mSpareImage->getImageArray() != nullptr) {
        mPendingImage = std::exchange(mSpareImage, dorv_SharedImage());
    } else {
        mPendingImage = shape.MakeImage();
    }
    if (!mPendingImage) {
        return;
    }
    mPendingKey = key;
    mPendingShape = shape;
    vexo_int32 width = shape.width;
    vexo_int32 height = shape.height;
    mRequestProvider = cursor.GetDataProviderID_uint();
    // Set before the call, because a provider may answer inside it, when the id is not known here
    // yet.
    mRequesting = true;
    mCompletedInRequest = false;
    const vexo_uint32 id = cursor.GetImageDataAsync(mFieldIndex, &width, &height, shape.format,
                                                    mPendingImage->getImageArray(), this);
    mRequesting = false;
    // A provider that answered within the call is done, whatever id it returns.
    mPendingRequest = mCompletedInRequest ? 0 : id;
}

// At most two requests are tracked: the pending one, and an older one whose cancel was refused.
// The older is tried again first, so that its place may be free if the pending one is refused too.
void dorv_Face::SupersedeRequests(const dorv_DataCursor& cursor) {
    if (mInProcessRequest != 0 && cursor.CancelRequest(mInProcessRequest, false)) {
        mInProcessRequest = 0;
        mInProcessImage.Release();
    }
    if (mPendingRequest == 0) {
        return;
    }
    if (cursor.CancelRequest(mPendingRequest, false)) {
        mSpareImage = std::exchange(mPendingImage, dorv_SharedImage());
    } else {
        // The provider is writing into the pending image: it must live until the request ends.
        if (mInProcessRequest != 0) {
            // There is room for one refused request only. The older is forced out because the next
            // lines let go of its image.
            cursor.CancelRequest(mInProcessRequest, true);
        }
        mInProcessRequest = mPendingRequest;
        mInProcessImage = std::exchange(mPendingImage, dorv_SharedImage());
    }
    mPendingRequest = 0;
}

bool dorv_Face::IsStale() const {
    // Compares provider numbers, not ids: a provider that was removed and added again under its
    // old id counts as another one.
    const vexo_uint32 provider = mCursor != nullptr ? mCursor->GetDataProviderID_uint() : 0;
    return provider != mRequestProvider;
}

bool dorv_Face::Accepts(vexo_uint32 requestId) const {
    // Within the call the id is unknown, so the first answer is taken and a second is refused.
    // Afterwards only the id of the pending request will do; an answer to a superseded one is
    // dropped.
    if (mRequesting) {
        return !mCompletedInRequest;
    }
    return requestId != 0 && requestId == mPendingRequest && !IsStale();
}

void dorv_Face::ForgetStaleRequests() {
    if (!IsStale()) {
        return;
    }
    // A removed provider has forgotten its requests; their ids may come back from another.
    mPendingRequest = 0;
    mInProcessRequest = 0;
    mInProcessImage.Release();
    mRequestProvider = mCursor != nullptr ? mCursor->GetDataProviderID_uint() : 0;
}

dorv_StaticDPCache::SharedCache dorv_Face::CacheOf(const dorv_DataId<dorv_StaticDPCache>& id,
                                                   const dorv_DataCursor& cursor) const {
    dorv_StaticDPCache* caches = mBranch.Get(id);
    return caches != nullptr ? caches->GetCache(cursor.GetDataProviderID())
                             : dorv_StaticDPCache::SharedCache();
}

dorv_ImageShape dorv_Face::ContentShape(const dorv_DataCursor& cursor) const {
    dorv_ImageShape shape = mShape;
    if (shape.width == 0 || shape.height == 0) {
        cursor.GetImageDataAsync(mFieldIndex, &shape.width, &shape.height, shape.format, nullptr,
                                 nullptr);
    }
    return shape;
}

dorv_ImageShape dorv_Face::DefaultShape() const {
    dorv_ImageShape shape = mShape;
    if (shape.width == 0 || shape.height == 0) {
        mCursor->GetDefaultImageData(mDefaultImageIndex, mFieldIndex, &shape.width, &shape.height,
                                     shape.format, nullptr);
    }
    return shape;
}

vexo_String dorv_Face::GetKeyForContentImageCache(const dorv_DataCursor& cursor,
                                                  const dorv_ImageShape& shape) const {
    return formatKey(cursor.GetDataIndex(), mFieldIndex, shape.width, shape.height,
                     cursor.GetDataProviderID_uint(), shape.format);
}

// The row is not part of this key: the rows of a provider share one default image.
vexo_String dorv_Face::GetKeyForDefaultImageCache(const dorv_ImageShape& shape) const {
    const vexo_uint32 provider = mCursor != nullptr ? mCursor->GetDataProviderID_uint() : 0;
    return formatKey(provider, mDefaultImageIndex, mFieldIndex, shape.width, shape.height,
                     shape.format);
}

void dorv_Face::SetImage(vexo_uint32 requestId, vexo_int32 /*field*/, vexo_int32 width,
                         vexo_int32 height, dorv_ImageFormat format, const vexo_uint8* pixels) {
    VEXO_TRACE(kLogContent);
    if (!Accepts(requestId) || !mPendingImage) {
        return;
    }
    // Tells Request that the answer has come, so that it does not keep an id that is already done.
    mCompletedInRequest = mRequesting;
    // Cleared before the observer is told: showing the image may start an effect that updates this
    // face again, and that must not cancel a finished request.
    mPendingRequest = 0;
    const MemoryUnitScope unit(mMemoryUnit);
    if (!Receive({width, height, format}, pixels)) {
        mPendingImage.Release();
        return;
    }
    const vexo_uint32 updates = std::exchange(mUpdateCount, 0);
    const bool shown = mObserver != nullptr && mObserver->Notify(mGeometryId, this, updates);
    if (!shown && mDeliveredPixels != nullptr) {
        // The observer shows the content later, when these pixels are gone.
        const dorv_ImageShape delivered{width, height, format};
        if (!delivered.Fits(mPendingImage)) {
            mPendingImage = delivered.MakeImage();
        }
        if (mPendingImage) {
            copyPixels(mPendingImage, mDeliveredPixels);
        }
        // The empty key keeps these pixels out of the cache: ReloadImages2GL skips an image
        // without one.
        mPendingKey.clear();
    }
    mDeliveredPixels = nullptr;
}

// Sorts an answer by where its pixels can stay. A picture of the asked shape ends up in the
// pending image and goes on to CacheContent. One of another shape either waits as a bare pointer
// or is copied into the work image, which then takes the place of the pending one. False means
// that there is nothing to show.
bool dorv_Face::Receive(const dorv_ImageShape& delivered, const vexo_uint8* pixels) {
    bool inPlace = pixels == nullptr || pixels == mPendingImage->getImageArray();
    if (!inPlace && delivered == mPendingShape && delivered.Fits(mPendingImage)) {
        copyPixels(mPendingImage, pixels);
        inPlace = true;
    }
    if (inPlace) {
        CacheContent();
        return true;
    }
    // Pixels of another shape than asked for are shown, but never cached under the asked key.
    if (delivered.ByteCount() == 0) {
        return false;
    }
    // The geometry object was last given the work image. Copying into it here would change that
    // picture before the observer has agreed, so only the pointer is kept, and ShowContentImage
    // has the copy made.
    if (mShownImage && mShownImage.Get() == mWorkImage.Get() && delivered.Fits(mWorkImage)) {
        mDeliveredPixels = pixels;
        return true;
    }
    if (!delivered.Fits(mWorkImage)) {
        mWorkImage = delivered.MakeImage();
        if (!mWorkImage) {
            return false;
        }
    }
    copyPixels(mWorkImage, pixels);
    mPendingImage = mWorkImage;
    mPendingKey.clear();
    return true;
}

void dorv_Face::CacheContent() {
    if (mStreaming || mCursor == nullptr || mPendingKey.empty()) {
        return;
    }
    const auto cache = CacheOf(dorv_DATA_STATIC_CACHE_CONTENT_IMAGE_ID, *mCursor);
    if (cache && !cache->IsInCache(mPendingKey)) {
        cache->Insert(mPendingKey, mPendingImage);
    }
}

bool dorv_Face::ShowContentImage() {
    if (!IsReadyToShowContent()) {
        return false;
    }
    if (mDeliveredPixels != nullptr) {
        ShowImage(mDeliveredPixels);
        // The pending image was not needed for these pixels, so its buffer can serve the next
        // request.
        mSpareImage = mPendingImage;
    } else if (mPendingImage) {
        ShowImage(mPendingImage);
        // Remembered with its key so that ReloadImages2GL can put it back into the cache.
        mContentImage = mPendingImage;
        mContentKey = mPendingKey;
    }
    // With nothing new the shown image stays, but the scene draws again and the effect starts.
    mPendingImage.Release();
    UpdateGLChangesObserver();
    StartEffect();
    return true;
}

void dorv_Face::StartEffect() {
    // An effect that brings new content to this face would start itself without end.
    if (!mEffect || mStartingEffect) {
        return;
    }
    mStartingEffect = true;
    mEffect->Start();
    mStartingEffect = false;
}

void dorv_Face::ShowDefaultImage() {
    if (mCursor == nullptr) {
        return;
    }
    // What a pending request brings belongs to a row that is no longer shown.
    ForgetStaleRequests();
    SupersedeRequests(*mCursor);
    // Once loaded, the default image is shown again without asking the cache or the provider,
    // until ReleaseResources drops it.
    if (mDefaultImage) {
        ShowImage(mDefaultImage);
        UpdateGLChangesObserver();
        return;
    }
    const dorv_ImageShape shape = DefaultShape();
    if (shape.ByteCount() == 0) {
        return;
    }
    const vexo_String key = GetKeyForDefaultImageCache(shape);
    const auto cache = CacheOf(dorv_DATA_STATIC_CACHE_DEFAULT_IMAGE_ID, *mCursor);
    dorv_SharedImage image = cache ? cache->Get(key) : dorv_SharedImage();
    if (!image) {
        image = shape.MakeImage();
        vexo_int32 width = shape.width;
        vexo_int32 height = shape.height;
        // On failure mDefaultImage stays empty, so the next call tries again, and the image shown
        // before remains.
        if (!image ||
            !mCursor->GetDefaultImageData(mDefaultImageIndex, mFieldIndex, &width, &height,
                                          shape.format, image->getImageArray())) {
            return;
        }
        if (cache) {
            cache->Insert(key, image);
        }
    }
    mDefaultImage = image;
    mDefaultKey = key;
    ShowImage(mDefaultImage);
    UpdateGLChangesObserver();
}

bool dorv_Face::ShowImage(const dorv_SharedImage& image) {
    if (mGeometry != nullptr && image) {
        // The geometry object is given a bare pointer; this reference keeps the image alive while
        // it is shown.
        mShownImage = image;
        mGeometry->SetImage(image.Get());
    }
    return true;
}

bool dorv_Face::ShowImage(const vexo_uint8* pixels) {
    // An image must have been shown before, because its width, height and format describe the
    // pixels. Receive chooses this way only when they match.
    if (mGeometry == nullptr || !mShownImage || pixels == nullptr) {
        return true;
    }
    // The shown image keeps the picture too, for the upload after a loss of the GL context.
    copyPixels(mShownImage, pixels);
    mGeometry->SetImage(pixels, mShownImage->getWidth(), mShownImage->getHeight(),
                        dorv_ConvertFormat(mShownImage->getFormat()));
    return true;
}

void dorv_Face::SetVisible(bool visible) {
    if (mGeometry != nullptr) {
        mGeometry->SetVisible(visible);
    }
}

void dorv_Face::ReleaseResources() {
    // Cancels are forced because the buffers are released below. After a change of provider
    // nothing is cancelled, since the old ids could belong to other requests of the new one.
    if (mCursor != nullptr && !IsStale()) {
        if (mPendingRequest != 0) {
            mCursor->CancelRequest(mPendingRequest, true);
        }
        if (mInProcessRequest != 0) {
            mCursor->CancelRequestInProcess(mInProcessRequest);
        }
    }
    mPendingRequest = 0;
    mInProcessRequest = 0;
    if (mEffect) {
        mEffect->ReleaseResources();
    }
    for (dorv_SharedImage* image : {&mDefaultImage, &mInProcessImage, &mContentImage,
                                    &mPendingImage, &mSpareImage, &mShownImage, &mWorkImage}) {
        image->Release();
    }
    mDeliveredPixels = nullptr;
    mMemoryUnit = nullptr;
}

// Puts the images that the face still holds back into caches that may have lost them, under the
// keys they were loaded with, so that later lookups can find them again.
void dorv_Face::ReloadImages2GL() {
    // The geometry object still shows its image, so that one stays.
    if (mWorkImage.Get() != mShownImage.Get()) {
        mWorkImage.Release();
    }
    if (mCursor == nullptr) {
        return;
    }
    const auto insert = [this](const dorv_DataId<dorv_StaticDPCache>& id,
                               const dorv_SharedImage& image, const vexo_String& key) {
        const auto cache = CacheOf(id, *mCursor);
        if (image && !key.empty() && cache && !cache->IsInCache(key)) {
            cache->Insert(key, image);
        }
    };
    if (!mStreaming) {
        insert(dorv_DATA_STATIC_CACHE_CONTENT_IMAGE_ID, mContentImage, mContentKey);
    }
    insert(dorv_DATA_STATIC_CACHE_DEFAULT_IMAGE_ID, mDefaultImage, mDefaultKey);
}
