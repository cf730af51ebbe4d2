#pragma once

#include "vexo_XmlCursor.h"

/// The child elements of a node, for one walk that leaves the parent's cursor where it is:
///
///     for (vexo_IxNode* item : vexo_XmlChildren(items, "item")) { ... }
///
/// The loop's body may move the cursor that it is lent.
class vexo_XmlChildren {
public:
    class Iterator {
    public:
        explicit Iterator(vexo_XmlChildren& children) : mChildren(children) {}

        vexo_IxNode* operator*() const { return mChildren.Lend(); }
        void operator++() { mChildren.Advance(); }
        bool operator!=(const Iterator& /*end*/) const { return !mChildren.empty(); }

    private:
        vexo_XmlChildren& mChildren;
    };

    /// Without a name, every child element. The name is not copied.
    explicit vexo_XmlChildren(const vexo_IxNode* parent, const char* name = nullptr);

    /// Whether no child is left to visit.
    bool empty() const { return !mPosition->HasNode(); }

    Iterator begin() { return Iterator(*this); }
    Iterator end() { return Iterator(*this); }

private:
    vexo_IxNode* Lend();
    void Advance();
    void SkipToMatch();

    vexo_XmlCursor mPosition;
    vexo_XmlCursor mLent;
    const char* mName;
};
