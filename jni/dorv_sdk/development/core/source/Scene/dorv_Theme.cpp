/*
 * Finds a named theme in an XML file and applies its child nodes, in the order of the file, to the
 * scene's meshes and background. Textures keep their objects and get another image, which comes
 * from a list of images loaded earlier or is loaded and added to it. Meshes are looked up through
 * the branch, so Init must open it before a theme is set. The first texture or material node that
 * fails ends the whole theme, with the reason in many cases left as last-error text.
 */
#include "Scene/dorv_Theme.h"

#include <array>
#include <optional>

#include "Core/VyrnError.h"
#include "Geometry/VyrnMesh.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnWorld.h"
#include "Scene/dorv_VYRN_Utils.h"
#include "Shader/VyrnShaderAppearance.h"
#include "vexo_LastError.h"
#include "vexo_PathUtils.h"
#include "vexo_XmlChildren.h"

namespace {

using Color = std::optional<vexo_uint32>;

/// By dorv_VYRN_Utils::EMaterialType.
constexpr const char* kColorNodes[] = {"ambient", "diffuse", "emissive", "specular"};

constexpr vexo_pair<const char*, eImageType> kImageTypes[] = {
    {"png", kImagePng},      {"565", kImageRaw565},   {"888", kImageRaw888},
    {"4444", kImageRaw4444}, {"5551", kImageRaw5551}, {"8888", kImageRaw8888},
};

vexo_LastError& lastError() {
    return vexo_LastError::Instance();
}

/// Moves to the next sibling that is an element, whatever its name.
bool toNextElement(vexo_IxNode* node) {
    // Text and comments between elements are stepped over. When the siblings run out the loop ends
    // too, and the check after it tells the two cases apart.
    while (node->ToNextSibling() == vexo_OK && node->GetType() != vexo_IxNode::kElement) {
    }
    return node->HasNode();
}

/// 0xAARRGGBB; nothing when a channel is out of range.
Color readColor(const vexo_IxNode* node) {
    vexo_uint32 color = 0;
    // The order of the channels puts alpha in the top byte: a=255, r=16, g=32, b=0 gives
    // 0xFF102000. One channel out of range discards the whole colour.
    for (const char* channel : {"a", "r", "g", "b"}) {
        const int value = node->GetIntAttribute(channel);
        if (value < 0 || value > UINT8_MAX) {
            return std::nullopt;
        }
        color = color << 8 | static_cast<vexo_uint32>(value);
    }
    return color;
}

void applyColors(const vexo_IxNode* material, VyrnAppearanceBase* appearance) {
    for (size_t type = 0; type < std::size(kColorNodes); ++type) {
        // A new cursor for each colour starts the search at the material again, so the colour
        // nodes may come in any order. A colour that is absent or out of range leaves that part of
        // the material unchanged.
        const vexo_XmlCursor node(material);
        if (node->ToFirstChild(kColorNodes[type]) != vexo_OK) {
            continue;
        }
        if (const Color color = readColor(node.Get())) {
            dorv_VYRN_Utils::SetMaterialColor(
                appearance, static_cast<dorv_VYRN_Utils::EMaterialType>(type), *color);
        }
    }
}

/// The appearance that a texture's target names, or null with the last-error text set.
VyrnAppearanceBase* findTextureTarget(const dorv_MeshTable& meshes, const vexo_IxNode* target,
                                      const vexo_String& imageName) {
    const int meshId = target->GetIntAttribute("id");
    const int appearanceId = target->GetIntAttribute("sub");
    const VyrnMesh* mesh = meshes.find(meshId);
    if (mesh == nullptr) {
        lastError().SetLastErrorStr(
            "dorv_THEME_TEXTURE_INVALID_MESH_ID: The mesh id <%d> mentioned in theme xml file is "
            "invalid (texture <%s> cannot be set).",
            meshId, imageName.c_str());
        return nullptr;
    }
    // The `sub` attribute is compared with the appearance's user id, not with its position in the
    // mesh. With user ids 7 and 9, a `sub` of 9 finds the second appearance. SetMaterial reads
    // `sub` as a position instead.
    for (uint32_t i = 0; i < mesh->getAppearanceCount(); ++i) {
        VyrnAppearanceBase* appearance = mesh->getAppearance(i);
        if (appearance != nullptr && appearance->getUserID() == appearanceId) {
            return appearance;
        }
    }
    lastError().SetLastErrorStr(
        "dorv_THEME_TEXTURE_INVALID_APPEARANCE_INDEX: The mesh appearance index <%d> mentioned in "
        "theme xml file is invalid (texture <%s> cannot be set to mesh <%d>).",
        appearanceId, imageName.c_str(), meshId);
    return nullptr;
}

void showImage(const VyrnAppearanceBase& appearance, VyrnImage2D* image) {
    if (appearance.getType() != Object3DType::kShaderAppearance) {
        return;
    }
    // Only the image inside an existing texture is replaced, so whatever else shares that texture
    // object shows the new image as well. The image still belongs to the theme.
    for (const VyrnShaderUniforms* uniforms :
         static_cast<const VyrnShaderAppearance&>(appearance).getShaderUniforms()) {
        if (VyrnTexture2D* texture = dorv_VYRN_Utils::GetTexture2d(*uniforms)) {
            texture->setImage(image);
        }
    }
}

} // namespace

