#include "WorldClockModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "JpegPixels.h"
#include "ModelWriter/Shapes.h"

namespace worldclock {
namespace {

constexpr double kDegree = M_PI / 180;
constexpr char kDelimiter[] = "_._._";
constexpr float kMarkerRadius = 6.795f;
constexpr float kLabelRadius = 6.80f;
constexpr float kZoneBandRadius = 6.765f;
constexpr char kCityIdsToken[] = "@CITY_IDS@";
/// Of the picture a city's dot asks for as a face of its city.
constexpr int kDotPictureSize = 4;
/// A dot fades out only at the rim; a label, seen ever more askew towards it, already where it
/// would be squeezed to under two thirds of its height, too little for its text to be read. Its
/// fade also hides every label on the far side, which is why labels can leave the depth test
/// out: neither the globe's wire grid nor the band then covers any part of their text.
constexpr float kDotFade[] = {0.05f, 0.3f};
constexpr float kLabelFade[] = {0.6f, 0.72f};
/// Of the camera: the field of view across the shorter side of the picture, whatever its shape,
/// in which the globe at zoom level 0 fills 93 percent of that side. The scene player keeps the
/// vertical field when the picture is at least as wide as the camera's aspect, else the
/// horizontal one; with an aspect of 1 that is the field across the shorter side.
constexpr float kCameraAspect = 1;
const float kShorterSideFieldOfView =
    static_cast<float>(2 * std::atan(0.6 * std::tan(22.5 * M_PI / 180)) * 180 / M_PI);

constexpr char kGlobeVertexSource[] = R"(
uniform mat4 u_modelViewProjection;
uniform mat4 u_modelView;
attribute vec4 a_position;
attribute vec3 a_normal;
attribute vec2 a_texcoord;
varying vec2 v_texcoord;
varying vec3 v_normal;
void main() {
    // The maps have north in their first row.
    v_texcoord = vec2(a_texcoord.x, 1.0 - a_texcoord.y);
    v_normal = (u_modelView * vec4(a_normal, 0.0)).xyz;
    gl_Position = u_modelViewProjection * a_position;
}
)";

// Both the normal and the way to the sun are in eye space; the sun turns with the shadow clip.
constexpr char kGlobeFragmentSource[] = R"(
precision mediump float;
uniform sampler2D tex_0;
uniform sampler2D u_night;
uniform vec3 u_toSun;
varying vec2 v_texcoord;
varying vec3 v_normal;
void main() {
    float light = dot(normalize(v_normal), u_toSun);
    float daylight = smoothstep(-0.08, 0.08, light);
    vec3 day = texture2D(tex_0, v_texcoord).rgb;
    vec3 night = day * 0.12 + texture2D(u_night, v_texcoord).rgb;
    gl_FragColor = vec4(mix(night, day, daylight), 1.0);
}
)";

// Markers and labels face outwards along their +z, and fade out towards the globe's rim as they
// turn away from the eye: over the range of the cosine of that angle that u_fade gives.
constexpr char kSurfaceVertexSource[] = R"(
uniform mat4 u_modelViewProjection;
uniform mat4 u_modelView;
uniform float u_alpha;
uniform vec2 u_fade;
attribute vec4 a_position;
attribute vec2 a_texcoord;
varying vec2 v_texcoord;
varying float v_alpha;
void main() {
    vec3 eye = (u_modelView * a_position).xyz;
    vec3 outward = normalize((u_modelView * vec4(0.0, 0.0, 1.0, 0.0)).xyz);
    v_alpha = u_alpha * smoothstep(u_fade.x, u_fade.y, dot(outward, normalize(-eye)));
    v_texcoord = vec2(a_texcoord.x, 1.0 - a_texcoord.y);
    gl_Position = u_modelViewProjection * a_position;
}
)";

constexpr char kLabelFragmentSource[] = R"(
precision mediump float;
uniform sampler2D tex_0;
varying vec2 v_texcoord;
varying float v_alpha;
void main() {
    vec4 picture = texture2D(tex_0, v_texcoord);
    gl_FragColor = vec4(picture.rgb, picture.a * v_alpha);
}
)";

