#pragma once

#include <string>
#include <vector>

#include "ModelWriter/ObjectRecord.h"
#include "ZoneTable.h"

/// The world-clock globe as model and clip files, and the names by which the scene, the host and
/// the tests find its parts.
///
/// The globe's poles lie on the y axis of the rotation node (north up) and its equator in the
/// x-z plane, as the application's wire grid has them; Greenwich lies on the grid's red meridian,
/// at an azimuth of -72.5 degrees from +z towards +x, and east grows towards +x.
namespace worldclock {

/// User ids of the model's objects.
enum ObjectId : int {
    kCameraId = 2,
    kRotationNodeId = 10,
    kNorthNodeId = 11,
    kFrontNodeId = 12,
    kGlobeId = 20,
    kSunPivotId = 40,
    kSunId = 41,
    kZonePivotId = 45,
    /// The appearance the bands share.
    kZoneLookId = 146,
    /// Plus the zone clip's frame: the band of an offset.
    kZoneBandId = 200,
    /// Plus the zoom level, 0 to 4: the group of the cities shown from that level on.
    kLevelGroupId = 50,
    /// Plus the city's index.
    kMarkerId = 1000,
    kLabelId = 3000,
};

constexpr int kZoomLevels = 5;
/// Where each level of the zoom clip lies.
constexpr int kZoomFrames[kZoomLevels] = {0, 24, 36, 42, 48};
/// Of the camera from the globe's centre, at each level.
constexpr float kCameraDistances[kZoomLevels] = {30, 20, 14, 11, 9};
constexpr float kGlobeRadius = 6.75f;
constexpr float kWireRadius = 6.785f;
constexpr float kPrimeMeridianAzimuth = -72.5f;
/// Of a label's picture, in pixels.
constexpr int kLabelWidth = 128;
constexpr int kLabelHeight = 32;
/// The zone clip shows no band at frame 0, and the band of an offset of o hours, as the
/// application rounds it to whole or half hours, at frame 4 (o + 11) + 4, from -11 to 14 hours;
/// the application's 5.75 hours has a frame of its own.
constexpr int kFirstZoneFrame = 4;
constexpr int kLastZoneFrame = 4 * (14 + 11) + 4;
constexpr int kKathmanduFrame = 71;

/// Clip time in milliseconds of a frame, as the scene player converts it.
int frameToMs(int frame);

struct PlacedCity : ZoneCity {
    /// The first zoom level that shows it.
    int level = 0;
    /// Its place in the table, which makes its object ids and its data index.
    int index = 0;
};

/// Gives each city the lowest zoom level at which its label keeps clear of the labels of that
/// level and below; better known zones (shared by more countries) are placed first.
std::vector<PlacedCity> spreadOverLevels(const std::vector<ZoneCity>& cities);

/// A point on the globe in the rotation node's space.
Float3 surfacePoint(double latitude, double longitude, double radius);

/// The band that marks the selected time zone: the cities whose offset leads the application to
/// one frame of the zone clip. It runs from 80 south to 80 north in rows of five degrees, each of
/// which spans the longitudes from `west` to `east` (east of west by less than a turn; either may
/// lie past 180).
struct ZoneBand {
    static constexpr int kRows = 32;
    static constexpr double kRowDegrees = 5;
    int frame = 0;
    double west[kRows] = {};
    double east[kRows] = {};
};

/// Does the band cover the place, with `margin` degrees of longitude to spare (less than none
/// for one just outside)? False beyond its rows.
bool bandCovers(const ZoneBand& band, double latitude, double longitude, double margin = 0);

/// The zone clip's frame of an offset in minutes east of GMT; 0 for one the clip has none for.
int zoneFrame(int offsetMinutes);

/// The offsets, in minutes east of GMT, that a zone keeps at some time of the year.
std::vector<int> offsetsInYear(const std::string& zone, int year);

/// One band for each frame that some city reaches in `year`: the fifteen degrees of its offset,
/// with the rows near each city that keeps that offset at some time of the year widened to take
/// it in, with a margin.
std::vector<ZoneBand> zoneBands(const std::vector<ZoneCity>& cities, int year);

/// The field name the items layout asks the host for: the anchor object, the city's object, its
/// level and its index, then the zone, joined by the application's delimiter.
std::string cityFieldName(const PlacedCity& city);

struct Sources {
    std::string dayMap;
    std::string nightMap;
    std::string zoneTable;
    /// Holds the hand-written scene.xml and themes.xml.
    std::string sceneFolder;
};

/// Writes into `folder`: globe.my, the clips zoom.my, shadow.my, zone.my and pose.my, the maps, the
/// label placeholder, the items layout items.xml, the host's city list cities.txt and the scene and
/// themes files (the scene's city id list filled in). False, with `error` set, on any failure.
bool writeWorldClock(const Sources& sources, const std::string& folder, std::string& error);

} // namespace worldclock
