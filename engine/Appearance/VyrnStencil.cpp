/*
 * Sets, reports and loads the stencil state of the two faces. The setters share changeFaces(),
 * which runs one change on each face whose bit is given. The loaders differ in record layout, but
 * both read front and then back into locals and store them together, so a failed read never leaves
 * one face new and the other old.
 */
#include "Appearance/VyrnStencil.h"

#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"

namespace {

/// The seven words of a face, as an object stream stores them.
constexpr uint32_t kFaceRecordBytes = 7 * sizeof(int32_t);

// Takes all 28 bytes or fails without touching the face.
bool readFaceWords(VyrnStreamIterator& stream, VyrnStencilFace& face) {
    const uint8_t* bytes = stream.take(kFaceRecordBytes);
    if (!bytes) {
        return false;
    }
    int32_t words[7];
    // Copying avoids reading the stream through an int32_t pointer, which would need aligned
    // bytes.
    std::memcpy(words, bytes, sizeof(words));
    // The words are matched by position, so their order must stay that of the fields in
    // VyrnStencilFace.
    face = {words[0], words[1], words[2], words[3], words[4], words[5], words[6]};
    return true;
}

// The function is 16 bits wide here and the operations one byte each. Failure is not reported from
// here; the caller must check the loader before using the face.
VyrnStencilFace readFaceM3G(VyrnStreamIterator& stream) {
    VyrnStencilFace face;
    face.function = stream.loadUInt16();
    face.reference = stream.loadInt32();
    face.mask = stream.loadInt32();
    face.writeMask = stream.loadInt32();
    face.stencilFail = stream.loadUInt8();
    face.depthFail = stream.loadUInt8();
    face.pass = stream.loadUInt8();
    return face;
}

} // namespace

// Runs the change twice when both bits are set, and not at all when neither is.
template <typename Change>
void VyrnStencil::changeFaces(int32_t faces, Change change) {
    if (faces & kFront) {
        change(mFront);
    }
    if (faces & kBack) {
        change(mBack);
    }
}

void VyrnStencil::setStencilFunc(int32_t faces, int32_t function, int32_t reference, int32_t mask) {
    changeFaces(faces, [&](VyrnStencilFace& face) {
        face.function = function;
        face.reference = reference;
        face.mask = mask;
    });
}

void VyrnStencil::setStencilOps(int32_t faces, int32_t stencilFail, int32_t depthFail,
                                int32_t pass) {
    changeFaces(faces, [&](VyrnStencilFace& face) {
        face.stencilFail = stencilFail;
        face.depthFail = depthFail;
        face.pass = pass;
    });
}

void VyrnStencil::setStencilWriteMask(int32_t faces, int32_t mask) {
    changeFaces(faces, [&](VyrnStencilFace& face) { face.writeMask = mask; });
}

int32_t VyrnStencil::getStencilWriteMask(int32_t face) const {
    // Both bits joined, 0x60000, match no case. The fallback -1 is also the default mask, so it
    // does not reveal a wrong argument.
    switch (face) {
        case kFront: return mFront.writeMask;
        case kBack: return mBack.writeMask;
        default: return -1;
    }
}

void VyrnStencil::getStencil(int32_t face, int32_t* values) const {
    const VyrnStencilFace& source = face == kFront ? mFront : mBack;
    // The write mask is left out, so the order departs from the struct after the third value. The
    // caller's array needs room for six values.
    const int32_t read[] = {source.function,    source.reference, source.mask,
                            source.stencilFail, source.depthFail, source.pass};
    std::memcpy(values, read, sizeof(read));
}

bool VyrnStencil::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader)) {
        return false;
    }
    VyrnStencilFace front;
    VyrnStencilFace back;
    VyrnStreamIterator& stream = loader->stream();
    if (!readFaceWords(stream, front) || !readFaceWords(stream, back)) {
        return false;
    }
    mFront = front;
    mBack = back;
    return loader->ok();
}

bool VyrnStencil::load(VyrnLoader* loader) {
    if (!VyrnObject3D::load(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const VyrnStencilFace front = readFaceM3G(stream);
    const VyrnStencilFace back = readFaceM3G(stream);
    if (!loader->ok()) {
        return false;
    }
    mFront = front;
    mBack = back;
    return true;
}
