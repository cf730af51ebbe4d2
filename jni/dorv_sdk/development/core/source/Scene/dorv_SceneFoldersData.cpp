/*
 * Derives a scene file's short name and folder whenever its path is set.
 */
#include "Scene/dorv_SceneFoldersData.h"

#include "vexo_PathUtils.h"

void dorv_SceneFoldersData::SetRootXMLFullFileNamePath(const vexo_String& path) {
    mFullFileName = path;
    mShortFileName = vexo_GetShortFileName(path);
    mXMLFolder = vexo_GetPath(path);
}
