#pragma once

#include <array>
#include <ctime>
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
/// The application tilts the globe no further than this, in degrees, to bring a place to the
/// front: a place nearer to a pole stays off the middle of the picture.
constexpr double kTiltLimit = 60;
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
/// level and below, or else the deepest level at which the city, brought to the front, shows its
/// dot and label inside a picture of any shape; better known zones (shared by more countries) are
/// placed first.
std::vector<PlacedCity> spreadOverLevels(const std::vector<ZoneCity>& cities);

/// A point on the globe in the rotation node's space.
Float3 surfacePoint(double latitude, double longitude, double radius);

/// A unit vector in the rotation node's space.
using Direction = std::array<double, 3>;

/// The band that marks the selected time zone on the day it was made for: the part of the globe
/// nearer to a place that keeps an offset of the band's frame of the zone clip than to any place
/// that keeps an offset of another. It is the union of those places' cells, each the part of the
/// globe nearer to its place than to any other.
struct ZoneBand {
    struct Cell {
        /// Inside the cell.
        Direction place = {};
        /// Of a convex spherical polygon, anticlockwise seen from outside; its edges are great
        /// arcs.
        std::vector<Direction> corners;
        /// For the edge from each corner to the next: is the cell beyond it that of a place
        /// outside the band?
        std::vector<bool> borders;
        /// Of the farthest corner from the city, in degrees.
        double reach = 0;
    };
    int frame = 0;
    std::vector<Cell> cells;
};

/// Does the band cover the place with `margin` degrees of arc to spare on every side? For a
/// negative margin: does the band reach within that many degrees of the place?
bool bandCovers(const ZoneBand& band, double latitude, double longitude, double margin = 0);

/// The zone clip's frame of an offset in minutes east of GMT; 0 for one the clip has none for.
int zoneFrame(int offsetMinutes);

/// The offset, in minutes east of GMT, that a zone keeps at a moment.
int offsetAt(const std::string& zone, std::time_t when);

/// The places that shape the zone bands: the cities, and each place of `countries` whose zone no
/// city has. The table of one zone for each country names places that the table of cities leaves
/// to a zone elsewhere, such as Oslo and Stockholm to Berlin's.
std::vector<ZoneCity> bandPlaces(const std::vector<ZoneCity>& cities,
                                 const std::vector<ZoneCity>& countries);

/// One band for each frame of the offsets that the places keep at `when`, of which each place's
/// cell takes part.
std::vector<ZoneBand> zoneBands(const std::vector<ZoneCity>& places, std::time_t when);

/// The field name the items layout asks the host for: the anchor object, the city's object, its
/// level and its index, then the zone, joined by the application's delimiter.
std::string cityFieldName(const PlacedCity& city);

struct Sources {
    std::string dayMap;
    std::string nightMap;
    std::string zoneTable;
    /// Of one zone for each country (tzdata's zone.tab), whose places shape the zone bands too;
    /// none when empty.
    std::string countryTable;
    /// Holds the hand-written scene.xml and themes.xml.
    std::string sceneFolder;
    /// The moment whose offsets the zone bands show.
    std::time_t when = std::time(nullptr);
};

/// Writes into `folder`: globe.my, the clips zoom.my, shadow.my, zone.my and pose.my, the maps, the
/// label placeholder, the items layout items.xml, the host's city list cities.txt, the scene and
/// themes files (the scene's city id list filled in) and, last, offsets.txt, the offsets that the
/// zone bands show. False, with `error` set, on any failure.
bool writeWorldClock(const Sources& sources, const std::string& folder, std::string& error);

/// Was the scene in `folder` made for the offsets that the places of the zone bands keep at
/// `sources.when`? False when its offsets.txt is missing or names others.
bool sceneIsCurrent(const Sources& sources, const std::string& folder);

} // namespace worldclock
