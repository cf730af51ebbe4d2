#pragma once

#include "Actions/dorv_ActionFactory.h"
#include "Content/dorv_DefaultContentObserver.h"
#include "Content/dorv_IImageDataReceiver.h"
#include "Content/dorv_IStreamable.h"
#include "Content/dorv_ImageShape.h"
#include "Content/dorv_StaticDPCache.h"
#include "Player/dorv_Branch.h"
#include "Player/dorv_ISerializable.h"
#include "vexo_String.h"

class VyrnMemoryUnit;
class dorv_DataCursor;
class dorv_IContentObserver;
class dorv_IGeometryObject;

/// One textured surface of an item: it shows one field of the item's row on a geometry object of
/// the scene. It requests the row's image through the item's cursor, receives it as the cursor's
/// receiver, and lets its content observer decide when to show it.
///
/// Requests: at most one is pending, and a completion counts only for it. A request that the
/// provider could not cancel is kept as in process, with its destination, until the face is
/// released; the forced cancel at release is final, and the destination is freed after it.
///
/// The scene's memory unit must be current in every call that may allocate or free images, except
/// completions, which make the unit of the latest `Init` current themselves.
class dorv_Face : public dorv_IImageDataReceiver,
                  public dorv_ISerializable,
                  public dorv_IStreamable {
public:
    /// The longest cache key, in characters.
    static constexpr vexo_uint32 kKeyLength = 48;

    dorv_Face() = default;
    /// A face without content that only follows its item's visibility.
    explicit dorv_Face(int geometryId) : mGeometryId(geometryId) {}
    ~dorv_Face() override;
    dorv_Face(const dorv_Face&) = delete;
    dorv_Face& operator=(const dorv_Face&) = delete;

    /// Reads a "layout" element and its "effect". The first failure is the result; reading goes on.
    dorv_Result Deserialize(vexo_IxNode* node) override;
    /// Borrows the cursor, which may be null, and the observer; null takes the face's own, which
    /// shows content at once. The branch of the item must be current.
    void Init(dorv_DataCursor* cursor, dorv_IContentObserver* observer);

    /// Requests the image of the cursor's row, superseding any pending request.
    void UpdateContent() override;
    void UpdateContent(dorv_DataCursor& cursor);
    void SetImage(vexo_uint32 requestId, vexo_int32 field, vexo_int32 width, vexo_int32 height,
                  dorv_ImageFormat format, const vexo_uint8* pixels) override;

    void ShowDefaultImage();
    /// False while a request is pending. Otherwise shows what arrived, if anything, asks the scene
    /// to draw again and starts the effect.
    bool ShowContentImage();
    /// Both answer true; without a geometry object nothing is shown.
    bool ShowImage(const dorv_SharedImage& image);
    bool ShowImage(const vexo_uint8* pixels);

    /// Cancels the requests and lets go of every image.
    void ReleaseResources();
    /// Puts the images that the face keeps back into the scene's caches, after the caches were
    /// emptied for a new GL context.
    void ReloadImages2GL();
    void UpdateGLChangesObserver() const { mBranch.NotifyGLChanges(); }

    int GetGeometryId() const { return mGeometryId; }
    void SetGeometryId(int geometryId) { mGeometryId = geometryId; }
    vexo_int32 GetFieldIndex() const { return mFieldIndex; }
    dorv_ImageFormat GetImageFormat() const { return mShape.format; }
    void SetVisible(bool visible);
    void SetStreamingActive(bool active) override { mStreaming = active; }
    bool IsReadyToShowContent() const { return mPendingRequest == 0 || IsStale(); }
    bool IsConnectedToDP() const { return mCursor != nullptr; }

    /// Fixed-width keys, so that no two rows, fields, sizes or providers can share one.
    vexo_String GetKeyForContentImageCache(const dorv_DataCursor& cursor,
                                           const dorv_ImageShape& shape) const;
    vexo_String GetKeyForDefaultImageCache(const dorv_ImageShape& shape) const;

private:
    /// Whether the requests were made to a provider that has been removed since.
    bool IsStale() const;
    bool Accepts(vexo_uint32 requestId) const;
    void ForgetStaleRequests();
    void SupersedeRequests(const dorv_DataCursor& cursor);
    /// The configured size, or the provider's answer to a size query; empty when there is none.
    dorv_ImageShape ContentShape(const dorv_DataCursor& cursor) const;
    /// The image cache of the cursor's provider in the scene's caches under `id`; empty when it has
    /// none.
    dorv_StaticDPCache::SharedCache CacheOf(const dorv_DataId<dorv_StaticDPCache>& id,
                                            const dorv_DataCursor& cursor) const;
    dorv_ImageShape DefaultShape() const;
    void Request(dorv_DataCursor& cursor, const dorv_ImageShape& shape, const vexo_String& key);
    /// Gives the delivered pixels a home, if they fit nowhere already; false when they cannot have
    /// one.
    bool Receive(const dorv_ImageShape& delivered, const vexo_uint8* pixels);
    void CacheContent();
    void StartEffect();

    int mGeometryId = 0;
    dorv_IGeometryObject* mGeometry = nullptr;
    dorv_DataCursor* mCursor = nullptr;
    vexo_int32 mFieldIndex = -1;
    vexo_int32 mDefaultImageIndex = 0;
    vexo_String mFieldName;
    /// As configured; a side of 0 is asked of the provider.
    dorv_ImageShape mShape;
    bool mDefaultImageOnRefresh = false;
    dorv_OwnedAction mEffect;
    vexo_uint32 mPendingRequest = 0;
    vexo_uint32 mInProcessRequest = 0;
    /// The provider that the two requests went to.
    vexo_uint32 mRequestProvider = 0;

    dorv_SharedImage mDefaultImage;
    dorv_SharedImage mInProcessImage;
    dorv_SharedImage mContentImage;
    dorv_SharedImage mPendingImage;
    dorv_SharedImage mSpareImage;
    dorv_SharedImage mShownImage;
    dorv_SharedImage mWorkImage;
    /// The keys under which the images were, or would be, cached.
    vexo_String mDefaultKey;
    vexo_String mContentKey;
    vexo_String mPendingKey;
    /// The shape that the pending image was made for.
    dorv_ImageShape mPendingShape;
    /// Pixels of the provider's own, valid only during a completion.
    const vexo_uint8* mDeliveredPixels = nullptr;

    vexo_uint32 mUpdateCount = 0;
    dorv_IContentObserver* mObserver = nullptr;
    dorv_DefaultContentObserver mDefaultObserver;
    dorv_Branch mBranch;
    bool mStreaming = false;
    /// Set while the face waits in its own request or cache hit, in which one completion of any id
    /// is taken.
    bool mRequesting = false;
    bool mCompletedInRequest = false;
    bool mStartingEffect = false;
    /// The scene's, for completions that come between ticks.
    VyrnMemoryUnit* mMemoryUnit = nullptr;
};
