#pragma once

#include "Core/VyrnSingleton.h"
#include "Core/VyrnStl_Vector.h"

class VyrnObject2D;
class VyrnVisitor;

/// The visible 2D objects, which it draws by layer and does not own.
class VyrnGraphics2D : public VyrnSingleton<VyrnGraphics2D> {
public:
    VyrnGraphics2D() = default;

    void Init() override;

    void addRenderObject(VyrnObject2D* object);
    void removeRenderObject(VyrnObject2D* object);
    const VyrnStl_Vector<VyrnObject2D*>& getObjects() const { return mObjects; }

    /// Asks for a sort before the next drawing, and withdraws the request.
    void refresh() { mSorted = false; }
    void finalize() { mSorted = true; }
    /// Objects of one layer keep no particular order.
    void sort();

    /// Draws the layers from `first` up to, but without, `last`.
    void render(int32_t first, int32_t last);
    void render();

    /// That of the 3D context.
    VyrnVisitor* getVisitor() const;

    /// The scale that a sprite takes with a new image.
    void setDefaultScale(float x, float y) {
        mDefaultScaleX = x;
        mDefaultScaleY = y;
    }
    float getDefaultScaleX() const { return mDefaultScaleX; }
    float getDefaultScaleY() const { return mDefaultScaleY; }

private:
    bool mSorted = false;
    VyrnStl_Vector<VyrnObject2D*> mObjects;
    float mDefaultScaleX = 1.0f;
    float mDefaultScaleY = 1.0f;
};
