#pragma once

#include <string>
#include <vector>

/// One row of the time-zone table: a zone and the place that names it.
struct ZoneCity {
    /// As the TZ variable takes it, for example "Asia/Kathmandu".
    std::string zone;
    /// The last part of the zone, with blanks for underscores: "Sao Paulo".
    std::string name;
    /// Degrees, north and east positive.
    double latitude = 0;
    double longitude = 0;
    /// How many countries share the zone; a rough measure of how well known it is.
    int countryCount = 0;
};

/// Reads a table of tab-separated rows "codes, coordinates, zone[, comment]", with '#' comments,
/// as the time-zone database ships it. Rows that do not parse are skipped. Empty when the file
/// cannot be read.
std::vector<ZoneCity> readZoneTable(const std::string& path);

/// Parses an ISO 6709 pair "+DDMM+DDDMM" or "+DDMMSS+DDDMMSS". False when it is neither.
bool parseCoordinates(const std::string& text, double& latitude, double& longitude);