bool dorv_Theme::StringToImageType(const vexo_String& name, eImageType& type) {
    for (const auto& [typeName, imageType] : kImageTypes) {
        if (name == typeName) {
            type = imageType;
            return true;
        }
    }
    return false;
}

void dorv_Theme::Init(const vexo_String& imageFolder) {
    mImageFolder = imageFolder;
    mBranch.Open();
}

void dorv_Theme::ReleaseResources() {
    for (const LoadedImage& loaded : mImages) {
        delete loaded.image;
    }
    mImages.clear();
}

bool dorv_Theme::SetTheme(const vexo_String& themesFile, const vexo_String& name,
                          VyrnWorld* world) {
    // A copy: `name` may be this theme's own name, which is cleared below.
    const vexo_String wanted = name;
    const vexo_String shortFileName = vexo_GetShortFileName(themesFile);
    mName.clear();

    const vexo_XmlCursor theme;
    if (theme->LoadFile(themesFile.c_str()) != vexo_OK) {
        lastError().SetLastErrorStr(
            "dorv_THEMES_LOADING_XML_FILE_ERROR: Theme <%s> cannot be applied, because themes' xml "
            "file <%s> is missing or not properly formated.",
            wanted.c_str(), shortFileName.c_str());
        return false;
    }
    bool found =
        theme->ToFirstChild("scene_themes") == vexo_OK && theme->ToFirstChild("theme") == vexo_OK;
    // Only the first step asks for an element called "theme". After it, a sibling element of any
    // kind matches if its `name` is the wanted one, and the first match wins.
    while (found && theme->GetAttribute("name") != wanted) {
        found = toNextElement(theme.Get());
    }
    if (!found) {
        lastError().SetLastErrorStr("dorv_THEME_NOT_FOUND: Theme <%s> cannot be found in <%s>.",
                                    wanted.c_str(), shortFileName.c_str());
        return false;
    }
    if (!Apply(theme.Get(), world)) {
        return false;
    }
    mName = wanted;
    return true;
}

bool dorv_Theme::Apply(vexo_IxNode* theme, VyrnWorld* world) {
    // Later nodes are applied over earlier ones, so the last of two that touch the same target
    // wins. Nodes of an unknown kind are ignored, and a background cannot make the theme fail.
    for (vexo_IxNode* node : vexo_XmlChildren(theme)) {
        const vexo_String kind = node->GetValue();
        if ((kind == "texture" && !SetTexture(node)) ||
            (kind == "material" && !SetMaterial(node))) {
            return false;
        }
        if (kind == "background") {
            SetBackground(node, world);
        }
    }
    return true;
}

bool dorv_Theme::SetTexture(vexo_IxNode* node) {
    const vexo_String name = node->GetAttribute("name");
    VyrnImage2D* image = LoadImage(node);
    if (image == nullptr) {
        setLastError(kErrNone);
        lastError().SetLastErrorStr(
            "dorv_THEME_LOADING_TEXTURE_ERROR: Failure in loading theme texture <%s>.",
            name.c_str());
        return false;
    }
    const dorv_MeshTable* meshes = mBranch.Get(dorv_DATA_MESH_TABLE_ID);
    if (meshes == nullptr) {
        return false;
    }
    // One target that is found is enough for success. If one of three targets names an unknown
    // mesh, the other two still get the image and the result is true, though the error text of the
    // bad one was set. A node without targets fails.
    bool applied = false;
    for (const vexo_IxNode* target : vexo_XmlChildren(node)) {
        if (const VyrnAppearanceBase* appearance = findTextureTarget(*meshes, target, name)) {
            showImage(*appearance, image);
            UpdateGLChangesObserver();
            applied = true;
        }
    }
    return applied;
}

