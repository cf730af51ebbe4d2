#pragma once

#include "vexo_String.h"

/// Where one scene's files lie.
class dorv_SceneFoldersData {
public:
    /// The model folder that the host gave.
    const vexo_String& GetContent3dPath() const { return mContent3dPath; }
    const vexo_String& GetSoundPath() const { return mSoundPath; }
    const vexo_String& GetRootXMLFullFileName() const { return mFullFileName; }
    const vexo_String& GetRootXMLShortFileName() const { return mShortFileName; }
    /// The scene file's folder with its last separator; empty for a bare file name.
    const vexo_String& GetXMLFolder() const { return mXMLFolder; }

    void SetContent3dPath(const vexo_String& path) { mContent3dPath = path; }
    void SetSoundPath(const vexo_String& path) { mSoundPath = path; }
    /// Also sets the short file name and the XML folder.
    void SetRootXMLFullFileNamePath(const vexo_String& path);

private:
    vexo_String mContent3dPath;
    vexo_String mSoundPath;
    vexo_String mFullFileName;
    vexo_String mShortFileName;
    vexo_String mXMLFolder;
};
