#pragma once

#include "Player/dorv_Result.h"
#include "vexo_String.h"

class vexo_IxNode;

/// True only for the number 1.
bool dorv_ReadFlag(const vexo_IxNode* node, const char* attribute);

/// A missing or empty attribute gives dorv_XML_ATT_NOT_FOUND, with a text that names `nodeName` and
/// `typeName`, and leaves `value` alone.
dorv_Result dorv_ReadRequired(const vexo_IxNode* node, const char* attribute, const char* nodeName,
                              const char* typeName, vexo_String& value);
dorv_Result dorv_ReadRequired(const vexo_IxNode* node, const char* attribute, const char* nodeName,
                              const char* typeName, int& value);

/// Scene files count time in frames, 24 to the second. Truncates, and saturates at 32 bits.
vexo_int32 dorv_FramesToMs(long long frames);

/// Normalises a path given in a scene file; one that begins with '.' is taken from `folder`.
vexo_String dorv_ResolvePath(const vexo_String& folder, const vexo_String& path);
