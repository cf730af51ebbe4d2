#pragma once

/// Whoever changes what a scene shows must say so, or an idle scene is not drawn again.
class dorv_IGLChangesObserver {
public:
    virtual void NotifyGLChanges() = 0;

protected:
    ~dorv_IGLChangesObserver() = default;
};
