#pragma once

#include <string>
#include <vector>

#include "HostileInput.h"

/// Sound scene, themes and items files of our own, and what they refer to.
///
/// The model holds the objects that the world clock's scene names (camera 2, nodes 10 to 12,
/// globe 20, sun 41, zone band 46 under pivot 45, city groups 50 and 51 with markers 1000 and
/// 1001 and labels 3000 and 3001) and those of the small test scenes (a parallel camera 100,
/// panels 7 and 8). The shader appearance of mesh n has user id n + 1000. One clip, which moves
/// panel 7, turns node 10, fades pivot 45 and brings camera 2 closer, is saved under every clip
/// name that the files use.
namespace scene_files {

/// The names under which the hostile file of each kind is written, and which the companion
/// scene refers to.
constexpr const char* kSceneName = "scene.xml";
constexpr const char* kThemesName = "themes.xml";
constexpr const char* kItemsName = "items.xml";

/// The ids of the providers that the items files name.
constexpr const char* kProviderIds[] = {"cities", "map", "photos"};

/// Writes the model, clips, images, sound and second scene files that the files here refer to.
void writeAssets(const std::string& folder);

/// The file of each kind that keeps a hostile file of another kind company.
const std::string& companion(InputKind kind);

/// The seeds of one of the three kinds: the world clock's own files (its items layout generated
/// for two cities), the samples of the scene-file guide and the kinds of scene that the tests
/// write.
std::vector<std::string> seeds(InputKind kind);

} // namespace scene_files
