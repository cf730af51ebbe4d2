set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(CCACHE ccache)
if(CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

# Fused multiply-adds would make results differ between processors.
add_compile_options(-Wall -Wextra -ffp-contract=off -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
# Android maps a 64-bit device's libraries in pages of up to 16 KB, so every segment of a shared
# object must be aligned to that.
add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:LINKER:-z,max-page-size=16384>)
if(GLOBE_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()
if(GLOBE_SANITIZERS)
    add_compile_options(-fsanitize=${GLOBE_SANITIZERS} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${GLOBE_SANITIZERS})
endif()

# Sets `out` to every source file in and below the given folders.
function(globe_sources out)
    list(TRANSFORM ARGN APPEND /*.cpp)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARGN})
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# A static library of the given folders, which are also the only include roots that it offers.
function(globe_library name)
    globe_sources(sources ${ARGN})
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${ARGN})
endfunction()

# One layer of the shipped library.
function(globe_layer name)
    globe_library(${name} ${ARGN})
    target_compile_options(${name} PRIVATE -fno-exceptions)
endfunction()
