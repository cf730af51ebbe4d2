# Cross-builds for 32-bit ARM with Debian's armhf tool chain. The libraries are the multiarch
# armhf packages, found under the usual prefixes by their architecture; the test programs run
# under qemu-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf)

# Devices with 16 KB pages can only map segments aligned to that; the shared library is aligned so
# in every preset (cmake/Settings.cmake), the test programs here too.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-z,max-page-size=16384")

# GCC 12 for this target warns of a use after free where a shared pointer's count reaches zero in
# one inlined copy and is tested in another; it stays a warning, since no free is followed by a use.
set(CMAKE_CXX_FLAGS_INIT "-Wno-error=use-after-free")