constexpr char kMarkerFragmentSource[] = R"(
precision mediump float;
struct Material { vec4 diffuse_color; };
uniform Material material_state;
varying vec2 v_texcoord;
varying float v_alpha;
void main() {
    // A round dot with a dark rim.
    float r = length(v_texcoord - vec2(0.5)) * 2.0;
    vec3 colour = mix(material_state.diffuse_color.rgb, vec3(0.1), smoothstep(0.55, 0.75, r));
    gl_FragColor = vec4(colour, material_state.diffuse_color.a * v_alpha * (1.0 - smoothstep(0.85, 1.0, r)));
}
)";

constexpr char kBandVertexSource[] = R"(
uniform mat4 u_modelViewProjection;
attribute vec4 a_position;
void main() {
    gl_Position = u_modelViewProjection * a_position;
}
)";

constexpr char kBandFragmentSource[] = R"(
precision mediump float;
struct Material { vec4 diffuse_color; };
uniform Material material_state;
uniform float u_alpha;
void main() {
    gl_FragColor = vec4(material_state.diffuse_color.rgb, material_state.diffuse_color.a * u_alpha);
}
)";

double azimuthOf(double longitude) {
    return (kPrimeMeridianAzimuth + longitude) * kDegree;
}

/// The angle between two places, in degrees.
double separation(const ZoneCity& a, const ZoneCity& b) {
    const double la = a.latitude * kDegree;
    const double lb = b.latitude * kDegree;
    const double cosine =
        std::sin(la) * std::sin(lb) +
        std::cos(la) * std::cos(lb) * std::cos((a.longitude - b.longitude) * kDegree);
    return std::acos(std::clamp(cosine, -1.0, 1.0)) / kDegree;
}

/// A label's width in the world: about 130 pixels of a 480 by 800 display at the level that first
/// shows it.
float labelWidth(int level) {
    return 0.135f * (kCameraDistances[level] - kWireRadius);
}

/// The rotation whose columns are east, north and up at a place: it turns a shape facing +z
/// with +y up so that it lies on the globe there, upright.
Float4 surfaceOrientation(double latitude, double longitude) {
    const double a = azimuthOf(longitude);
    const double p = latitude * kDegree;
    const double m[3][3] = {
        {std::cos(a), -std::sin(p) * std::sin(a), std::cos(p) * std::sin(a)},
        {0, std::cos(p), std::sin(p)},
        {-std::sin(a), -std::sin(p) * std::cos(a), std::cos(p) * std::cos(a)},
    };
    double x, y, z, w;
    const double trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0) {
        const double s = std::sqrt(trace + 1) * 2;
        w = s / 4;
        x = (m[2][1] - m[1][2]) / s;
        y = (m[0][2] - m[2][0]) / s;
        z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const double s = std::sqrt(1 + m[0][0] - m[1][1] - m[2][2]) * 2;
        w = (m[2][1] - m[1][2]) / s;
        x = s / 4;
        y = (m[0][1] + m[1][0]) / s;
        z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        const double s = std::sqrt(1 + m[1][1] - m[0][0] - m[2][2]) * 2;
        w = (m[0][2] - m[2][0]) / s;
        x = (m[0][1] + m[1][0]) / s;
        y = s / 4;
        z = (m[1][2] + m[2][1]) / s;
    } else {
        const double s = std::sqrt(1 + m[2][2] - m[0][0] - m[1][1]) * 2;
        w = (m[1][0] - m[0][1]) / s;
        x = (m[0][2] + m[2][0]) / s;
        y = (m[1][2] + m[2][1]) / s;
        z = s / 4;
    }
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
            static_cast<float>(w)};
}

/// The band of a time zone as one strip for each of its rows, west to east, in narrow columns
/// that keep it above the globe's surface.
ShapeData zoneBandShape(const ZoneBand& zone) {
    ShapeData band;
    for (int row = 0; row < ZoneBand::kRows; ++row) {
        const double width = zone.east[row] - zone.west[row];
        // Of at most three degrees each.
        const int columns = static_cast<int>(std::ceil(width / 3));
        for (int column = 0; column <= columns; ++column) {
            const double azimuth = azimuthOf(zone.west[row] + width * column / columns);
            // North before south, so that the strip faces outwards.
            for (const int edge : {row + 1, row}) {
                const double latitude = (-80 + ZoneBand::kRowDegrees * edge) * kDegree;
                const Float3 normal = {static_cast<float>(std::cos(latitude) * std::sin(azimuth)),
                                       static_cast<float>(std::sin(latitude)),
                                       static_cast<float>(std::cos(latitude) * std::cos(azimuth))};
                for (const float component : normal) {
                    band.positions.push_back(component * kZoneBandRadius);
                    band.normals.push_back(component);
                }
                band.texCoords.insert(band.texCoords.end(),
                                      {static_cast<float>(column) / columns,
                                       static_cast<float>(edge) / ZoneBand::kRows});
                band.indices.push_back(static_cast<uint16_t>(band.indices.size()));
            }
        }
        band.stripLengths.push_back(2 * (columns + 1));
    }
    return band;
}

