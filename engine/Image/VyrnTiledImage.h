#pragma once

#include "Core/VyrnStl_Vector.h"

/// A picture on the screen that is made of several GL textures, which it does not own.
class VyrnTiledImage : public VyrnAllocated {
public:
    /// A strip of four corners, in normalised device coordinates.
    struct Tile {
        int32_t textureNumber;
        float positions[4][3];
        float texCoords[4][2];
    };

    explicit VyrnTiledImage(bool transparent) : mTransparent(transparent) {}

    /// False when memory runs out.
    bool addTile(const Tile& tile) { return mTiles.push_back(tile); }
    const VyrnStl_Vector<Tile>& getTiles() const { return mTiles; }
    bool isTransparent() const { return mTransparent; }

private:
    VyrnStl_Vector<Tile> mTiles;
    bool mTransparent;
};
