/*
 * Builds a small model and a clip in memory and holds the XML texts that use them, so that a scene
 * can be run from a folder that holds nothing else. writeAssets() fills the folder with what the
 * texts refer to by file name, seeds() hands out the texts of one kind as inputs, and companion()
 * gives the text that stands beside an input of another kind. The parts are tied together by ids
 * and names alone: a user id set in modelBytes() comes back as a track's target in clipBytes() and
 * as an attribute in the XML, so a change to one has to be carried to the others.
 */
#include "SceneFiles.h"

#include <fstream>
#include <iterator>
#include <string_view>

#include "ModelWriter/Shapes.h"
#include "support/ImageFiles.h"
#include "support/PanelShaders.h"
#include "support/TempDir.h"

#ifndef GLOBE_SOURCE_DIR
#error "GLOBE_SOURCE_DIR must name the project's folder, where the world clock's scene lies."
#endif

namespace scene_files {
namespace {

// Added to a shaded mesh's id to give its appearance's id. Meshes 7, 20, 41, 1000, 1001, 3000 and
// 3001 get 1007, 1020, 1041, 2000, 2001, 4000 and 4001, none of which is the id of another object
// in the model. kEveryPartThemes writes such sums out in its sub attributes, as in mesh 20 with
// sub 1020.
constexpr int kAppearanceIdOffset = 1000;

// A clip that a scene or items text newly names has to be added here, since writeAssets() goes
// through this list to decide which clip files exist.
constexpr const char* kClipNames[] = {"zoom.my", "shadow.my", "zone.my",
                                      "pose.my", "slide.clp", "ball_slide.clp"};

/// A mesh that shows "white.8888" through a shader appearance, placed at `position`.
MeshRecord shadedMesh(ModelFile& model, uint32_t id, const ShapeData& shape,
                      const Float3& position) {
    // The model holds the picture's name and its size of 4 by 4, not its pixels. The size has to
    // agree with the 64 bytes that writeAssets() stores under that name.
    const RecordIndex texture = addTexture(model, "white.8888", 4, 4);
    ShaderAppearanceRecord appearance =
        addShaders(model, kPanelVertexSource, kPanelFragmentSource,
                   {UniformEntry::ofTextures("tex_0", {texture}),
                    UniformEntry::ofFloats("material_state.diffuse_color", UniformEntry::kVec4,
                                           {1, 1, 1, 1})});
    appearance.userId = id + kAppearanceIdOffset;
    appearance.compositingMode = model.add(CompositingModeRecord());
    MeshRecord mesh = addGeometry(model, shape, model.add(appearance));
    mesh.userId = id;
    mesh.translation = position;
    // The mesh is returned without being added, although its geometry and appearance already are.
    // The caller decides where it belongs: groupOf() adds it as a child, and modelBytes() adds
    // panel 7 with no parent.
    return mesh;
}

/// A mesh with a lit material, which themes recolour.
MeshRecord materialMesh(ModelFile& model, uint32_t id, const Float3& position) {
    // This appearance has a material but no shaders, and its user id keeps the default. The two
    // meshes made this way, 8 and 46, are the ones that the material entry of kEveryPartThemes
    // names, with sub 0.
    AppearanceRecord appearance;
    appearance.material = model.add(MaterialRecord());
    appearance.compositingMode = model.add(CompositingModeRecord());
    MeshRecord mesh = addGeometry(model, quadShape(1, 1), model.add(appearance));
    mesh.userId = id;
    mesh.translation = position;
    return mesh;
}

// Adds the children in the order given and keeps their indices, so callers pass meshes that they
// have not added themselves. The group is returned without being added, which lets modelBytes()
// append more children to it first. An empty list gives a group with no children.
GroupRecord groupOf(ModelFile& model, uint32_t id, std::initializer_list<MeshRecord> children) {
    GroupRecord group;
    group.userId = id;
    for (const MeshRecord& child : children) {
        group.children.push_back(model.add(child));
    }
    return group;
}

// Binary mode keeps line ends and zero bytes as they are, and a file that already has this name is
// replaced. The stream is a temporary that closes at the end of the statement, so the file is
// complete when the function returns.
void put(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The view only borrows the vector's bytes for the length of the call. An empty vector gives an
// empty file.
void put(const std::string& path, const Bytes& bytes) {
    put(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Children are added before their parents, because a group stores the indices that add() returned
// for them. What has no parent here is added straight to the file.
Bytes modelBytes() {
    ModelFile model;
    // The camera starts at z 30, where the clip's track for it starts too. The clip ends at z 9,
    // still beyond the meshes, which are placed no farther out than z 8.
    CameraRecord globeCamera;
    globeCamera.userId = 2;
    globeCamera.fieldOfView = 45;
    globeCamera.translation = {0, 0, 30};
    model.add(globeCamera);
    // kFullerScene chooses this camera as a dynamic camera and kEveryPartScene as a built-in one,
    // both through main_camera_id 100.
    CameraRecord flatCamera;
    flatCamera.userId = 100;
    flatCamera.projection = CameraRecord::kParallel;
    flatCamera.fieldOfView = 8;
    flatCamera.translation = {0, 0, 10};
    model.add(flatCamera);

    // The globe is a child of node 10, so the clip's orientation track turns the globe through its
    // parent. The city groups below are not under node 10 and stay where they are when it turns.
    GroupRecord rotation =
        groupOf(model, 10, {shadedMesh(model, 20, sphereShape(6.75f, 8, 4), {})});
    // Nodes 11 and 12 are there to be found by id and hold nothing. They have to be appended
    // before the group itself is added below.
    for (const uint32_t id : {11, 12}) {
        rotation.children.push_back(model.add(groupOf(model, id, {})));
    }
    model.add(rotation);
    model.add(groupOf(model, 40, {shadedMesh(model, 41, quadShape(1, 1), {8, 0, 0})}));
    // Two nodes are needed because two things act on them: the clip's alpha track aims at pivot
    // 45, while the themes recolour the material of mesh 46.
    model.add(groupOf(model, 45, {materialMesh(model, 46, {0, 0, 7})}));
    // City 0 gets group 50, marker 1000 and label 3000 at x -2, and city 1 gets 51, 1001 and 3001
    // at x 2. worldClockScene() and worldClockItems() spell out the same ids for two cities, so
    // another city means a change in all three places.
    for (uint32_t city = 0; city < 2; ++city) {
        const float x = city == 0 ? -2.0f : 2.0f;
        model.add(groupOf(model, 50 + city,
                          {shadedMesh(model, 1000 + city, quadShape(0.5f, 0.5f), {x, 1, 7.5f}),
                           shadedMesh(model, 3000 + city, quadShape(2, 0.5f), {x, 2, 7.5f})}));
    }
    // Panels 7 and 8 have no group above them. They differ in kind: 7 has shaders and a texture, 8
    // has a material.
    model.add(shadedMesh(model, 7, quadShape(2, 2), {0, 0, 8}));
    model.add(materialMesh(model, 8, {3, -3, 8}));
    return model.bytes();
}

/// Frame 100, the last that the world clock's scene names, is about 4167 ms.
Bytes clipBytes() {
    // At 24 frames a second, frame 100 falls at 100 / 24 s, or 4167 ms. An end at 4200 ms keeps
    // that frame inside the clip.
    constexpr int kEnd = 4200;
    ModelFile clip;
    // The first key repeats the place that modelBytes() gives panel 7, so at position 0 the panel
    // stands where the model puts it. It then moves 4 units along x within a second.
    clip.addTrack(7, AnimationTrackRecord::kTranslation,
                  {KeyframeSequenceRecord::kLinear, {{0, {0, 0, 8}}, {1000, {4, 0, 8}}}});
    // The keys are quaternions with w last: the first is no turn at all, the second a quarter turn
    // about the y axis, since 0.7071 is both the sine and the cosine of 45 degrees, half the
    // angle. The sequence has a name of its own so that its duration can be set before the track
    // is added.
    KeyframeSequenceRecord turn(KeyframeSequenceRecord::kSlerp,
                                {{0, {0, 0, 0, 1}}, {kEnd, {0, 0.7071f, 0, 0.7071f}}});
    turn.duration = kEnd;
    clip.addTrack(10, AnimationTrackRecord::kOrientation, turn);
    // A step sequence holds a value until the next key, so pivot 45 has alpha 0 up to 160 ms and
    // alpha 1 from there on. The anchors "4;100" that kEveryPartScene gives zone.my begin at frame
    // 4, about 167 ms, when the band already shows.
    clip.addTrack(45, AnimationTrackRecord::kAlpha,
                  {KeyframeSequenceRecord::kStep, {{0, {0}}, {160, {1}}, {kEnd, {1}}}});
    clip.addTrack(2, AnimationTrackRecord::kTranslation,
                  {KeyframeSequenceRecord::kSpline, {{0, {0, 0, 30}}, {2000, {0, 0, 9}}}});
    return clip.bytes();
}

// Reads the file byte for byte, white space included, because stream buffer iterators skip
// nothing. A file that cannot be opened gives an empty string, not an error.
std::string readSource(const std::string& name) {
    std::ifstream file(std::string(GLOBE_SOURCE_DIR) + "/example/worldclock/" + name,
                       std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// The world clock's scene with the ids of the model's two cities, as its generator fills it in.
std::string worldClockScene() {
    // Each round searches from the start again, and the loop ends because the text put in does not
    // contain the token. A scene without the token comes back unchanged.
    std::string scene = readSource("scene.xml");
    const std::string token = "@CITY_IDS@";
    for (size_t at; (at = scene.find(token)) != std::string::npos;) {
        // Each city gives its label and then its marker, with the ids that modelBytes() makes for
        // cities 0 and 1.
        scene.replace(at, token.size(), "3000;1000;3001;1001");
    }
    return scene;
}

/// Shaped as the world clock's generator writes it: the map on the globe, a label for each city.
std::string worldClockItems() {
    // The map's item is fixed text that binds globe 20. The loop below adds one item for each
    // city, and the closing tags come last.
    std::string items = R"(<?xml version="1.0" encoding="UTF-8"?>
<data>
  <items cyclic="0" show_empty="1">
    <item static="1" dp_name="map" dp_pos="0" mesh_list="20">
      <layout geometry_id="20" field_name="day" image_width="8" image_height="4"
              image_format="e888"/>
    </item>
)";
    const char* zones[] = {"Europe/Paris", "Asia/Tokyo"};
    for (int city = 0; city < 2; ++city) {
        const std::string label = std::to_string(3000 + city);
        // Joins label, marker, the city's number twice and its time zone with a fixed separator.
        // City 0 gives "3000_._._1000_._._0_._._0_._._Europe/Paris".
        const std::string field = label + "_._._" + std::to_string(1000 + city) + "_._._" +
                                  std::to_string(city) + "_._._" + std::to_string(city) + "_._._" +
                                  zones[city];
        // The label's id fills both mesh_list and geometry_id, so the item and its layout name the
        // same mesh. The last raw string begins with the quote that closes field_name.
        items += R"(    <item static="1" dp_name="cities" dp_pos="0" mesh_list=")" + label +
                 "\">\n      <layout geometry_id=\"" + label + "\" field_name=\"" + field +
                 R"(" image_width="128" image_height="32" image_format="e8888"/>
    </item>
)";
    }
    return items + "  </items>\n</data>\n";
}

/// The guide's first scene.
constexpr const char* kFirstScene = R"(<dorv>
  <scene scene_name="./model.my" main_camera_type="built_in_camera"
         mem_usage="300" image_mem_usage="900" background_3d_enabled="1"/>
  <interactions>
    <trigger type="CLICK">
      <element type="3d" id_list="7">
        <action type="animation" name="ball_slide.clp" anchors="0;24" direction="forward">
          <interpolator type="const_velocity" speed="1"/>
        </action>
      </element>
    </trigger>
  </interactions>
</dorv>)";

/// The guide's fuller scene.
constexpr const char* kFullerScene = R"(<dorv>
  <scene scene_name="./model.my" themes_file_name="themes.xml" items_layout_file="./items.xml"
         main_camera_type="dynamic_camera" main_camera_id="100" near_plane="1" far_plane="50"
         mem_usage="300" image_mem_usage="900"/>
  <triggers>
    <trigger type="ONLOAD"><action type="send_event" name="ready" param="ball"/></trigger>
  </triggers>
  <interactions>
    <trigger type="FLICK_LEFT">
      <element type="area">
        <condition type="condition_animation" animation="ball_slide.clp" position="0"/>
        <action type="sequenced">
          <action type="animation" name="ball_slide.clp" anchors="0;24"
                  direction="forward" on_interrupt="finish" postevent="1">
            <interpolator type="deceleration" acceleration_percentage="50"/>
          </action>
          <action type="send_event" name="slid"/>
        </action>
      </element>
    </trigger>
  </interactions>
</dorv>)";

/// Every section, element, condition, action, interpolator and extra geometry that a scene can
/// hold, over the model's parallel camera. It keeps the other two kinds company.
constexpr const char* kEveryPartScene = R"(<dorv>
  <scene scene_name="./model.my" main_camera_type="built_in_camera" main_camera_id="100"
         themes_file_name="themes.xml" items_layout_file="./items.xml" mem_usage="400"
         background_3d_enabled="1" idle_render_optimize="1" hold_model_images="1">
    <extra_geometry>
      <geometry type="image2d" id="500" x="4" y="4" width="16" height="wrap_content" layer="1"
                grade="30" flip_vertical="1"/>
      <geometry type="billboard" id="501" width="8" height="8" anchor_mesh_id="8"
                offset_x_2d="2" offset_y_2d="-2" align_x="left" align_y="bottom" offset_depth="1"
                pick_offset_x="1" pick_offset_y="1" render_anchored_mesh="0"
                geometry_id_threshold="2" min_blend_threshold="0.2" max_blend_threshold="0.9"/>
    </extra_geometry>
  </scene>
  <triggers>
    <trigger type="ONLOAD"><action type="parallel" finish_with_first="1">
      <action type="send_event" name="loaded" param="every part"/>
      <action type="pause" ticks="3"/>
      <action type="loop_animation" name="shadow.my" operation="play">
        <interpolator type="const_velocity" speed="x2"/>
      </action>
    </action></trigger>
    <trigger type="ONUNLOAD"><action type="send_event" name="unloading"/></trigger>
    <trigger type="ONSUSPEND"><action type="send_event" name="suspended"/></trigger>
    <trigger type="ONRESUME"><action type="water_effect" operation="start"/></trigger>
  </triggers>
  <interactions>
    <trigger type="CLICK">
      <element type="3d" id_list="7;8;500;501">
        <condition type="condition_orientation" orientation="portrait"/>
        <action type="sequenced">
          <action type="send_content_touched" id="panel"/>
          <action type="blend_animation" mesh="8" color_from="4278190335" color_to="4294901760"
                  duration_ms="200" toReset="1" preevent="1" postevent="1"/>
        </action>
      </element>
      <element type="2d" mesh_id="7" x="0" y="0" width="2" height="2">
        <action type="send_row_ids"/>
      </element>
    </trigger>
    <trigger type="DOUBLE_CLICK"><element type="area">
      <action type="rotation" geometry_id="10" pivot_x="0" pivot_y="1" pivot_z="0"
              on_interrupt="continue" preevent="1" postevent="1">
        <interpolator type="set" time_like_first="1">
          <interpolator type="acceleration" acceleration_percentage="20" time_limit="300"/>
          <interpolator type="const_acceleration" acceleration_percentage="10"
                        revert_direction="1"/>
        </interpolator>
      </action>
    </element></trigger>
    <trigger type="FLICK_RIGHT"><element type="area">
      <condition type="condition_anim_speed" animation="zoom.my" speed="!0.5-2"/>
      <action type="relative_animation" name="zoom.my" anchors="0;24;36;42;48"
              direction="nearest_anchor" step="1" depends_on="shadow.my" depend_direction="-1"
              stay_on_anchor="1" cyclic="0" refresh_content="1" on_interrupt="abort">
        <interpolator type="deceleration" acceleration_percentage="50" time_limit="800"/>
        <action type="send_event" name="no_data"/>
      </action>
    </element></trigger>
    <trigger type="FLICK_LEFT"><element type="area">
      <condition type="condition_animation" animation="zoom.my" position="!0"/>
      <action type="animation" name="zoom.my" anchors="0;24" direction="previous" step="0"
              on_interrupt="stop">
        <interpolator type="const_velocity" time_limit="400"/>
      </action>
    </element></trigger>
    <trigger type="FLICK_UP"><element type="area">
      <action type="animation" name="zone.my" anchors="4;100" direction="backward" cyclic="1"
              toReset="1" on_interrupt="finish">
        <interpolator type="const_acceleration" acceleration_percentage="5"/>
      </action>
    </element></trigger>
    <trigger type="FLICK_DOWN"><element type="area">
      <action type="loop_animation" name="shadow.my" operation="stop"/>
    </element></trigger>
    <trigger type="DRAG"><element type="area"><action type="parallel">
      <action type="forward_animation" name="shadow.my" cyclic="1" durationX="24"
              durationY="12"/>
      <action type="touch_effects" operation="drag"/>
    </action></element></trigger>
    <trigger type="END_DRAG"><element type="area">
      <action type="touch_effects" operation="touch"/>
    </element></trigger>
    <trigger type="CUSTOM1"><element type="area">
      <action type="refresh_content" geometry_id="0" force_refresh="1"/>
    </element></trigger>
    <trigger type="CUSTOM2"><element type="area">
      <action type="refresh_content" geometry_id="3000" last_touched_only="1"/>
    </element></trigger>
    <trigger type="CUSTOM3"><element type="area"><action type="sequenced">
      <action type="activate_streaming" operation="activate" geometry_id="20"/>
      <action type="pause"/>
      <action type="activate_streaming" operation="deactivate" geometry_id="20"/>
    </action></element></trigger>
    <trigger type="CUSTOM4"><element type="area"><action type="sequenced">
      <action type="play_sound" name="click.wav"/>
      <action type="set_animation" name="pose.my" position="12" postevent="1"/>
      <action type="water_effect" operation="stop"/>
    </action></element></trigger>
    <trigger type="CUSTOM5"><element type="area">
      <action type="load_scene" name="other.xml"/>
    </element></trigger>
  </interactions>
</dorv>)";

/// A second scene, loaded over the first: its triggers come from a file of their own, and a click
/// unloads it again.
constexpr const char* kOtherScene = R"(<dorv>
  <scene scene_name="./model.my" main_camera_type="dynamic_camera" main_camera_id="300"
         mem_usage="100"/>
  <triggers link="./more.xml"/>
  <interactions>
    <trigger type="CLICK"><element type="area"><action type="unload_scene"/></element></trigger>
  </interactions>
</dorv>)";

