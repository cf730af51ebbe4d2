#include "Player/dorv_Result.h"

namespace {

constexpr unsigned long kPlayerMark = 0x80000;
constexpr unsigned long kFoundationMark = 0x20000;

} // namespace

dorv_Result dorv_RetCode2dorv_Result(unsigned long code) {
    if ((code & kPlayerMark) != 0) {
        return static_cast<dorv_Result>(code);
    }
    if ((code & kFoundationMark) != 0) {
        return dorv_UtilsRetCode2dorv_Result(static_cast<vexo_uint32>(code));
    }
    return code == vexo_OK ? dorv_OK : dorv_ERROR;
}

dorv_Result dorv_UtilsRetCode2dorv_Result(vexo_uint32 code) {
    switch (code) {
        case vexo_XML_ERROR: return dorv_UTILS_ERROR;
        case vexo_XML_LOAD_FILE_ERROR: return dorv_XML_LOAD_FILE_ERROR;
        case vexo_XML_SAVE_FILE_ERROR: return dorv_XML_SAVE_FILE_ERROR;
        case vexo_XML_NODE_ERROR: return dorv_XML_NODE_NOT_FOUND;
        default: return dorv_ERROR;
    }
}
