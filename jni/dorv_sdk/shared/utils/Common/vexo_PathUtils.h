#pragma once

#include "vexo_String.h"

// Both '/' and '\' separate the parts of a path.

/// Points just after the last separator, or at the path; null for null. A length of 1 or more
/// limits the search to that many characters and leaves the first one out.
const char* vexo_GetShortFileName(const char* path, int length);
/// The same for the last '.', wherever it is; "" when there is none.
const char* vexo_GetFileExtension(const char* path, int length);

/// These three write into `size` characters and give the length, or -1 when it does not fit.
/// The folder may be the destination itself.
int vexo_CreatePath(char* destination, const char* folder, const char* name, size_t size);
/// The folder part without its final separator.
int vexo_GetPath(char* destination, const char* path, size_t size);
int vexo_GetPathWithSlash(char* destination, const char* path, size_t size);

vexo_String vexo_GetShortFileName(const vexo_String& path);
vexo_String vexo_GetShortFileNameWOExtension(const vexo_String& path);
/// What follows the last '.'; the whole text when there is none.
vexo_String vexo_GetFileExtension(const vexo_String& path);
/// The folder part with its final separator; empty for a bare file name.
vexo_String vexo_GetPath(const vexo_String& path);
/// The same, but "/" for a bare file name.
vexo_String vexo_GetPathWithSlash(const vexo_String& path);

/// Appends the name, with a '/' where neither side brings a separator.
void vexo_ConcatPath(vexo_String& path, const vexo_String& name);
vexo_String vexo_CreatePath(const vexo_String& folder, const vexo_String& name);

/// Removes each "." segment, and each ".." segment together with the name before it. The path's
/// first segment, a final "." and a final ".." or "../" always stay. The "." segments before the
/// first name go only with `includeLeading`, or when something else does.
vexo_String vexo_NormalizePath(const vexo_String& path, bool includeLeading);