// Written as more.xml, which kOtherScene and kLinkedScene both link to. The root is the linked
// section itself, with no dorv element around it.
constexpr const char* kMoreTriggers = R"(<triggers>
  <trigger type="ONLOAD"><action type="send_event" name="other"/></trigger>
</triggers>)";

// Written as gestures.xml, which kLinkedScene links to for its interactions. It plays slide.clp,
// so that name has to stay in kClipNames.
constexpr const char* kMoreGestures = R"(<interactions>
  <trigger type="DRAG"><element type="area">
    <action type="forward_animation" name="slide.clp" durationX="10"/>
  </element></trigger>
</interactions>)";

/// A scene whose sections lie in other files.
constexpr const char* kLinkedScene = R"(<dorv>
  <scene scene_name="./globe.my" main_camera_type="built_in_camera" mem_usage="50"/>
  <triggers link="./more.xml"/>
  <interactions link="./gestures.xml"/>
</dorv>)";

// The three textures get their size in three ways: sky_W4H4.565 has it in its name, blue.8888 has
// width and height attributes, and picture.png carries it in the file. The first two have to agree
// with the number of bytes that writeAssets() stores.
constexpr const char* kEveryPartThemes = R"(<scene_themes>
  <theme name="night">
    <material>
      <ambient a="255" r="10" g="10" b="10"/>
      <diffuse a="255" r="0" g="0" b="128"/>
      <emissive a="255" r="0" g="20" b="0"/>
      <specular a="255" r="255" g="255" b="255"/>
      <mesh id="8" sub="0"/>
      <mesh id="46" sub="0"/>
    </material>
    <texture name="sky_W4H4.565"><mesh id="7" sub="1007"/></texture>
    <background a="255" r="0" g="0" b="0"/>
  </theme>
  <theme name="day">
    <texture name="picture.png"><mesh id="20" sub="1020"/><mesh id="3000" sub="3000"/></texture>
    <texture name="blue.8888" width="4" height="4"><mesh id="1001" sub="2001"/></texture>
    <background a="255" r="200" g="220" b="255"/>
  </theme>
