#include "vexo_IxNode.h"

#include "vexo_OS.h"
#include "xNode_Tiny.h"

vexo_IxNode* vexo_IxNode::Create(vexo_IAllocator& allocator) {
    return new (allocator) xNode_Tiny;
}

void vexo_IxNode::Release(vexo_IAllocator& allocator, vexo_IxNode* cursor) {
    AllocDelete(cursor, allocator);
}

int vexo_IxNode::GetIntAttribute(const char* name, int fallback) const {
    const vexo_String text = GetAttribute(name);
    return text.empty() ? fallback : vexo_atoi(text.c_str());
}

float vexo_IxNode::GetFloatAttribute(const char* name, float fallback) const {
    const vexo_String text = GetAttribute(name);
    return text.empty() ? fallback : static_cast<float>(vexo_atof(text.c_str()));
}