RecordIndex blended(ModelFile& model) {
    CompositingModeRecord mode;
    mode.blending = CompositingModeRecord::kAlpha;
    mode.writesDepth = false;
    return model.add(mode);
}

UniformEntry boundToMesh(ModelFile& model, const char* name, int32_t type, int32_t code) {
    return UniformEntry::boundTo(name, type, {model.currentMesh()}, code);
}

UniformEntry diffuse(const Float4& rgba) {
    return UniformEntry::ofFloats("material_state.diffuse_color", UniformEntry::kVec4,
                                  {rgba.begin(), rgba.end()});
}

struct MapSize {
    int width = 0;
    int height = 0;
};

/// Decodes a map into a raw file that the engine's loader reads as it stands.
bool writeMap(const std::string& from, const std::string& to, MapSize& size, std::string& error) {
    RgbPixels pixels;
    if (!readJpeg(from, pixels, error)) {
        return false;
    }
    if (size.width != 0 && (pixels.width != size.width || pixels.height != size.height)) {
        error = from + " is not the size of the day map";
        return false;
    }
    size = {pixels.width, pixels.height};
    std::ofstream file(to, std::ios::binary);
    file.write(reinterpret_cast<const char*>(pixels.bytes.data()),
               static_cast<std::streamsize>(pixels.bytes.size()));
    if (!file) {
        error = "cannot write " + to;
    }
    return static_cast<bool>(file);
}

/// Appearances that several meshes share.
struct Looks {
    RecordIndex marker = kNoRecord;
    /// The labels' compositing.
    RecordIndex label = kNoRecord;
};

UniformEntry fade(const float (&range)[2]) {
    return UniformEntry::ofFloats("u_fade", UniformEntry::kVec2, {range[0], range[1]});
}

/// A label's own texture, smoothed: a label is seldom drawn at the size of its picture.
RecordIndex labelPicture(ModelFile& model) {
    ImageRecord image;
    image.fileName = "label.8888";
    image.width = kLabelWidth;
    image.height = kLabelHeight;
    image.format = ImageRecord::kRgba;
    TextureRecord texture;
    texture.image = model.add(image);
    texture.imageFilter = TextureRecord::kLinear;
    return model.add(texture);
}

RecordIndex addGlobe(ModelFile& model, RecordIndex sun, const MapSize& size) {
    TextureRecord day;
    day.image = model.add([&] {
        ImageRecord image;
        image.fileName = "day.888";
        image.format = ImageRecord::kRgb;
        image.width = size.width;
        image.height = size.height;
        return image;
    }());
    day.imageFilter = TextureRecord::kLinear;
    day.wrapS = TextureRecord::kRepeat;
    TextureRecord night = day;
    night.image = model.add([&] {
        ImageRecord image;
        image.fileName = "night.888";
        image.format = ImageRecord::kRgb;
        image.width = size.width;
        image.height = size.height;
        return image;
    }());
    const RecordIndex dayTexture = model.add(day);
    const RecordIndex nightTexture = model.add(night);
    ShaderAppearanceRecord appearance = addShaders(
        model, kGlobeVertexSource, kGlobeFragmentSource,
        {UniformEntry::ofTextures("tex_0", {dayTexture}),
         UniformEntry::ofTextures("u_night", {nightTexture}),
         boundToMesh(model, "u_modelView", UniformEntry::kMat4, UniformEntry::kModelView),
         UniformEntry::boundTo("u_toSun", UniformEntry::kVec3, {sun}, UniformEntry::kLightVector)});
    appearance.compositingMode = model.add(CompositingModeRecord());
    MeshRecord globe = addGeometry(model, sphereShape(kGlobeRadius, 96, 48), model.add(appearance));
    globe.userId = kGlobeId;
    globe.orientation = quaternionAbout({0, 1, 0}, kPrimeMeridianAzimuth);
    return model.add(globe);
}

