#pragma once

#include "Player/dorv_Result.h"

/// Each of these sets the last-error text of one kind of failure and returns its code, so that a
/// failing step reads `return dorv_FailNodeNotFound("action", "element");`.

dorv_Result dorv_FailNotInitialized(const char* type, const char* method, const char* reason);

dorv_Result dorv_FailLoadFile(const char* path);
dorv_Result dorv_FailNodeNotFound(const char* node, const char* parent);
dorv_Result dorv_FailAttributeNotFound(const char* attribute, const char* node, const char* type);
dorv_Result dorv_FailAttributeNotValid(const char* attribute, const char* node);
dorv_Result dorv_FailBadValue(const char* value, const char* attribute, const char* node,
                              const char* type);

dorv_Result dorv_FailElementHasNoAction(const char* element);
dorv_Result dorv_FailElementHasNoReaction(const char* element);
dorv_Result dorv_FailProviderNotFound(const char* providerId);

/// The only one whose text is not logged.
dorv_Result dorv_FailEngine();
dorv_Result dorv_FailLoadingModel(const char* path);
dorv_Result dorv_FailModelBadFormat(const char* path);
dorv_Result dorv_FailCameraNotFound(int cameraId, const char* path);
dorv_Result dorv_FailLoadingClip(const char* clipName);
