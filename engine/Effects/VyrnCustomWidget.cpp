/*
 * Turns an image into widgets that a visitor draws. Setters store a value and mark it in mDirty;
 * the next visible draw, or init, calls load, which cuts the tiles again if the image was set and
 * passes changed settings to the widgets. mWidgets and mPlaces match entry for entry, and
 * mWidgetsInUse counts those that the current rebuild has filled, so that old widgets are reused
 * and the surplus deleted afterwards. Widgets and tiles are owned here.
 */
#include "Effects/VyrnCustomWidget.h"

#include <algorithm>
#include <cstring>

#include "Core/VyrnBuffer.h"
#include "Core/VyrnLog.h"
#include "Core/VyrnNumeric.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Render/VyrnVisitor.h"

namespace {

constexpr const char* kSource = "VyrnCustomWidget";
constexpr int32_t kLargestTile = 256;

bool isPowerOfTwo(int32_t side) {
    // A power of two has a single bit, which the mask clears: 64 & 63 is 0, but 96 & 95 is 64.
    return side > 0 && (side & (side - 1)) == 0;
}

/// Twice the highest set bit: the next power of two above a side that is not one.
int32_t nextPowerOfTwo(int32_t side) {
    int32_t power = 1;
    // Halving the side, rather than doubling power, keeps the comparison from overflowing. For 100
    // the loop stops at 64, which is above 50, and the result is 128. A side of 64 would also give
    // 128, so callers rule out powers of two first.
    while (power <= side / 2) {
        power <<= 1;
    }
    return 2 * power;
}

} // namespace

VyrnCustomWidget::~VyrnCustomWidget() {
    removeWidgets();
}

void VyrnCustomWidget::removeWidgets() {
    // Widgets go before the tiles, because their textures may still refer to them.
    for (VyrnWidget* widget : mWidgets) {
        delete widget;
    }
    mWidgets.reset();
    mPlaces.reset();
    mWidgetsInUse = 0;
    for (VyrnImage2D* tile : mTiles) {
        delete tile;
    }
    mTiles.reset();
    mLoaded = false;
}

bool VyrnCustomWidget::hasImage() const {
    return vyrnCheck(mImage != nullptr, kSource, __LINE__, "mpImage != NULL");
}

void VyrnCustomWidget::init() {
    if (hasImage() && (!mLoaded || mDirty != 0)) {
        load();
    }
}

void VyrnCustomWidget::draw(VyrnVisitor* visitor) {
    // A hidden draw loads nothing; the dirty bits gather until a visible one.
    if (!mVisible) {
        return;
    }
    if (!mLoaded || mDirty != 0) {
        load();
    }
    for (VyrnWidget* widget : mWidgets) {
        if (visitor) {
            visitor->drawWidget(widget);
        }
    }
}

void VyrnCustomWidget::draw(VyrnVisitor* visitor, int32_t x, int32_t y) {
    if (!mVisible) {
        return;
    }
    if (!mLoaded || mDirty != 0) {
        load();
    }
    // Set after load, since loadFixSize puts the origin back to 0 when no rectangle was set. No
    // dirty bit is needed, as the loop below moves every widget at once.
    mRectangle.x = x;
    mRectangle.y = y;
    for (uint32_t i = 0; i < mWidgets.size(); ++i) {
        mWidgets[i]->setRectangle(placed(mPlaces[i]));
    }
    for (VyrnWidget* widget : mWidgets) {
        if (visitor) {
            visitor->drawWidget(widget);
        }
    }
}

void VyrnCustomWidget::removeImages() {
    // A widget that showed a tile must not draw it once it is gone.
    for (VyrnWidget* widget : mWidgets) {
        const VyrnTexture2D* texture = widget->getTexture();
        if (texture && mTiles.contains(texture->getImage())) {
            widget->removeImage();
        }
    }
    for (VyrnImage2D* tile : mTiles) {
        delete tile;
    }
    mTiles.reset();
    mLoaded = false;
    // A false mLoaded brings load back, but only this bit makes it rebuild the tiles.
    mDirty |= kTilesDirty;
}

void VyrnCustomWidget::setImage(VyrnImage2D* image) {
    // What was made from another image goes now, while that image still exists: its owner may
    // delete it before the next draw.
    if (image != mImage) {
        removeWidgets();
    }
    mImage = image;
    // Set for the same image too, so that a repeated call cuts the tiles again from its present
    // pixels.
    mDirty |= kTilesDirty;
}

