#pragma once

#include "IO/VyrnMyLoader.h"
#include "Player/dorv_Branch.h"
#include "vexo_String.h"

class VyrnImage2D;
class vexo_IxNode;

/// Restyles a loaded model from a themes file: texture images, material colours and the colour of
/// the background. The scene's memory unit must be current for everything it does.
class dorv_Theme {
public:
    dorv_Theme() = default;
    ~dorv_Theme() { ReleaseResources(); }
    dorv_Theme(const dorv_Theme&) = delete;
    dorv_Theme& operator=(const dorv_Theme&) = delete;

    /// Images are looked for in `imageFolder`.
    void Init(const vexo_String& imageFolder);
    /// What was changed before a failure stays changed.
    bool SetTheme(const vexo_String& themesFile, const vexo_String& name, VyrnWorld* world);
    /// The theme applied last; empty when there was none or it failed.
    const vexo_String& GetName() const { return mName; }
    /// Deletes the theme's images, which no texture may use any more.
    void ReleaseResources();
    void UpdateGLChangesObserver() const { mBranch.NotifyGLChanges(); }

    /// False, with `type` left alone, for an unknown name.
    static bool StringToImageType(const vexo_String& name, eImageType& type);

private:
    struct LoadedImage {
        vexo_String path;
        int width;
        int height;
        VyrnImage2D* image;
    };

    bool Apply(vexo_IxNode* theme, VyrnWorld* world);
    bool SetTexture(vexo_IxNode* node);
    bool SetMaterial(vexo_IxNode* node);
    void SetBackground(const vexo_IxNode* node, VyrnWorld* world);
    VyrnImage2D* LoadImage(const vexo_IxNode* node);

    vexo_String mName;
    vexo_String mImageFolder;
    /// Owned, and reused, so that switching between themes does not use ever more memory.
    vexo_OldList<LoadedImage> mImages;
    dorv_Branch mBranch;
};
