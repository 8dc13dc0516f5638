# Helpers every module, test and benchmark folder uses. See BUILD conventions in README.md.

include(GoogleTest)

set(HS_ROOT_DIR ${CMAKE_SOURCE_DIR})

# Compile definitions shared by every engine, game, test and bench target: resources are looked up in
# HS_BUILD_DIR/Resources (generated at build time) first, then HS_SOURCE_DIR/Assets/Resources.
function(hs_target_defaults target)
  target_compile_definitions(${target} PRIVATE
    HS_SOURCE_DIR="${HS_ROOT_DIR}"
    HS_BUILD_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# hs_include_root(<name> <path> <source folder>): sets HS_INCLUDE_ROOT to a folder of the build tree
# that holds only <path>, a link to <source folder>. Each module exports its own root, so a target can
# include "engine/<name>/X.h" only when it links engine_<name> (directly or through a public dependency).
function(hs_include_root name path source)
  set(root ${CMAKE_BINARY_DIR}/hs_include/${name})
  set(current "")
  if(IS_SYMLINK ${root}/${path})
    file(READ_SYMLINK ${root}/${path} current)
  endif()
  if(NOT current STREQUAL source)
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${root}/${path} SYMBOLIC)
  endif()
  set(HS_INCLUDE_ROOT ${root} PARENT_SCOPE)
endfunction()

# hs_add_module(<name> [DEPS targets...] [PRIVATE_DEPS targets...])
# Static library engine_<name> from the calling folder's *.cpp; includes read "engine/<name>/X.h".
# DEPS are what the module's headers include (passed on to its users); PRIVATE_DEPS what only its
# sources use (linked, never visible to its users).
function(hs_add_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target engine_${name})
  hs_include_root(${name} engine/${name} ${CMAKE_CURRENT_SOURCE_DIR})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${HS_INCLUDE_ROOT})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    hs_target_defaults(${target})
  else()
    # Header-only for now: still usable as a dependency.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${HS_INCLUDE_ROOT})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY HS_MODULES ${target})
endfunction()

# hs_add_test(<name> [GL] SOURCES files... [LIBS targets...])
# Executable test_<name>; its tests are listed by CTest as "<name>.Suite.Test" and labelled <name>.
# GL marks tests that open a GL context: under the sanitizers they run without leak checks, because
# the GL driver's one-time allocations cannot be told apart from ours with the fast unwinder and the
# slow one deadlocks the driver's shader compiler.
function(hs_add_test name)
  cmake_parse_arguments(ARG "GL" "" "SOURCES;LIBS" ${ARGN})
  set(target test_${name})
  add_executable(${target} ${ARG_SOURCES})
  # Engine and game headers come only from the linked targets: a test sees the modules it links,
  # and the shared test helpers as "tests/<area>/X.h".
  hs_include_root(tests tests ${HS_ROOT_DIR}/tests)
  target_include_directories(${target} PRIVATE ${HS_INCLUDE_ROOT})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  hs_target_defaults(${target})
  # Listing happens when CTest runs, so building never executes test binaries.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_PREFIX "${name}."
    TEST_LIST ${target}_TESTS
    PROPERTIES LABELS ${name})
  # The discovered tests' properties cannot carry a list (the environment), so a second CTest include
  # file, read after the discovery one, sets it on every test the discovery listed.
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_env.cmake)
  set(gl_env "")
  if(ARG_GL)
    set(gl_env "\n    ENVIRONMENT_MODIFICATION \"ASAN_OPTIONS=string_append::detect_leaks=0\"")
  endif()
  file(WRITE ${env_file}
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES\n"
    "    ENVIRONMENT \"SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen;HS_TEST=1\"${gl_env})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()

# hs_add_bench(<name> SOURCES files... [LIBS targets...])
# Executable bench_<name>; `./run --bench` runs every one.
function(hs_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(target bench_${name})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  hs_target_defaults(${target})
  set_property(GLOBAL APPEND PROPERTY HS_BENCHES ${target})
endfunction()

# Called once at the end of the top-level CMakeLists.txt: target `benches` builds every benchmark and
# ${CMAKE_BINARY_DIR}/benches.txt lists their paths, one a line, for the run scripts.
function(hs_finish)
  get_property(benches GLOBAL PROPERTY HS_BENCHES)
  set(paths "")
  foreach(b IN LISTS benches)
    string(APPEND paths "$<TARGET_FILE:${b}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/benches.txt CONTENT "${paths}")
  add_custom_target(benches)
  if(benches)
    add_dependencies(benches ${benches})
  endif()
endfunction()
