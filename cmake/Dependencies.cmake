# Every third-party library is found once, here, and used through these targets:
#   SDL2::SDL2  SDL2_mixer::SDL2_mixer  PkgConfig::EPOXY  PkgConfig::BULLET  hs::recast  hs::detour
#   glm::glm  nlohmann_json::nlohmann_json  GTest::gtest  GTest::gtest_main  GTest::gmock
#   benchmark::benchmark  benchmark::benchmark_main
# and HS_STB_INCLUDE_DIR, HS_DEFAULT_FONT, HS_DEFAULT_FONT_BOLD.

set(HS_DEPS_HINT "run scripts/install-deps.sh to install the Debian packages")

macro(hs_require_package name package)
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR "hideseek: ${name} not found (Debian package ${package}); ${HS_DEPS_HINT}")
  endif()
endmacro()

find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  message(FATAL_ERROR "hideseek: pkg-config not found (Debian package pkg-config); ${HS_DEPS_HINT}")
endif()

find_package(SDL2 CONFIG QUIET)
hs_require_package(SDL2 libsdl2-dev)
find_package(SDL2_mixer CONFIG QUIET)
hs_require_package(SDL2_mixer libsdl2-mixer-dev)

pkg_check_modules(EPOXY QUIET IMPORTED_TARGET epoxy)
hs_require_package(EPOXY libepoxy-dev)

# Bullet's own CMake config file is broken on Debian; its pkg-config file is fine.
pkg_check_modules(BULLET QUIET IMPORTED_TARGET bullet)
hs_require_package(BULLET libbullet-dev)

# Recast/Detour ship neither a CMake nor a pkg-config file. Both the parent folder and
# recastnavigation/ go on the include path, so "recastnavigation/Recast.h" and <Recast.h> both work.
find_path(HS_RECAST_PARENT_DIR recastnavigation/Recast.h)
find_library(HS_RECAST_LIBRARY Recast)
find_library(HS_DETOUR_LIBRARY Detour)
if(NOT HS_RECAST_PARENT_DIR OR NOT HS_RECAST_LIBRARY OR NOT HS_DETOUR_LIBRARY)
  message(FATAL_ERROR "hideseek: Recast/Detour not found (Debian package librecast-dev); ${HS_DEPS_HINT}")
endif()
foreach(lib recast detour)
  string(TOUPPER ${lib} LIB)
  add_library(hs::${lib} UNKNOWN IMPORTED GLOBAL)
  set_target_properties(hs::${lib} PROPERTIES
    IMPORTED_LOCATION ${HS_${LIB}_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES "${HS_RECAST_PARENT_DIR};${HS_RECAST_PARENT_DIR}/recastnavigation")
endforeach()

find_package(glm CONFIG QUIET)
hs_require_package(glm libglm-dev)

find_package(nlohmann_json CONFIG QUIET)
hs_require_package(nlohmann_json nlohmann-json3-dev)

find_package(GTest QUIET)
hs_require_package(GTest libgtest-dev)
if(NOT TARGET GTest::gmock)
  message(FATAL_ERROR "hideseek: GoogleMock not found (Debian package libgmock-dev); ${HS_DEPS_HINT}")
endif()

find_package(benchmark CONFIG QUIET)
hs_require_package(benchmark libbenchmark-dev)

find_path(HS_STB_INCLUDE_DIR stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH)
find_path(HS_STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb)
if(NOT HS_STB_INCLUDE_DIR OR NOT EXISTS ${HS_STB_INCLUDE_DIR}/stb_truetype.h
   OR NOT EXISTS ${HS_STB_INCLUDE_DIR}/stb_image_write.h)
  message(FATAL_ERROR "hideseek: stb headers not found (Debian package libstb-dev); ${HS_DEPS_HINT}")
endif()

# The engine's built-in default font, copied into the resource folder at build time.
find_file(HS_DEFAULT_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu)
find_file(HS_DEFAULT_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu)
if(NOT HS_DEFAULT_FONT OR NOT HS_DEFAULT_FONT_BOLD)
  message(FATAL_ERROR "hideseek: DejaVu fonts not found (Debian package fonts-dejavu-core); ${HS_DEPS_HINT}")
endif()
