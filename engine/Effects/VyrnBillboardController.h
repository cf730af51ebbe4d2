#pragma once

#include "Core/VyrnSingleton.h"
#include "Core/VyrnStl_Vector.h"
#include "Shader/VyrnOwnedProgram.h"

class VyrnBillboard;
class VyrnVisitor;

/// Owns the program that all billboards share, and queues those to be drawn after the 3D pass.
class VyrnBillboardController : public VyrnSingleton<VyrnBillboardController> {
public:
    void Init() override;
    void Destroy() override {
        mProgram.reset();
        mQueue.reset();
    }

    VyrnShaderProgram* getProgram() const { return mProgram.get(); }

    /// Null is ignored.
    void addBillBoard(VyrnBillboard* billboard);
    /// For a billboard that is deleted while it waits.
    void removeBillBoard(VyrnBillboard* billboard);
    /// Draws the queue and empties it.
    void render(VyrnVisitor* visitor);

private:
    VyrnOwnedProgram mProgram;
    VyrnStl_Vector<VyrnBillboard*> mQueue;
};