// A name that starts with a slash is used as a full path, and others are joined to the image
// folder. The path and the requested size together identify an image, so one file asked for at 64
// x 64 and at 128 x 128 is loaded and kept twice.
VyrnImage2D* dorv_Theme::LoadImage(const vexo_IxNode* node) {
    const vexo_String name = node->GetAttribute("name");
    LoadedImage wanted{name.at(0) == '/' ? name : vexo_CreatePath(mImageFolder, name),
                       node->GetIntAttribute("width"), node->GetIntAttribute("height"), nullptr};
    for (const LoadedImage& loaded : mImages) {
        if (loaded.path == wanted.path && loaded.width == wanted.width &&
            loaded.height == wanted.height) {
            return loaded.image;
        }
    }

    // The loader puts its base directory before raw files only, and it may be another scene's.
    VyrnMyLoader* loader = VyrnMyLoader::Instance();
    loader->setBaseDirectory("");
    wanted.image =
        loader->loadImage(wanted.path.c_str(), kImageByExtension, wanted.width, wanted.height);
    // The loader is shared, so the base directory emptied for this call is set to this theme's
    // folder afterwards, whether or not the image was loaded.
    loader->setBaseDirectory(mImageFolder.c_str());
    // An image that cannot be added to the list would have no owner to delete it later, so it is
    // deleted here and counts as not loaded.
    if (wanted.image != nullptr && !mImages.push_back(wanted)) {
        delete wanted.image;
        return nullptr;
    }
    return wanted.image;
}

bool dorv_Theme::SetMaterial(vexo_IxNode* node) {
    const dorv_MeshTable* meshes = mBranch.Get(dorv_DATA_MESH_TABLE_ID);
    if (meshes == nullptr) {
        return false;
    }
    const vexo_XmlCursor target(node);
    // From the first "mesh" child on, every following element is read as a target, whatever its
    // name. Colour nodes therefore belong before the first mesh. A bad target ends the walk, and
    // meshes already handled keep their new colours.
    for (bool more = target->ToFirstChild("mesh") == vexo_OK; more;
         more = toNextElement(target.Get())) {
        const int meshId = target->GetIntAttribute("id");
        const int index = target->GetIntAttribute("sub");
        VyrnMesh* mesh = meshes->find(meshId);
        if (mesh == nullptr) {
            lastError().SetLastErrorStr(
                "dorv_THEME_MATERIAL_INVALID_MESH_ID: The mesh id <%d> mentioned in theme xml file "
                "is invalid (the color of mesh material cannot be changed).",
                meshId);
            return false;
        }
        // Here `sub` is a position: with two appearances, 0 and 1 pass and 2 is refused.
        if (index < 0 || static_cast<uint32_t>(index) >= mesh->getAppearanceCount()) {
            lastError().SetLastErrorStr(
                "dorv_THEME_MATERIAL_INVALID_APPEARANCE_INDEX: The mesh appearance index <%d> "
                "mentioned in theme xml file is invalid (material color of mesh <%d> cannot be "
                "changed).",
                index, meshId);
            return false;
        }
        UpdateGLChangesObserver();
        // The position may be valid but its slot empty. GetAppearance then gives null, which
        // SetMaterialColor ignores.
        applyColors(node, dorv_VYRN_Utils::GetAppearance(mesh, index));
    }
    return true;
}

void dorv_Theme::SetBackground(const vexo_IxNode* node, VyrnWorld* world) {
    // A missing world, a world without a background or a colour out of range leaves the background
    // as it is.
    VyrnBackground* background = world != nullptr ? world->getBackground() : nullptr;
    const Color color = readColor(node);
    if (background != nullptr && color) {
        background->setColor(*color);
        UpdateGLChangesObserver();
    }
}