</scene_themes>)";

// Geometries 500 and 501 are not in the model: kEveryPartScene declares them as extra geometry, so
// this text belongs beside that scene. The layouts that name an image format each name a different
// one, and the layout of 500 names none and gives its size as 0 by 0. The color_to value
// 4294967295 is 2^32 - 1, the largest that 32 unsigned bits hold.
constexpr const char* kEveryPartItems = R"(<data>
  <items cyclic="1" show_empty="0">
    <item mat_index="0" mesh_list="7;8" dp_name="photos" dp_pos="1" dp_left_limit="-1000"
          dp_right_limit="1" show_default_image_on_load="1" show_content_on_load="0">
      <layout geometry_id="7" field_index="0" image_width="4" image_height="4"
              image_format="e8888" default_img_idx="0" default_image_on_refresh="1">
        <effect><action type="blend_animation" mesh="7" color_from="0" color_to="4294967295"
                        duration_ms="100"/></effect>
      </layout>
    </item>
    <item mat_index="1" mesh_list="500;501" dp_name="photos">
      <layout geometry_id="500" field_name="picture" image_width="0" image_height="0"/>
      <layout geometry_id="501" field_index="1" image_format="e4444"/>
    </item>
    <item static="1" mesh_list="20" dp_name="map">
      <layout geometry_id="20" field_name="day" image_width="8" image_height="4"
              image_format="eYCrCb"/>
    </item>
    <item mat_index="2" mesh_list="3000;3001" dp_name="cities" dp_pos="2">
      <layout geometry_id="3000" field_index="0" image_format="e5551"/>
      <layout geometry_id="3001" field_index="0" image_format="e565"/>
    </item>
  </items>
  <auto_updates>
    <auto_update anim_name="zoom.my" anchors="0;24;48" dp_name="photos" anchor_from_down="min"
                 anchor_from_up="all_up"/>
  </auto_updates>
  <groups><layout_group mesh_list="3000;3001"/></groups>
  <dp_caches>
    <dp_cache><cached_dp dp_name="cities"/><cached_dp dp_name="map"/><cache max_size="4"/></dp_cache>
  </dp_caches>
