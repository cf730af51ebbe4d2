#pragma once

#include "Effects/VyrnWidget.h"

/// Shows an image of any size, which it does not own, through widgets: through one if its sides are
/// powers of two up to 256, else cut into such tiles. Settings take effect at the next draw.
class VyrnCustomWidget : public VyrnAllocated {
public:
    VyrnCustomWidget() = default;
    VyrnCustomWidget(const VyrnCustomWidget&) = delete;
    VyrnCustomWidget& operator=(const VyrnCustomWidget&) = delete;
    virtual ~VyrnCustomWidget();

    /// Builds the widgets ahead of the first draw.
    virtual void init();
    virtual void draw(VyrnVisitor* visitor);
    /// Moves the origin to (x, y) first.
    virtual void draw(VyrnVisitor* visitor, int32_t x, int32_t y);

    /// Frees the tiles; the next draw makes them again.
    void removeImages();

    /// Another image, or none, drops at once the widgets and tiles made from the one before.
    void setImage(VyrnImage2D* image);
    /// A tiled image takes only the origin, when it is cut, and no crop.
    void setRectangle(const VyrnWidget::Rectangle& rectangle);
    void setCrop(const VyrnCrop& crop);
    void setBlending(VyrnWidget::Blending blending);
    void setColor(uint32_t argb);
    void setVisible(bool visible);

    const VyrnStl_Vector<VyrnWidget*>& getWidgets() const { return mWidgets; }

private:
    enum DirtyBit : uint32_t {
        kRectangleDirty = 0x01,
        kCropDirty = 0x02,
        kBlendingDirty = 0x04,
        kColorDirty = 0x08,
        kTilesDirty = 0x10,
        kVisibilityDirty = 0x40,
    };

    bool hasImage() const;
    void removeWidgets();
    void load();
    void rebuild();
    void loadFixSize();
    void loadMultiSize(int32_t x, int32_t y, int32_t width, int32_t height);
    void createWidget(int32_t x, int32_t y, int32_t tileWidth, int32_t tileHeight);
    /// `rectangle` is placed from the origin; the widget's own lies there, as far as the integer
    /// range reaches.
    void useNextWidget(VyrnImage2D* image, const VyrnWidget::Rectangle& rectangle,
                       const VyrnCrop& crop);
    VyrnWidget::Rectangle placed(const VyrnWidget::Rectangle& fromOrigin) const;

    VyrnStl_Vector<VyrnWidget*> mWidgets;
    /// The rectangle of each widget, placed from the origin, which a move of the origin keeps.
    VyrnStl_Vector<VyrnWidget::Rectangle> mPlaces;
    uint32_t mWidgetsInUse = 0;
    VyrnStl_Vector<VyrnImage2D*> mTiles;
    VyrnImage2D* mImage = nullptr;
    VyrnWidget::Rectangle mRectangle;
    VyrnCrop mCrop;
    VyrnWidget::Blending mBlending = VyrnCompositingMode::kAlpha;
    uint32_t mColor = VyrnWidget::kOpaqueWhite;
    bool mVisible = true;
    uint32_t mDirty = 0;
    bool mLoaded = false;
    bool mSingleWidget = false;
};
