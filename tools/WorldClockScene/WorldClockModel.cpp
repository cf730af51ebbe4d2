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
constexpr char kOffsetsFile[] = "offsets.txt";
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

Direction towards(double latitude, double longitude) {
    const double a = azimuthOf(longitude);
    const double p = latitude * kDegree;
    return {std::cos(p) * std::sin(a), std::sin(p), std::cos(p) * std::cos(a)};
}

double dot(const Direction& a, const Direction& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Direction cross(const Direction& a, const Direction& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Direction normalized(const Direction& d) {
    const double length = std::sqrt(dot(d, d));
    return {d[0] / length, d[1] / length, d[2] / length};
}

/// The point a fraction `t` of the way from `a` to `b` on the great arc between them (not
/// evenly spaced in `t`).
Direction between(const Direction& a, const Direction& b, double t) {
    return normalized(
        {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])});
}

/// In degrees.
double arc(const Direction& a, const Direction& b) {
    const Direction c = cross(a, b);
    return std::atan2(std::sqrt(dot(c, c)), dot(a, b)) / kDegree;
}

/// From `p` to the great arc from `a` to `b`, in degrees.
double arcDistance(const Direction& p, const Direction& a, const Direction& b) {
    const Direction n = normalized(cross(a, b));
    const double height = dot(p, n);
    const Direction foot = {p[0] - height * n[0], p[1] - height * n[1], p[2] - height * n[2]};
    if (dot(cross(a, foot), n) >= 0 && dot(cross(foot, b), n) >= 0) {
        return std::asin(std::min(std::abs(height), 1.0)) / kDegree;
    }
    return std::min(arc(p, a), arc(p, b));
}

/// A convex spherical polygon, anticlockwise seen from outside, whose edge from each corner to
/// the next keeps the index of the place beyond it (-1 for none).
struct Polygon {
    std::vector<Direction> corners;
    std::vector<int> beyond;
};

/// The part of the globe nearer to place `self` than to any other: a square about it, larger
/// than any place's cell, cut by the great circle half-way to each other place, the nearest first.
Polygon cellOf(const std::vector<Direction>& places, size_t self) {
    const Direction& c = places[self];
    const Direction axis = std::abs(c[1]) < 0.9 ? Direction{0, 1, 0} : Direction{1, 0, 0};
    const Direction e1 = normalized(cross(c, axis));
    const Direction e2 = cross(c, e1);
    // Corners 85 degrees from the city leave its edges 83 degrees from it.
    constexpr double kCornerAngle = 85 * kDegree;
    Polygon cell;
    for (int k = 0; k < 4; ++k) {
        const double phi = (45 + 90 * k) * kDegree;
        Direction corner;
        for (int i = 0; i < 3; ++i) {
            corner[i] = std::cos(kCornerAngle) * c[i] +
                        std::sin(kCornerAngle) * (std::cos(phi) * e1[i] + std::sin(phi) * e2[i]);
        }
        cell.corners.push_back(corner);
        cell.beyond.push_back(-1);
    }
    // By nearness, the nearest first.
    std::vector<std::pair<double, size_t>> others;
    for (size_t j = 0; j < places.size(); ++j) {
        if (j != self) {
            others.emplace_back(-dot(c, places[j]), j);
        }
    }
    std::sort(others.begin(), others.end());
    double reach = 90;
    for (const auto& [nearness, j] : others) {
        // Past twice the farthest corner, no place cuts the cell any more.
        if (std::acos(std::clamp(-nearness, -1.0, 1.0)) / kDegree > 2 * reach) {
            break;
        }
        // The side of the great circle half-way to place j on which this place lies.
        const Direction m = {c[0] - places[j][0], c[1] - places[j][1], c[2] - places[j][2]};
        const bool cuts = std::any_of(cell.corners.begin(), cell.corners.end(),
                                      [&](const Direction& corner) { return dot(corner, m) < 0; });
        if (dot(m, m) < 1e-20 || !cuts) {
            continue;
        }
        Polygon cut;
        const size_t count = cell.corners.size();
        for (size_t k = 0; k < count; ++k) {
            const Direction& a = cell.corners[k];
            const Direction& b = cell.corners[(k + 1) % count];
            const double da = dot(a, m);
            const double db = dot(b, m);
            if (da >= 0) {
                cut.corners.push_back(a);
                cut.beyond.push_back(cell.beyond[k]);
            }
            if ((da >= 0) != (db >= 0)) {
                const double wa = std::abs(db);
                const double wb = std::abs(da);
                cut.corners.push_back(normalized(
                    {wa * a[0] + wb * b[0], wa * a[1] + wb * b[1], wa * a[2] + wb * b[2]}));
                cut.beyond.push_back(da >= 0 ? static_cast<int>(j) : cell.beyond[k]);
            }
        }
        // Corners that a cut through a corner made twice.
        for (size_t k = 0; k < cut.corners.size() && cut.corners.size() > 3;) {
            const size_t next = (k + 1) % cut.corners.size();
            if (arc(cut.corners[k], cut.corners[next]) < 1e-9) {
                cut.beyond[k] = cut.beyond[next];
                cut.corners.erase(cut.corners.begin() + static_cast<std::ptrdiff_t>(next));
                cut.beyond.erase(cut.beyond.begin() + static_cast<std::ptrdiff_t>(next));
                k = next == 0 ? k - 1 : k;
            } else {
                ++k;
            }
        }
        cell = std::move(cut);
        reach = 0;
        for (const Direction& corner : cell.corners) {
            reach = std::max(reach, arc(c, corner));
        }
    }
    return cell;
}

