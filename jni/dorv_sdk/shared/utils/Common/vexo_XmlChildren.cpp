/*
 * Walks the matching child elements with a private cursor, which rests on a match or, after the
 * last one, on no node.
 */
#include "vexo_XmlChildren.h"

vexo_XmlChildren::vexo_XmlChildren(const vexo_IxNode* parent, const char* name)
    : mPosition(parent), mName(name) {
    mPosition->ToFirstChild();
    SkipToMatch();
}

vexo_IxNode* vexo_XmlChildren::Lend() {
    // Set anew for each item, so wherever the loop's body left the lent cursor, the walk goes on
    // from mPosition.
    mLent->Clone(mPosition.Get());
    return mLent.Get();
}

void vexo_XmlChildren::Advance() {
    mPosition->ToNextSibling();
    SkipToMatch();
}

void vexo_XmlChildren::SkipToMatch() {
    for (; mPosition->HasNode(); mPosition->ToNextSibling()) {
        if (mPosition->GetType() == vexo_IxNode::kElement &&
            (mName == nullptr || mPosition->GetValue() == mName)) {
            return;
        }
    }
}