/// The bands of every offset, each hidden until the zone clip shows it.
RecordIndex addZoneBands(ModelFile& model, const std::vector<ZoneBand>& zones) {
    ShaderAppearanceRecord appearance = addShaders(
        model, kBandVertexSource, kBandFragmentSource,
        {diffuse({1, 0.85f, 0.25f, 0.22f}),
         boundToMesh(model, "u_alpha", UniformEntry::kFloat, UniformEntry::kAlphaFactor)});
    appearance.layer = 1;
    appearance.compositingMode = blended(model);
    appearance.userId = kZoneLookId;
    const RecordIndex look = model.add(appearance);
    GroupRecord pivot;
    pivot.userId = kZonePivotId;
    pivot.alphaFactor = 0;
    for (const ZoneBand& zone : zones) {
        MeshRecord band = addGeometry(model, zoneBandShape(zone), look);
        band.userId = kZoneBandId + zone.frame;
        band.pickable = false;
        band.alphaFactor = 0;
        pivot.children.push_back(model.add(band));
    }
    return model.add(pivot);
}

/// Where a city's label stands with its dot and itself scaled by the factors given: just north of
/// the dot's square, so that the dot stays clear of the text.
Float3 labelPlace(const PlacedCity& city, float dotScale, float labelScale) {
    const double lift =
        (0.2 * dotScale + labelWidth(city.level) * labelScale / 8) / kLabelRadius / kDegree;
    return surfacePoint(std::min(city.latitude + lift, 89.0), city.longitude, kLabelRadius);
}

RecordIndex addCity(ModelFile& model, const PlacedCity& city, const Looks& looks) {
    const Float4 orientation = surfaceOrientation(city.latitude, city.longitude);
    MeshRecord marker = addGeometry(model, quadShape(0.3f, 0.3f), looks.marker);
    marker.userId = kMarkerId + city.index;
    marker.translation = surfacePoint(city.latitude, city.longitude, kMarkerRadius);
    marker.orientation = orientation;

    ShaderAppearanceRecord appearance = addShaders(
        model, kSurfaceVertexSource, kLabelFragmentSource,
        {UniformEntry::ofTextures("tex_0", {labelPicture(model)}),
         boundToMesh(model, "u_modelView", UniformEntry::kMat4, UniformEntry::kModelView),
         boundToMesh(model, "u_alpha", UniformEntry::kFloat, UniformEntry::kAlphaFactor),
         fade(kLabelFade)});
    appearance.layer = 2;
    appearance.compositingMode = looks.label;
    const float width = labelWidth(city.level);
    MeshRecord label = addGeometry(model, quadShape(width, width / 4), model.add(appearance));
    label.userId = kLabelId + city.index;
    label.translation = labelPlace(city, 1, 1);
    label.orientation = orientation;

    GroupRecord place;
    place.children = {model.add(marker), model.add(label)};
    return model.add(place);
}

RecordIndex addCamera(ModelFile& model) {
    CameraRecord camera;
    camera.userId = kCameraId;
    camera.fieldOfView = kShorterSideFieldOfView;
    camera.aspectRatio = kCameraAspect;
    camera.nearDistance = 1;
    camera.farDistance = 60;
    camera.translation = {0, 0, kCameraDistances[0]};
    return model.add(camera);
}