void VyrnCustomWidget::setRectangle(const VyrnWidget::Rectangle& rectangle) {
    mRectangle = rectangle;
    mDirty |= kRectangleDirty;
}

void VyrnCustomWidget::setCrop(const VyrnCrop& crop) {
    mCrop = crop;
    mDirty |= kCropDirty;
}

void VyrnCustomWidget::setBlending(VyrnWidget::Blending blending) {
    mBlending = blending;
    mDirty |= kBlendingDirty;
}

void VyrnCustomWidget::setColor(uint32_t argb) {
    mColor = argb;
    mDirty |= kColorDirty;
}

void VyrnCustomWidget::setVisible(bool visible) {
    mVisible = visible;
    mDirty |= kVisibilityDirty;
}

void VyrnCustomWidget::load() {
    if (!hasImage()) {
        return;
    }
    // Comes first, as it may add or delete widgets that the loop below walks. It builds them with
    // the current blending and colour.
    if (mDirty & kTilesDirty) {
        rebuild();
    }
    for (VyrnWidget* widget : mWidgets) {
        if (mDirty & kBlendingDirty) {
            widget->setBlending(mBlending);
        }
        if (mDirty & kColorDirty) {
            widget->setColor(mColor);
        }
        if (mDirty & kVisibilityDirty) {
            widget->setRenderingEnable(mVisible);
        }
        // Given to tiles, the whole rectangle would stretch each of them over the full area, so
        // they keep the places from createWidget.
        if (mSingleWidget && (mDirty & kRectangleDirty)) {
            widget->setRectangle(mRectangle);
        }
        if (mSingleWidget && (mDirty & kCropDirty)) {
            widget->setTextureCoord(mCrop.x, mCrop.y, mCrop.width, mCrop.height);
        }
    }
    if (mSingleWidget && (mDirty & kRectangleDirty) && !mPlaces.empty()) {
        // Places count from the origin, hence 0, 0; placed adds mRectangle's x and y. Without
        // this, a later draw at (x, y) would bring back the old size.
        mPlaces[0] = {0, 0, mRectangle.z, mRectangle.width, mRectangle.height};
    }
    mLoaded = true;
    mDirty = 0;
}

void VyrnCustomWidget::rebuild() {
    // Frees the old tiles but keeps the widgets, which useNextWidget fills again from index 0.
    removeImages();
    mWidgetsInUse = 0;
    const int32_t width = mImage->getWidth();
    const int32_t height = mImage->getHeight();
    // An image of 256 x 64 takes one widget, while 256 x 100 and 512 x 512 are cut.
    if (isPowerOfTwo(width) && isPowerOfTwo(height) && width <= kLargestTile &&
        height <= kLargestTile) {
        loadFixSize();
    } else {
        loadMultiSize(0, 0, width, height);
        mSingleWidget = false;
        mDirty = 0;
    }
    // Going from four tiles to one leaves three widgets over. Both vectors shrink together, so
    // that their indices still match.
    while (mWidgets.size() > mWidgetsInUse) {
        delete mWidgets.back();
        mWidgets.pop_back();
        mPlaces.pop_back();
    }
}

void VyrnCustomWidget::loadFixSize() {
    if (!hasImage()) {
        return;
    }
    // A crop set since the last load is kept; without one the whole image shows. The rectangle
    // below follows the same rule, with its origin at 0.
    if (!(mDirty & kCropDirty)) {
        mCrop = {0, 0, mImage->getWidth(), mImage->getHeight()};
    }
    if (!(mDirty & kRectangleDirty)) {
        mRectangle = {0, 0, 0, mImage->getWidth(), mImage->getHeight()};
    }
    useNextWidget(mImage, {0, 0, mRectangle.z, mRectangle.width, mRectangle.height}, mCrop);
    mDirty = 0;
    mSingleWidget = true;
}

