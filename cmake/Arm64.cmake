# Cross-builds for 64-bit ARM with Debian's aarch64 tool chain. The libraries are the multiarch
# arm64 packages, found under the usual prefixes by their architecture; the test programs run
# under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

# Devices with 16 KB pages can only map segments aligned to that; the shared library is aligned so
# in every preset (cmake/Settings.cmake), the test programs here too.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-z,max-page-size=16384")
