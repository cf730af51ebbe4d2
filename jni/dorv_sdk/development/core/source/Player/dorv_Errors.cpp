/*
 * Writes the text of a failure to the shared vexo_LastError instance and returns a result code, so
 * that a caller can report and leave in one statement. Nothing here throws or retries; passing the
 * code on is up to the caller. The placeholders are filled by position, so a change to a format
 * must keep them in step with the arguments after it.
 */
#include "Player/dorv_Errors.h"

#include "vexo_LastError.h"

// The format adds the final full stop, so `reason` comes without one.
dorv_Result dorv_FailNotInitialized(const char* type, const char* method, const char* reason) {
    vexo_LastError::Instance().SetLastErrorStr(
        "dorv_OBJECT_NOT_INITIALIZED_ERROR: The object of type <%s> was not initialized, but the "
        "method <%s> was called. The reason: %s.",
        type, method, reason);
    return dorv_OBJECT_NOT_INITIALIZED_ERROR;
}

dorv_Result dorv_FailLoadFile(const char* path) {
    vexo_LastError::Instance().SetLastErrorStr(
        "vexo_XML_LOAD_FILE_ERROR: Load file failure of file <%s>.", path);
    return dorv_XML_LOAD_FILE_ERROR;
}

// The missing node comes first, then the one searched: ("action", "element") gives "The XML node
// <action> in parent node <element> not found."
dorv_Result dorv_FailNodeNotFound(const char* node, const char* parent) {
    vexo_LastError::Instance().SetLastErrorStr(
        "dorv_XML_NODE_NOT_FOUND: The XML node <%s> in parent node <%s> not found.", node, parent);
    return dorv_XML_NODE_NOT_FOUND;
}

dorv_Result dorv_FailAttributeNotFound(const char* attribute, const char* node, const char* type) {
    vexo_LastError::Instance().SetLastErrorStr(
        "dorv_XML_ATT_NOT_FOUND: The XML attribute <%s> in node <%s> of type <%s> not found.",
        attribute, node, type);
    return dorv_XML_ATT_NOT_FOUND;
}

// For a value that is wrong in itself; unlike dorv_FailBadValue, the text carries neither the
// value nor an expected type.
dorv_Result dorv_FailAttributeNotValid(const char* attribute, const char* node) {
    vexo_LastError::Instance().SetLastErrorStr(
        "dorv_XML_ATT_NOT_VALID: An XML attribute <%s> in node <%s> is not valid.", attribute,
        node);
    return dorv_XML_ATT_NOT_VALID;
}

// For text that does not parse as the expected type: ("abc", "id", "element", "int") gives "The
// value <abc> of XML attribute <id> in node <element> is not of type <int>."
dorv_Result dorv_FailBadValue(const char* value, const char* attribute, const char* node,
                              const char* type) {
    vexo_LastError::Instance().SetLastErrorStr(
        "dorv_XML_BAD_VALUE_FORMAT: The value <%s> of XML attribute <%s> in node <%s> is not of "
        "type <%s>.",
        value, attribute, node, type);
    return dorv_XML_BAD_VALUE_FORMAT;
}

dorv_Result dorv_FailElementHasNoAction(const char* element) {
    vexo_LastError::Instance().SetLastErrorStr(
        "dorv_ELEMENT_HAS_NO_ACTION: The element <%s> has no valid actions.", element);
    return dorv_XML_BAD_VALUE_FORMAT;
}

dorv_Result dorv_FailElementHasNoReaction(const char* element) {
    vexo_LastError::Instance().SetLastErrorStr(
        "dorv_ELEMENT_HAS_NO_REACTION: The element <%s> has no reaction.", element);
    return dorv_ELEMENT_HAS_NO_REACTION;
}

dorv_Result dorv_FailProviderNotFound(const char* providerId) {
    vexo_LastError::Instance().SetLastErrorStr(
        "dorv_DATA_PROVIDER_NOT_FOUND: The data provider <%s> does not exist.", providerId);
    return dorv_DATA_PROVIDER_NOT_FOUND;
}

dorv_Result dorv_FailEngine() {
    // The text has no placeholders, so it is set as a constant string without formatting.
    vexo_LastError::Instance().SetLastErrorConstStr(
        "dorv_VYRN_ERROR: The error in some of the components of VYRN engine.");
    return dorv_VYRN_ERROR;
}

dorv_Result dorv_FailLoadingModel(const char* path) {
    vexo_LastError::Instance().SetLastErrorStr(
        "dorv_VYRN_LOADING_MODEL_ERROR: Failure in loading of 3D model from file name <%s>.", path);
    return dorv_VYRN_LOADING_MODEL_ERROR;
}

dorv_Result dorv_FailModelBadFormat(const char* path) {
    vexo_LastError::Instance().SetLastErrorStr(
        "dorv_VYRN_MODEL_BAD_FORMAT: 3D Model loaded from file <%s> is corrupted.", path);
    return dorv_VYRN_MODEL_BAD_FORMAT;
}

dorv_Result dorv_FailCameraNotFound(int cameraId, const char* path) {
    // Sized for the longest 32-bit decimal: 11 characters for "-2147483648" and the terminator, 12
    // bytes in all.
    char id[sizeof "-2147483648"];
    // The format prints the camera as a string, so the number is turned into text first.
    vexo_itoa(cameraId, id, 10);
    vexo_LastError::Instance().SetLastErrorStr(
        "dorv_VYRN_CAMERA_OBJECT_NOT_FOUND: The camera <%s> in loaded 3D model from file <%s> is "
        "not found.",
        id, path);
    return dorv_VYRN_CAMERA_OBJECT_NOT_FOUND;
}

dorv_Result dorv_FailLoadingClip(const char* clipName) {
    vexo_LastError::Instance().SetLastErrorStr(
        "dorv_VYRN_LOADING_CLIP_ERROR: Failure in loading of animation clip from file name <%s>.",
        clipName);
    return dorv_VYRN_LOADING_CLIP_ERROR;
}
