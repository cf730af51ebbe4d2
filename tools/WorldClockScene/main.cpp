// Writes the world-clock scene from the maps and the time-zone table installed on this machine,
// with the zone bands of the offsets in force now.
//
//     worldclock_scene [--unless-current] OUTPUT_FOLDER SCENE_FOLDER
//                      [DAY_MAP NIGHT_MAP ZONE_TABLE COUNTRY_TABLE]
//
// With --unless-current it writes nothing when the scene in OUTPUT_FOLDER was made for the
// offsets in force now.

#include <cstdio>
#include <cstring>

#include "WorldClockModel.h"

int main(int argc, char** argv) {
    const bool unlessCurrent = argc > 1 && std::strcmp(argv[1], "--unless-current") == 0;
    const int first = unlessCurrent ? 2 : 1;
    const int count = argc - first;
    if (count != 2 && count != 6) {
        std::fprintf(stderr,
                     "usage: %s [--unless-current] OUTPUT_FOLDER SCENE_FOLDER "
                     "[DAY_MAP NIGHT_MAP ZONE_TABLE COUNTRY_TABLE]\n",
                     argv[0]);
        return 2;
    }
    const char* const* given = argv + first;
    worldclock::Sources sources;
    sources.sceneFolder = given[1];
    sources.dayMap = count == 6 ? given[2] : "/usr/share/xplanet/images/earth.jpg";
    sources.nightMap = count == 6 ? given[3] : "/usr/share/xplanet/images/night.jpg";
    sources.zoneTable = count == 6 ? given[4] : "/usr/share/zoneinfo/zone1970.tab";
    sources.countryTable = count == 6 ? given[5] : "/usr/share/zoneinfo/zone.tab";
    if (unlessCurrent && worldclock::sceneIsCurrent(sources, given[0])) {
        return 0;
    }
    std::string error;
    if (!worldclock::writeWorldClock(sources, given[0], error)) {
        std::fprintf(stderr, "worldclock_scene: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