void writeModel(const std::vector<PlacedCity>& cities, const std::vector<ZoneBand>& zones,
                const MapSize& size, const std::string& path) {
    ModelFile model;
    // A light that lights nothing: only its direction is read, by the globe's shader.
    LightRecord sun;
    sun.userId = kSunId;
    sun.mode = LightRecord::kDirectional;
    GroupRecord sunPivot;
    sunPivot.userId = kSunPivotId;
    const RecordIndex sunIndex = model.add(sun);
    sunPivot.children = {sunIndex};

    GroupRecord rotation;
    rotation.userId = kRotationNodeId;
    rotation.children.push_back(model.add(sunPivot));
    rotation.children.push_back(addGlobe(model, sunIndex, size));
    rotation.children.push_back(addZoneBands(model, zones));
    for (const auto& [id, position] : {std::pair{kNorthNodeId, Float3{0, kGlobeRadius, 0}},
                                       std::pair{kFrontNodeId, Float3{0, 0, kGlobeRadius}}}) {
        GroupRecord node;
        node.userId = id;
        node.translation = position;
        rotation.children.push_back(model.add(node));
    }

    Looks looks;
    ShaderAppearanceRecord marker = addShaders(
        model, kSurfaceVertexSource, kMarkerFragmentSource,
        {diffuse({1, 0.55f, 0.1f, 1}),
         boundToMesh(model, "u_modelView", UniformEntry::kMat4, UniformEntry::kModelView),
         boundToMesh(model, "u_alpha", UniformEntry::kFloat, UniformEntry::kAlphaFactor),
         fade(kDotFade)});
    // Above the labels, so that a dot is never hidden by another city's label.
    marker.layer = 3;
    marker.compositingMode = blended(model);
    marker.userId = kMarkerId - 1;
    looks.marker = model.add(marker);
    CompositingModeRecord label;
    label.blending = CompositingModeRecord::kAlpha;
    label.testsDepth = false;
    label.writesDepth = false;
    looks.label = model.add(label);
    for (int level = 0; level < kZoomLevels; ++level) {
        GroupRecord group;
        group.userId = kLevelGroupId + level;
        group.alphaFactor = level == 0 ? 255 : 0;
        group.pickable = level == 0;
        for (const PlacedCity& city : cities) {
            if (city.level == level) {
                group.children.push_back(addCity(model, city, looks));
            }
        }
        rotation.children.push_back(model.add(group));
    }

    // The camera and the rotation node stand at the top: the scene player puts them in its world.
    addCamera(model);
    model.add(rotation);
    model.save(path);
}

KeyframeSequenceRecord stepsOf(std::vector<KeyframeSequenceRecord::Keyframe> keyframes) {
    return {KeyframeSequenceRecord::kStep, std::move(keyframes)};
}

/// The zoom clip: the camera's distance, each level's cities fading in on the way to it, and every
/// label shrinking as the camera comes closer, so that none grows past its size at its own level.
void writeZoomClip(const std::vector<PlacedCity>& cities, const std::string& path) {
    ModelFile clip;
    KeyframeSequenceRecord camera(KeyframeSequenceRecord::kLinear, {});
    for (int level = 0; level < kZoomLevels; ++level) {
        camera.keyframes.push_back(
            {frameToMs(kZoomFrames[level]), {0, 0, kCameraDistances[level]}});
    }
    clip.addTrack(kCameraId, AnimationTrackRecord::kTranslation, camera);
    for (int level = 1; level < kZoomLevels; ++level) {
        const int from = frameToMs(kZoomFrames[level - 1]);
        const int to = frameToMs(kZoomFrames[level]);
        const int end = frameToMs(kZoomFrames[kZoomLevels - 1]);
        clip.addTrack(
            kLevelGroupId + level, AnimationTrackRecord::kAlpha,
            {KeyframeSequenceRecord::kLinear, {{0, {0}}, {from, {0}}, {to, {1}}, {end, {1}}}});
        clip.addTrack(kLevelGroupId + level, AnimationTrackRecord::kPickability,
                      stepsOf({{0, {0}}, {to, {1}}, {end, {1}}}));
    }
    // The dots keep one size on the screen at every level.
    KeyframeSequenceRecord dotSequence(KeyframeSequenceRecord::kLinear, {});
    for (int level = 0; level < kZoomLevels; ++level) {
        const float factor =
            (kCameraDistances[level] - kWireRadius) / (kCameraDistances[0] - kWireRadius);
        dotSequence.keyframes.push_back({frameToMs(kZoomFrames[level]), {factor, factor, factor}});
    }
    const KeyframeSequenceRecord& dotScale = dotSequence;
    for (const PlacedCity& city : cities) {
        KeyframeSequenceRecord scale(KeyframeSequenceRecord::kLinear, {});
        // A shrinking label comes down with its dot, so that it stays just above it.
        KeyframeSequenceRecord place(KeyframeSequenceRecord::kLinear, {});
        for (int level = 0; level < kZoomLevels; ++level) {
            const float factor = std::min(1.0f, (kCameraDistances[level] - kWireRadius) /
                                                    (kCameraDistances[city.level] - kWireRadius));
            const int ms = frameToMs(kZoomFrames[level]);
            scale.keyframes.push_back({ms, {factor, factor, factor}});
            const Float3 at = labelPlace(city, dotSequence.keyframes[level].values[0], factor);
            place.keyframes.push_back({ms, {at.begin(), at.end()}});
        }
        clip.addTrack(kLabelId + city.index, AnimationTrackRecord::kScale, scale);
        clip.addTrack(kLabelId + city.index, AnimationTrackRecord::kTranslation, place);
        clip.addTrack(kMarkerId + city.index, AnimationTrackRecord::kScale, dotScale);
    }
    clip.save(path);
}

