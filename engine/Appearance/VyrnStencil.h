#pragma once

#include "Appearance/VyrnCompareFunction.h"
#include "Scene/VyrnObject3D.h"

struct VyrnStencilFace {
    enum Operation : int32_t {
        kKeep = 65,
        kReplace = 66,
        kIncrement = 67,
        kDecrement = 68,
        kInvert = 69,
        kIncrementWrap = 70,
        kDecrementWrap = 71,
    };

    int32_t function = kCompareAlways;
    int32_t reference = 0;
    int32_t mask = -1;
    int32_t writeMask = -1;
    int32_t stencilFail = kKeep;
    int32_t depthFail = kKeep;
    int32_t pass = kKeep;
};

/// The stencil state of front and back faces. Abstract: no file makes one.
class VyrnStencil : public VyrnObject3D {
public:
    enum Face : int32_t { kFront = 0x20000, kBack = 0x40000 };

    /// `faces` may join both.
    void setStencilFunc(int32_t faces, int32_t function, int32_t reference, int32_t mask);
    void setStencilOps(int32_t faces, int32_t stencilFail, int32_t depthFail, int32_t pass);
    void setStencilWriteMask(int32_t faces, int32_t mask);

    /// -1 unless exactly one face is named.
    int32_t getStencilWriteMask(int32_t face) const;
    /// Writes the function, reference, mask and three operations. All but kFront means the back.
    void getStencil(int32_t face, int32_t* values) const;
    /// 0 is the front and 1 the back.
    const VyrnStencilFace& getStencilFace(int32_t index) const {
        return index == 0 ? mFront : mBack;
    }

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;

private:
    template <typename Change>
    void changeFaces(int32_t faces, Change change);

    VyrnStencilFace mFront;
    VyrnStencilFace mBack;
};
