find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GTest REQUIRED)
find_library(GLES2_LIBRARY GLESv2 REQUIRED)
if(NOT CMAKE_CROSSCOMPILING)
    find_library(EGL_LIBRARY EGL REQUIRED)
endif()

# The static archive is not position-independent, so it cannot go into our shared object.
find_library(TINYXML_LIBRARY libtinyxml.so REQUIRED)