// Makes one tile at (x, y) and recurses for the strip to its right and for the rows below. An
// image of 300 x 200 gives a 256 x 256 tile at (0, 0) and, for the 44 columns left, a 64 x 256
// tile at (256, 0).
void VyrnCustomWidget::loadMultiSize(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Ends the recursion: what is left drops to zero or below once a tile covers the edge, as in
    // 44 - 64 = -20.
    if (width <= 0 || height <= 0) {
        return;
    }
    int32_t tileWidth = width;
    if (width >= kLargestTile) {
        tileWidth = kLargestTile;
    } else if (!isPowerOfTwo(width)) {
        tileWidth = nextPowerOfTwo(width);
    }
    vyrnCheck(tileWidth > 0, kSource, __LINE__, "newWidth > 0");
    int32_t tileHeight = height;
    int32_t rest = 0;
    if (height >= kLargestTile) {
        tileHeight = kLargestTile;
        rest = height - kLargestTile;
    } else if (!isPowerOfTwo(height)) {
        tileHeight = nextPowerOfTwo(height);
        rest = height - tileHeight;
    }
    vyrnCheck(tileHeight > 0, kSource, __LINE__, "newHeight > 0");
    // The right strip gets tileHeight, a power of two up to 256, so it has no rest of its own and
    // cannot overlap the rows below, which span the full width.
    loadMultiSize(x + tileWidth, y, width - tileWidth, tileHeight);
    loadMultiSize(x, y + tileHeight, width, rest);
    createWidget(x, y, tileWidth, tileHeight);
}

void VyrnCustomWidget::createWidget(int32_t x, int32_t y, int32_t tileWidth, int32_t tileHeight) {
    const int32_t width = mImage->getWidth();
    const int32_t height = mImage->getHeight();
    const uint64_t bytesPerPixel = static_cast<uint64_t>(mImage->getBytesPerPixel());
    const uint8_t* pixels = mImage->getImageArray();
    // A tile may reach past the image: at x = 256 in a width of 300, a 64 wide tile copies only 44
    // columns. The others stay zero, and the crop passed to useNextWidget leaves them out.
    const int32_t copiedWidth = std::min(tileWidth, width - x);
    const int32_t copiedHeight = std::min(tileHeight, height - y);
    VyrnImageBuffer buffer;
    if (!buffer.allocateZeroed(tileWidth * bytesPerPixel * tileHeight)) {
        return;
    }
    if (pixels) {
        for (int32_t row = 0; row < copiedHeight; ++row) {
            // Rows are copied singly because the tile steps by tileWidth and the source by the
            // image's full width.
            std::memcpy(
                buffer.data() + row * tileWidth * bytesPerPixel,
                pixels + ((y + row) * uint64_t{static_cast<uint32_t>(width)} + x) * bytesPerPixel,
                copiedWidth * bytesPerPixel);
        }
    }
    VyrnImage2D* tile = new VyrnImage2D(mImage->getFormat(), tileWidth, tileHeight, buffer.data());
    // Until mTiles holds the tile nothing else would free it, so a failed push deletes it here.
    if (!tile || !mTiles.push_back(tile)) {
        delete tile;
        return;
    }
    useNextWidget(tile, {x, y, 0, copiedWidth, copiedHeight}, {0, 0, copiedWidth, copiedHeight});
}

void VyrnCustomWidget::useNextWidget(VyrnImage2D* image, const VyrnWidget::Rectangle& rectangle,
                                     const VyrnCrop& crop) {
    if (mWidgetsInUse < mWidgets.size()) {
        mWidgets[mWidgetsInUse]->init(image, placed(rectangle), crop, mBlending, mColor);
        mPlaces[mWidgetsInUse] = rectangle;
    } else {
        VyrnWidget* widget = new VyrnWidget(image, placed(rectangle), crop, mBlending, mColor);
        // mPlaces grows first; if mWidgets then cannot, one pop makes the lengths equal again.
        if (!widget || !mPlaces.push_back(rectangle)) {
            delete widget;
            return;
        }
        if (!mWidgets.push_back(widget)) {
            mPlaces.pop_back();
            delete widget;
            return;
        }
    }
    ++mWidgetsInUse;
}

VyrnWidget::Rectangle VyrnCustomWidget::placed(const VyrnWidget::Rectangle& fromOrigin) const {
    // In 64 bits, since an origin near the end of the range and a tile's place need not fit 32.
    VyrnWidget::Rectangle rectangle = fromOrigin;
    rectangle.x = saturate(static_cast<double>(int64_t{mRectangle.x} + fromOrigin.x));
    rectangle.y = saturate(static_cast<double>(int64_t{mRectangle.y} + fromOrigin.y));
    return rectangle;
}