/// The shadow clip: a day of 24 seconds, one per hour, that turns the sun once about the poles.
/// Position 0 stands for 23:00 GMT, when the sun stands over 165 degrees east.
void writeShadowClip(const std::string& path) {
    KeyframeSequenceRecord sun(KeyframeSequenceRecord::kSlerp, {});
    for (int hour = 0; hour <= 24; ++hour) {
        const float subsolar = static_cast<float>((13 - hour) * 15);
        const Float4 q = quaternionAbout({0, 1, 0}, kPrimeMeridianAzimuth + subsolar);
        sun.keyframes.push_back({hour * 1000, {q.begin(), q.end()}});
    }
    ModelFile clip;
    clip.addTrack(kSunPivotId, AnimationTrackRecord::kOrientation, sun);
    clip.save(path);
}

/// The pose clip: the globe as it stands at the start, north up and Greenwich's half-way point
/// in front, for the reset.
void writePoseClip(const std::string& path) {
    ModelFile clip;
    clip.addTrack(
        kRotationNodeId, AnimationTrackRecord::kOrientation,
        {KeyframeSequenceRecord::kSlerp, {{0, {0, 0, 0, 1}}, {frameToMs(1), {0, 0, 0, 1}}}});
    clip.save(path);
}

/// The zone clip: frame 0 shows no band, each band's frame that band alone.
void writeZoneClip(const std::vector<ZoneBand>& zones, const std::string& path) {
    const int last = frameToMs(kLastZoneFrame + 1);
    ModelFile clip;
    clip.addTrack(kZonePivotId, AnimationTrackRecord::kAlpha,
                  stepsOf({{0, {0}}, {frameToMs(kFirstZoneFrame), {1}}, {last, {1}}}));
    // Shown from half a frame before its own to half a frame after, whichever way the player
    // rounds a frame to its time.
    const int half = frameToMs(1) / 2;
    for (const ZoneBand& zone : zones) {
        const int at = frameToMs(zone.frame);
        clip.addTrack(kZoneBandId + zone.frame, AnimationTrackRecord::kAlpha,
                      stepsOf({{0, {0}}, {at - half, {1}}, {at + half, {0}}, {last, {0}}}));
    }
    clip.save(path);
}

std::string itemsLayout(const std::vector<PlacedCity>& cities, const MapSize& size) {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- Written by the scene generator: one item for each city, whose label shows the\n"
           "     picture the host draws for the field named after the city. Its dot is a face\n"
           "     of the same field, so that a click on either is the city's. -->\n"
           "<data>\n"
           "  <items cyclic=\"0\" show_empty=\"1\">\n";
    // The day map comes from the host's map provider, in place of the model's own copy.
    xml << "    <item static=\"1\" dp_name=\"map\" dp_pos=\"0\" mesh_list=\"" << kGlobeId << "\">\n"
        << "      <layout geometry_id=\"" << kGlobeId << "\" field_name=\"day\" image_width=\""
        << size.width << "\" image_height=\"" << size.height << "\" image_format=\"e888\"/>\n"
        << "    </item>\n";
    for (const PlacedCity& city : cities) {
        xml << "    <item static=\"1\" dp_name=\"cities\" dp_pos=\"0\" mesh_list=\""
            << kLabelId + city.index << ';' << kMarkerId + city.index << "\">\n"
            << "      <layout geometry_id=\"" << kLabelId + city.index << "\" field_name=\""
            << cityFieldName(city) << "\" image_width=\"" << kLabelWidth << "\" image_height=\""
            << kLabelHeight
            << "\" image_format=\"e8888\"/>\n"
            // The dot is a face of the same field too, so that a click on it is the city's; its
            // shader leaves the tiny picture unseen.
            << "      <layout geometry_id=\"" << kMarkerId + city.index << "\" field_name=\""
            << cityFieldName(city) << "\" image_width=\"" << kDotPictureSize << "\" image_height=\""
            << kDotPictureSize << "\" image_format=\"e8888\"/>\n"
            << "    </item>\n";
    }
    xml << "  </items>\n</data>\n";
    return xml.str();
}