/// Adds a strip to the end of another, so that both keep the winding of their triangles: the
/// degenerate triangles that join them draw nothing.
void appendStrip(std::vector<uint16_t>& strip, const std::vector<uint16_t>& part) {
    if (!strip.empty()) {
        const bool odd = strip.size() % 2 == 1;
        strip.push_back(strip.back());
        strip.push_back(part.front());
        if (odd) {
            strip.push_back(part.front());
        }
    }
    strip.insert(strip.end(), part.begin(), part.end());
}

/// The strip between two rows of points, `inner` nearer the fan's apex, each running the same
/// way: where one row advances twice in a row, the other's point is repeated.
std::vector<uint16_t> zipper(const std::vector<uint16_t>& inner,
                             const std::vector<uint16_t>& outer) {
    const size_t m = inner.size() - 1;
    const size_t n = outer.size() - 1;
    std::vector<uint16_t> strip = {inner[0], outer[0]};
    size_t i = 0;
    size_t j = 0;
    bool lastOuter = true;
    while (i < m || j < n) {
        if (i == m || (j < n && (j + 1) * m <= (i + 1) * n)) {
            if (lastOuter) {
                strip.push_back(inner[i]);
            }
            strip.push_back(outer[++j]);
            lastOuter = true;
        } else {
            if (!lastOuter) {
                strip.push_back(outer[j]);
            }
            strip.push_back(inner[++i]);
            lastOuter = false;
        }
    }
    return strip;
}

