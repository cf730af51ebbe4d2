// Writes the world-clock scene from the maps and the time-zone table installed on this machine.
//
//     worldclock_scene OUTPUT_FOLDER SCENE_FOLDER [DAY_MAP NIGHT_MAP ZONE_TABLE]

#include <cstdio>

#include "WorldClockModel.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 6) {
        std::fprintf(stderr,
                     "usage: %s OUTPUT_FOLDER SCENE_FOLDER [DAY_MAP NIGHT_MAP ZONE_TABLE]\n",
                     argv[0]);
        return 2;
    }
    worldclock::Sources sources;
    sources.sceneFolder = argv[2];
    sources.dayMap = argc == 6 ? argv[3] : "/usr/share/xplanet/images/earth.jpg";
    sources.nightMap = argc == 6 ? argv[4] : "/usr/share/xplanet/images/night.jpg";
    sources.zoneTable = argc == 6 ? argv[5] : "/usr/share/zoneinfo/zone1970.tab";
    std::string error;
    if (!worldclock::writeWorldClock(sources, argv[1], error)) {
        std::fprintf(stderr, "worldclock_scene: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