std::string cityList(const std::vector<PlacedCity>& cities) {
    std::ostringstream text;
    text << "# index\tzone\tname\tlatitude\tlongitude\tlevel\tlabel id\tmarker id\n";
    text.precision(6);
    for (const PlacedCity& city : cities) {
        text << city.index << '\t' << city.zone << '\t' << city.name << '\t' << city.latitude
             << '\t' << city.longitude << '\t' << city.level << '\t' << kLabelId + city.index
             << '\t' << kMarkerId + city.index << '\n';
    }
    return text.str();
}

bool readText(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return static_cast<bool>(file);
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

std::string cityIds(const std::vector<PlacedCity>& cities) {
    std::string ids;
    for (const PlacedCity& city : cities) {
        ids += (ids.empty() ? "" : ";") + std::to_string(kLabelId + city.index) + ";" +
               std::to_string(kMarkerId + city.index);
    }
    return ids;
}

} // namespace

int frameToMs(int frame) {
    return static_cast<int>(static_cast<float>(frame) * 41.666668f);
}

Float3 surfacePoint(double latitude, double longitude, double radius) {
    const double a = azimuthOf(longitude);
    const double p = latitude * kDegree;
    return {static_cast<float>(radius * std::cos(p) * std::sin(a)),
            static_cast<float>(radius * std::sin(p)),
            static_cast<float>(radius * std::cos(p) * std::cos(a))};
}

int zoneFrame(int offsetMinutes) {
    if (offsetMinutes == 5 * 60 + 45) {
        return kKathmanduFrame;
    }
    // Whole hours, or a fraction taken as the whole hours and a half away from zero.
    const int hours = offsetMinutes / 60;
    const int halves = 2 * hours + (offsetMinutes % 60 == 0 ? 0 : offsetMinutes > 0 ? 1 : -1);
    const int frame = kFirstZoneFrame + 2 * (halves + 22);
    return frame >= kFirstZoneFrame && frame <= kLastZoneFrame ? frame : 0;
}