/// The band as one strip: each cell a fan of triangles about its place, each cut into rows
/// parallel to its cell's edge and each row into pieces, so that no piece spans more than three
/// degrees and the band keeps above the globe's surface. Neighbouring cells cut their shared
/// edge alike, and the fans of a cell their shared sides, so that no crack opens between them.
ShapeData zoneBandShape(const ZoneBand& zone) {
    constexpr double kPiece = 3;
    ShapeData band;
    std::vector<uint16_t> strip;
    const auto vertex = [&](const Direction& d) {
        for (const double component : d) {
            band.positions.push_back(static_cast<float>(component * kZoneBandRadius));
        }
        return static_cast<uint16_t>(band.positions.size() / 3 - 1);
    };
    const auto pieces = [&](double degrees) {
        return std::max(1, static_cast<int>(std::ceil(degrees / kPiece)));
    };
    for (const ZoneBand::Cell& cell : zone.cells) {
        int rows = 1;
        for (const Direction& corner : cell.corners) {
            rows = std::max(rows, pieces(arc(cell.place, corner)));
        }
        const size_t count = cell.corners.size();
        for (size_t k = 0; k < count; ++k) {
            const Direction& a = cell.corners[k];
            const Direction& b = cell.corners[(k + 1) % count];
            std::vector<uint16_t> inner = {vertex(cell.place)};
            for (int row = 1; row <= rows; ++row) {
                const double t = static_cast<double>(row) / rows;
                const Direction from = between(cell.place, a, t);
                const Direction to = between(cell.place, b, t);
                const int columns = pieces(arc(from, to));
                std::vector<uint16_t> outer;
                for (int column = 0; column <= columns; ++column) {
                    outer.push_back(
                        vertex(between(from, to, static_cast<double>(column) / columns)));
                }
                appendStrip(strip, zipper(inner, outer));
                inner = std::move(outer);
            }
        }
    }
    band.indices = std::move(strip);
    band.stripLengths = {static_cast<uint32_t>(band.indices.size())};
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

/// The offsets that the zone bands show: a line for each place, its zone and its offset in
/// minutes east of GMT, after a line that says when they were in force.
std::string offsetRecord(const std::vector<ZoneCity>& places, std::time_t when) {
    tm utc{};
    gmtime_r(&when, &utc);
    char moment[32];
    std::strftime(moment, sizeof moment, "%Y-%m-%d %H:%M", &utc);
    std::string text = std::string("# The offsets in force at ") + moment +
                       " UTC, which the zone bands show: zone and minutes east of GMT\n";
    for (const ZoneCity& place : places) {
        text += place.zone + '\t' + std::to_string(offsetAt(place.zone, when)) + '\n';
    }
    return text;
}

/// A record without its comments.
std::string offsetsOf(const std::string& record) {
    std::istringstream lines(record);
    std::string offsets;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != '#') {
            offsets += line + '\n';
        }
    }
    return offsets;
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
    const Direction d = towards(latitude, longitude);
    return {static_cast<float>(radius * d[0]), static_cast<float>(radius * d[1]),
            static_cast<float>(radius * d[2])};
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