</data>)";

// Names no texture, only panel 7 and a background colour, so it needs no picture file.
constexpr const char* kGuideThemes = R"(<scene_themes>
  <theme name="night">
    <material>
      <diffuse a="255" r="0" g="0" b="128"/>
      <mesh id="7" sub="0"/>
    </material>
    <background a="255" r="0" g="0" b="0"/>
  </theme>
</scene_themes>)";

// Panel 7 is part of the model itself, so this text does not depend on a scene that declares extra
// geometry, as kEveryPartItems does.
constexpr const char* kGuideItems = R"(<data>
  <items>
    <item mat_index="0" mesh_list="7" dp_name="photos">
      <layout geometry_id="7" field_index="0" image_width="4" image_height="4"
              image_format="e8888"/>
    </item>
  </items>
</data>)";

} // namespace

// The folder has to end with a separator, because file names are appended to it directly. The
// model and the clip are built on the first call and kept, so later calls only write them again.
// The files named by kSceneName, kThemesName and kItemsName are left to the caller.
void writeAssets(const std::string& folder) {
    static const Bytes model = modelBytes();
    static const Bytes clip = clipBytes();
    put(folder + "model.my", model);
    // kLinkedScene asks for globe.my where the other scenes here ask for model.my, so the same
    // bytes go under both names.
    put(folder + "globe.my", model);
    for (const char* name : kClipNames) {
        put(folder + name, clip);
    }
    // Raw pixels have no header, so the length has to fit the size stated elsewhere: 4 by 4 pixels
    // take 64 bytes at four bytes each and 32 bytes at two.
    put(folder + "white.8888", Bytes(4 * 4 * 4, 0xFF));
    put(folder + "blue.8888", Bytes(4 * 4 * 4, 0x80));
    put(folder + "sky_W4H4.565", Bytes(4 * 4 * 2, 0x3C));
    put(folder + "picture.png", encodePng(noisyPicture(8, 4, 3)));
    // These are 64 zero bytes without the RIFF header that starts a WAV file, so play_sound finds
    // a file but no sound data in it.
    put(folder + "click.wav", Bytes(64, 0));
    // kEveryPartScene loads other.xml from its CUSTOM5 trigger, and that scene in turn links to
    // more.xml, so the two files go together.
    put(folder + "other.xml", kOtherScene);
    put(folder + "more.xml", kMoreTriggers);
    put(folder + "gestures.xml", kMoreGestures);
}

// Kinds other than themes and items get the scene. The strings are made once, on the first call,
// and last until the program ends, so the reference stays valid. The three texts fit one another:
// the scene links to the other two by name and declares the extra geometry that the items use.
const std::string& companion(InputKind kind) {
    static const std::string scene = kEveryPartScene;
    static const std::string themes = kEveryPartThemes;
    static const std::string items = kEveryPartItems;
    return kind == InputKind::kThemes ? themes : kind == InputKind::kItems ? items : scene;
}

// Builds the list anew on each call and reads the world clock's files again each time. The linked
// sections kMoreTriggers and kMoreGestures are not seeds of their own; they are reached through
// the scenes that link to them.
std::vector<std::string> seeds(InputKind kind) {
    switch (kind) {
        case InputKind::kScene:
            return {worldClockScene(), kFirstScene, kFullerScene,
                    kEveryPartScene,   kOtherScene, kLinkedScene};
        // The world clock's themes are used as read, with no token to fill in.
        case InputKind::kThemes: return {readSource("themes.xml"), kGuideThemes, kEveryPartThemes};
        case InputKind::kItems: return {worldClockItems(), kGuideItems, kEveryPartItems};
        default: return {};
    }
}

} // namespace scene_files