std::vector<int> offsetsInYear(const std::string& zone, int year) {
    const char* kept = std::getenv("TZ");
    const std::string previous = kept ? kept : "";
    setenv("TZ", zone.c_str(), 1);
    tzset();
    std::vector<int> offsets;
    // Twice a month, at noon: every rule of summer time lasts longer than a fortnight.
    for (int month = 0; month < 12; ++month) {
        for (const int day : {1, 16}) {
            tm noon{};
            noon.tm_year = year - 1900;
            noon.tm_mon = month;
            noon.tm_mday = day;
            noon.tm_hour = 12;
            const time_t when = timegm(&noon);
            tm local{};
            if (localtime_r(&when, &local)) {
                offsets.push_back(static_cast<int>(local.tm_gmtoff / 60));
            }
        }
    }
    if (kept) {
        setenv("TZ", previous.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

bool bandCovers(const ZoneBand& band, double latitude, double longitude, double margin) {
    const int row = static_cast<int>(std::floor((latitude + 80) / ZoneBand::kRowDegrees));
    if (row < 0 || row >= ZoneBand::kRows) {
        return false;
    }
    const double middle = (band.west[row] + band.east[row]) / 2;
    return std::abs(std::remainder(longitude - middle, 360)) <=
           (band.east[row] - band.west[row]) / 2 - margin;
}

std::vector<ZoneBand> zoneBands(const std::vector<ZoneCity>& cities, int year) {
    // Of the rows this near a city's latitude, and by this much more than its longitude.
    constexpr double kReach = 12.5;
    constexpr double kMargin = 2;
    std::map<int, ZoneBand> bands;
    for (const ZoneCity& city : cities) {
        for (const int offset : offsetsInYear(city.zone, year)) {
            const int frame = zoneFrame(offset);
            if (frame == 0) {
                continue;
            }
            const double middle = frame == kKathmanduFrame
                                      ? 5.75 * 15
                                      : (frame - kFirstZoneFrame) / 4.0 * 15 - 11 * 15;
            auto [at, added] = bands.try_emplace(frame);
            ZoneBand& band = at->second;
            if (added) {
                band.frame = frame;
                std::fill(std::begin(band.west), std::end(band.west), middle - 7.5);
                std::fill(std::begin(band.east), std::end(band.east), middle + 7.5);
            }
            // From the band's own middle, so that a band across 180 stays whole.
            const double from = std::remainder(city.longitude - middle, 360);
            for (int row = 0; row < ZoneBand::kRows; ++row) {
                const double centre = -80 + ZoneBand::kRowDegrees * (row + 0.5);
                if (std::abs(centre - city.latitude) <= kReach) {
                    band.west[row] = std::min(band.west[row], middle + from - kMargin);
                    band.east[row] = std::max(band.east[row], middle + from + kMargin);
                }
            }
        }
    }
    std::vector<ZoneBand> list;
    for (const auto& [frame, band] : bands) {
        list.push_back(band);
    }
    return list;
}

std::string cityFieldName(const PlacedCity& city) {
    std::ostringstream name;
    name << kLabelId + city.index << kDelimiter << kMarkerId + city.index << kDelimiter
         << city.level << kDelimiter << city.index << kDelimiter << city.zone;
    return name.str();
}

std::vector<PlacedCity> spreadOverLevels(const std::vector<ZoneCity>& cities) {
    std::vector<PlacedCity> placed(cities.size());
    std::vector<size_t> order(cities.size());
    for (size_t i = 0; i < cities.size(); ++i) {
        static_cast<ZoneCity&>(placed[i]) = cities[i];
        placed[i].index = static_cast<int>(i);
        placed[i].level = kZoomLevels - 1;
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return cities[a].countryCount > cities[b].countryCount;
    });
    std::vector<size_t> shown;
    for (int level = 0; level + 1 < kZoomLevels; ++level) {
        // The angle a label of this level spans, with a little room.
        const double clearance = labelWidth(level) / kLabelRadius / kDegree * 0.9;
        for (const size_t i : order) {
            if (placed[i].level < level) {
                continue;
            }
            const bool clear = std::none_of(shown.begin(), shown.end(), [&](size_t other) {
                return separation(cities[i], cities[other]) < clearance;
            });
            if (clear) {
                placed[i].level = level;
                shown.push_back(i);
            }
        }
    }
    return placed;
}

bool writeWorldClock(const Sources& sources, const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    const std::vector<ZoneCity> zones = readZoneTable(sources.zoneTable);
    if (zones.empty()) {
        error = "no time zones could be read from " + sources.zoneTable;
        return false;
    }
    std::error_code failure;
    fs::create_directories(folder, failure);
    MapSize size;
    if (!writeMap(sources.dayMap, folder + "/day.888", size, error) ||
        !writeMap(sources.nightMap, folder + "/night.888", size, error)) {
        return false;
    }
    // The host's map provider reads the day map as it stands.
    if (!fs::copy_file(sources.dayMap, fs::path(folder) / "day.jpg",
                       fs::copy_options::overwrite_existing, failure)) {
        error = "cannot copy " + sources.dayMap + ": " + failure.message();
        return false;
    }
    std::string scene;
    std::string themes;
    if (!readText(sources.sceneFolder + "/scene.xml", scene) ||
        !readText(sources.sceneFolder + "/themes.xml", themes)) {
        error = "cannot read the scene files in " + sources.sceneFolder;
        return false;
    }
    const std::vector<PlacedCity> cities = spreadOverLevels(zones);
    const time_t now = std::time(nullptr);
    tm today{};
    gmtime_r(&now, &today);
    const std::vector<ZoneBand> bands = zoneBands(zones, today.tm_year + 1900);
    for (size_t at; (at = scene.find(kCityIdsToken)) != std::string::npos;) {
        scene.replace(at, sizeof kCityIdsToken - 1, cityIds(cities));
    }
    const std::string base = folder + "/";
    writeModel(cities, bands, size, base + "globe.my");
    writeZoomClip(cities, base + "zoom.my");
    writeShadowClip(base + "shadow.my");
    writeZoneClip(bands, base + "zone.my");
    writePoseClip(base + "pose.my");
    const std::string transparent(kLabelWidth * kLabelHeight * 4, '\0');
    const bool written = writeText(base + "label.8888", transparent) &&
                         writeText(base + "items.xml", itemsLayout(cities, size)) &&
                         writeText(base + "cities.txt", cityList(cities)) &&
                         writeText(base + "scene.xml", scene) &&
                         writeText(base + "themes.xml", themes) && fs::exists(base + "globe.my");
    if (!written) {
        error = "cannot write into " + folder;
    }
    return written;
}

} // namespace worldclock
