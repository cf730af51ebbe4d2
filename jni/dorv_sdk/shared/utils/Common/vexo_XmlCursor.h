#pragma once

#include "vexo_IxNode.h"

/// Owns an XML cursor for the length of a scope.
class vexo_XmlCursor {
public:
    /// On an empty document of its own, ready for `LoadFile`.
    vexo_XmlCursor() = default;
    /// Starts where the other cursor stands and moves independently of it.
    explicit vexo_XmlCursor(const vexo_IxNode* other) { mCursor->Clone(other); }
    ~vexo_XmlCursor() { vexo_IxNode::Release(vexo_NativeAllocator::Instance(), mCursor); }
    vexo_XmlCursor(const vexo_XmlCursor&) = delete;
    vexo_XmlCursor& operator=(const vexo_XmlCursor&) = delete;

    vexo_IxNode* Get() const { return mCursor; }
    vexo_IxNode* operator->() const { return mCursor; }

private:
    vexo_IxNode* mCursor = vexo_IxNode::Create(vexo_NativeAllocator::Instance());
};