int offsetAt(const std::string& zone, std::time_t when) {
    const char* kept = std::getenv("TZ");
    const std::string previous = kept ? kept : "";
    setenv("TZ", zone.c_str(), 1);
    tzset();
    tm local{};
    const int offset = localtime_r(&when, &local) ? static_cast<int>(local.tm_gmtoff / 60) : 0;
    if (kept) {
        setenv("TZ", previous.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    return offset;
}

bool bandCovers(const ZoneBand& band, double latitude, double longitude, double margin) {
    const Direction p = towards(latitude, longitude);
    const auto inCell = [&](const ZoneBand::Cell& cell) {
        const size_t count = cell.corners.size();
        for (size_t k = 0; k < count; ++k) {
            if (dot(cross(cell.corners[k], cell.corners[(k + 1) % count]), p) < 0) {
                return false;
            }
        }
        return true;
    };
    const bool inside = std::any_of(band.cells.begin(), band.cells.end(), inCell);
    if (inside != (margin > 0)) {
        return inside;
    }
    // Whether the border lies farther than the margin.
    for (const ZoneBand::Cell& cell : band.cells) {
        if (arc(p, cell.place) - cell.reach > std::abs(margin)) {
            continue;
        }
        const size_t count = cell.corners.size();
        for (size_t k = 0; k < count; ++k) {
            if (cell.borders[k] &&
                arcDistance(p, cell.corners[k], cell.corners[(k + 1) % count]) < std::abs(margin)) {
                return !inside;
            }
        }
    }
    return inside;
}

std::vector<ZoneCity> bandPlaces(const std::vector<ZoneCity>& cities,
                                 const std::vector<ZoneCity>& countries) {
    std::vector<ZoneCity> places = cities;
    for (const ZoneCity& country : countries) {
        const bool named = std::any_of(cities.begin(), cities.end(), [&](const ZoneCity& city) {
            return city.zone == country.zone;
        });
        if (!named) {
            places.push_back(country);
        }
    }
    return places;
}

std::vector<ZoneBand> zoneBands(const std::vector<ZoneCity>& places, std::time_t when) {
    std::vector<Direction> directions;
    std::vector<int> frames;
    for (const ZoneCity& place : places) {
        directions.push_back(towards(place.latitude, place.longitude));
        frames.push_back(zoneFrame(offsetAt(place.zone, when)));
    }
    std::map<int, ZoneBand> bands;
    for (size_t i = 0; i < places.size(); ++i) {
        if (frames[i] == 0) {
            continue;
        }
        const Polygon polygon = cellOf(directions, i);
        ZoneBand::Cell cell;
        cell.place = directions[i];
        cell.corners = polygon.corners;
        for (const Direction& corner : cell.corners) {
            cell.reach = std::max(cell.reach, arc(cell.place, corner));
        }
        for (const int beyond : polygon.beyond) {
            cell.borders.push_back(beyond < 0 || frames[beyond] != frames[i]);
        }
        ZoneBand& band = bands[frames[i]];
        band.frame = frames[i];
        band.cells.push_back(std::move(cell));
    }
    std::vector<ZoneBand> list;
    for (auto& [frame, band] : bands) {
        list.push_back(std::move(band));
    }
    return list;
}

std::string cityFieldName(const PlacedCity& city) {
    std::ostringstream name;
    name << kLabelId + city.index << kDelimiter << kMarkerId + city.index << kDelimiter
         << city.level << kDelimiter << city.index << kDelimiter << city.zone;
    return name.str();
}

/// Are a city's dot and label whole inside a picture of any shape at `level`, once the
/// application has brought the city to the front? Beyond the tilt limit the middle of the picture
/// stops short of the city, towards the equator, and the nearer the camera the less room that
/// leaves; the picture's shorter side has the narrowest field.
bool showsAtFront(const ZoneCity& city, int level) {
    const double dotScale =
        (kCameraDistances[level] - kWireRadius) / (kCameraDistances[0] - kWireRadius);
    // What lies farthest from the middle: in the north the label's top edge, above the dot; in
    // the south the dot's lower edge.
    const double beyond = city.latitude > 0
                              ? (0.2 * dotScale + labelWidth(level) / 4) / kLabelRadius
                              : 0.15 * dotScale / kMarkerRadius;
    const double off = std::max(0.0, std::abs(city.latitude) - kTiltLimit) * kDegree + beyond;
    const double across = kLabelRadius * std::sin(off);
    const double ahead = kCameraDistances[level] - kLabelRadius * std::cos(off);
    return std::atan2(across, ahead) < kShorterSideFieldOfView / 2 * kDegree;
}

std::vector<PlacedCity> spreadOverLevels(const std::vector<ZoneCity>& cities) {
    std::vector<PlacedCity> placed(cities.size());
    std::vector<size_t> order(cities.size());
    for (size_t i = 0; i < cities.size(); ++i) {
        static_cast<ZoneCity&>(placed[i]) = cities[i];
        placed[i].index = static_cast<int>(i);
        placed[i].level = kZoomLevels - 1;
        while (placed[i].level > 0 && !showsAtFront(cities[i], placed[i].level)) {
            --placed[i].level;
        }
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
            // Placed already: a city still to be placed holds the deepest level it may have.
            if (placed[i].level < level) {
                continue;
            }
            const bool clear = std::none_of(shown.begin(), shown.end(), [&](size_t other) {
                return separation(cities[i], cities[other]) < clearance;
            });
            // A city shown no deeper takes its level even where its label meets another's.
            if (clear || placed[i].level == level) {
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
    // Until the scene is whole again, it was made for no offsets.
    fs::remove(fs::path(folder) / kOffsetsFile, failure);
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
    const std::vector<ZoneCity> countries = readZoneTable(sources.countryTable);
    if (!sources.countryTable.empty() && countries.empty()) {
        error = "no time zones could be read from " + sources.countryTable;
        return false;
    }
    const std::vector<ZoneCity> places = bandPlaces(zones, countries);
    const std::vector<ZoneBand> bands = zoneBands(places, sources.when);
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
                         writeText(base + "themes.xml", themes) && fs::exists(base + "globe.my") &&
                         writeText(base + kOffsetsFile, offsetRecord(places, sources.when));
    if (!written) {
        error = "cannot write into " + folder;
    }
    return written;
}

bool sceneIsCurrent(const Sources& sources, const std::string& folder) {
    const std::vector<ZoneCity> zones = readZoneTable(sources.zoneTable);
    const std::vector<ZoneCity> places = bandPlaces(zones, readZoneTable(sources.countryTable));
    std::string record;
    return !zones.empty() && readText(folder + "/" + kOffsetsFile, record) &&
           offsetsOf(record) == offsetsOf(offsetRecord(places, sources.when));
}

} // namespace worldclock
