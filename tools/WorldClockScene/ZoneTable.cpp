/*
 * Turns each tab-separated row into a city: its second field goes through parseCoordinates, which
 * runs parseAngle twice over one shared position, and its third gives both the zone and the
 * display name. A row that fails a check is dropped and reading goes on. Cities keep the order of
 * the file, and no state outlives a call.
 */
#include "ZoneTable.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

/// Reads sign, degrees of `degreeDigits` digits, minutes and optional seconds from `text` at
/// `at`, up to the next sign or the end.
bool parseAngle(const std::string& text, size_t& at, int degreeDigits, double& angle) {
    if (at >= text.size() || (text[at] != '+' && text[at] != '-')) {
        return false;
    }
    const double sign = text[at] == '-' ? -1 : 1;
    size_t end = at + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
        ++end;
    }
    const size_t digits = end - at - 1;
    // With 2 degree digits this admits 4 or 6 digits, with 3 it admits 5 or 7. It also keeps every
    // substring below in range, so std::stoi cannot throw.
    if (digits != static_cast<size_t>(degreeDigits + 2) &&
        digits != static_cast<size_t>(degreeDigits + 4)) {
        return false;
    }
    const auto number = [&](size_t from, size_t count) {
        return std::stoi(text.substr(at + 1 + from, count));
    };
    const int degrees = number(0, degreeDigits);
    const int minutes = number(degreeDigits, 2);
    const int seconds =
        digits == static_cast<size_t>(degreeDigits + 4) ? number(degreeDigits + 2, 2) : 0;
    if (minutes > 59 || seconds > 59) {
        return false;
    }
    // The sign multiplies the whole sum because an integer -0 would lose it: "-0030" gives -0.5.
    angle = sign * (degrees + minutes / 60.0 + seconds / 3600.0);
    at = end;
    return true;
}

std::string displayName(const std::string& zone) {
    // Without a slash, npos + 1 wraps to 0 and the whole zone is kept.
    std::string name = zone.substr(zone.rfind('/') + 1);
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

} // namespace

bool parseCoordinates(const std::string& text, double& latitude, double& longitude) {
    size_t at = 0;
    // Order matters: for "+2743+08519" the latitude moves `at` to 5, where the longitude's sign
    // stands, and the longitude moves it to 11, the end.
    return parseAngle(text, at, 2, latitude) && parseAngle(text, at, 3, longitude) &&
           at == text.size() && latitude >= -90 && latitude <= 90 && longitude >= -180 &&
           longitude <= 180;
}

std::vector<ZoneCity> readZoneTable(const std::string& path) {
    std::vector<ZoneCity> cities;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, '\t');) {
            fields.push_back(field);
        }
        ZoneCity city;
        if (fields.size() < 3 || fields[2].empty() ||
            !parseCoordinates(fields[1], city.latitude, city.longitude)) {
            continue;
        }
        city.zone = fields[2];
        city.name = displayName(city.zone);
        city.countryCount =
            static_cast<int>(std::count(fields[0].begin(), fields[0].end(), ',')) + 1;
        cities.push_back(city);
    }
    return cities;
}
