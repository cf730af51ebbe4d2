/*
 * Turns the attributes, frame counts and paths of scene files into values the player can use. The
 * integer reader goes through the text reader, so both report a missing attribute in the same way.
 */
#include "Player/dorv_Xml.h"

#include "Core/VyrnNumeric.h"
#include "Player/dorv_Errors.h"
#include "vexo_IxNode.h"
#include "vexo_OS.h"
#include "vexo_PathUtils.h"

bool dorv_ReadFlag(const vexo_IxNode* node, const char* attribute) {
    return node->GetIntAttribute(attribute) == 1;
}

dorv_Result dorv_ReadRequired(const vexo_IxNode* node, const char* attribute, const char* nodeName,
                              const char* typeName, vexo_String& value) {
    const vexo_String text = node->GetAttribute(attribute);
    if (text.empty()) {
        return dorv_FailAttributeNotFound(attribute, nodeName, typeName);
    }
    value = text;
    return dorv_OK;
}

dorv_Result dorv_ReadRequired(const vexo_IxNode* node, const char* attribute, const char* nodeName,
                              const char* typeName, int& value) {
    vexo_String text;
    const dorv_Result result = dorv_ReadRequired(node, attribute, nodeName, typeName, text);
    if (dorv_Succeeded(result)) {
        // Converted only after a successful read, so that a failure leaves the caller's value as
        // it was.
        value = vexo_atoi(text.c_str());
    }
    return result;
}

vexo_int32 dorv_FramesToMs(long long frames) {
    // The product must be rounded to a float: anchors and conditions compare these times exactly.
    constexpr float kFrameMs = 41.666668f;
    // One frame gives 41 ms, because the fraction is cut off, while 24 frames give 1000.
    return saturate(static_cast<float>(frames) * kFrameMs);
}

vexo_String dorv_ResolvePath(const vexo_String& folder, const vexo_String& path) {
    return vexo_NormalizePath(path.at(0) == '.' ? vexo_CreatePath(folder, path) : path, false);
}
