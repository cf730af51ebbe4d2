#pragma once

#include "vexo_Types.h"

class VyrnAppearance;
class VyrnAppearanceBase;
class VyrnCamera;
class VyrnGroup;
class VyrnMesh;
class VyrnNode;
class VyrnShaderAppearance;
class VyrnShaderUniforms;
class VyrnTexture2D;
class VyrnTransform;
class VyrnTransformable;

/// The player's ways of working on engine objects. Each operation on an appearance serves both the
/// fixed-function and the shader kind, and has a form for a mesh's appearance `index`.
///
/// A null argument, or an appearance, material, texture or uniform that is not there, gives null,
/// false or 0 and changes nothing.
class dorv_VYRN_Utils {
public:
    enum EMaterialType : vexo_int32 { kAmbient = 0, kDiffuse = 1, kEmissive = 2, kSpecular = 3 };

    dorv_VYRN_Utils() = delete;

    /// Null unless the object with that user id is a camera, a group, a mesh or a plain node.
    static VyrnNode* FindNode(VyrnGroup* root, int userId);
    static VyrnTransformable* FindTransformable(VyrnGroup* root, int userId);

    /// Projects a point through a 4 x 4 matrix, given row by row, to two normalised coordinates.
    static void Convert3dTo2d(float x, float y, float z, const float* matrix, float* out);
    /// The matrix from world to clip space; false when the camera has no usable one.
    static bool GetViewProjection(VyrnCamera* camera, VyrnTransform& out);
    /// The node's rectangle in pixels from the display's bottom-left corner.
    static bool GetObjectBoundingBox2D(VyrnNode* node, VyrnCamera* camera, vexo_Rect* rect);

    /// Null when the index is out of range or its slot is empty.
    static VyrnAppearanceBase* GetAppearance(VyrnMesh* mesh, int index);

    /// Colours are 0xAARRGGBB.
    static void SetMaterialColor(VyrnAppearanceBase* appearance, EMaterialType type,
                                 vexo_uint32 color);
    static void SetMaterialColor(VyrnMesh* mesh, EMaterialType type, vexo_uint32 color, int index);
    static vexo_uint32 GetMaterialColor(VyrnAppearanceBase* appearance, EMaterialType type);
    static vexo_uint32 GetMaterialColor(VyrnMesh* mesh, EMaterialType type, int index);

    /// A shader appearance's texture is that of its uniform "tex_0", whatever the unit.
    static VyrnTexture2D* GetTexture2d(VyrnAppearanceBase* appearance, int unit);
    static VyrnTexture2D* GetTexture2d(VyrnMesh* mesh, int index, int unit);
    static VyrnTexture2D* GetTexture2d(const VyrnShaderUniforms& uniforms);
    static void SetTexture2d(VyrnAppearanceBase* appearance, VyrnTexture2D* texture, int unit);
    static void SetTexture2d(VyrnMesh* mesh, VyrnTexture2D* texture, int index, int unit);
    /// Returns the texture that was scaled.
    static VyrnTexture2D* SetTextureScale(VyrnMesh* mesh, float sx, float sy, int index, int unit);

    /// Uploads pixels into a texture whose image has exactly this size and engine format.
    static void SetImageBuffer(VyrnAppearanceBase* appearance, const unsigned char* pixels,
                               unsigned width, unsigned height, int format, int unit);
    static void SetImageBuffer(VyrnMesh* mesh, const unsigned char* pixels, unsigned width,
                               unsigned height, int format, int index, int unit);

    /// A new appearance, the caller's, that shares the compositing and polygon modes and no more.
    static VyrnAppearance* CopyAppearance(VyrnAppearance* source);
    /// The engine's duplicate, the caller's.
    static VyrnShaderAppearance* CopyAppearance(VyrnShaderAppearance* source);

    /// GL's pixel format and type for an engine image format; 0 for an unknown one.
    static unsigned ConvertVYRNTextureFormat2GL(int format);
    static unsigned ConvertVYRNTextureType2GL(int format);
    /// The engine material's colour target, and the name of the shader uniform, for a colour.
    static int Convert2VYRN(EMaterialType type);
    static const char* Convert2ShaderUniform(EMaterialType type);

    /// By engine image format, from the first (alpha) to the last (4-bit PVRTC with alpha).
    static constexpr int kFirstTableFormat = 96;
    static constexpr int kTableFormats = 13;
    static const unsigned ms_textureFormatTable[kTableFormats];
    static const unsigned ms_textureTypeTable[kTableFormats];
};
