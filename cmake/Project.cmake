# Shared build helpers. Every library folder calls pk_library(), every program folder
# pk_executable(), every test folder pk_test() or pk_test_folder(). Sources are picked up
# from the folder itself, so that adding a file needs no edit elsewhere.
#
# The build holds the layers of the system. Dependencies point downwards only:
#
#   apps -> tools -> pickers, map, services -> tables -> foundation -> platform
#
# A folder's layer follows from its path (src/<layer>/..., tests/<layer>/..., apps/, demo/,
# bench/), so a new folder under a known layer needs nothing special. Each library sees only
# its own headers and those of the libraries it names in DEPS (and theirs, downwards): a
# header of a higher layer, or of a library not named, is not on the include path, so a
# wrong include fails to compile. A DEPS name that is no target, or a library of a higher
# layer, fails the configure step.

set(PK_WARNINGS -Wall -Wextra -Wpedantic)
# scripts/build (so scripts/run and scripts/test alike) turns every warning into an error; a
# configure of one's own reports them and goes on.
option(PK_WARNINGS_AS_ERRORS "Fail the build on any compiler warning" OFF)
if(PK_WARNINGS_AS_ERRORS)
  list(APPEND PK_WARNINGS -Werror)
endif()

# Layer names, lowest first; a target's PK_LAYER property is its index in this list.
set(PK_LAYERS platform foundation tables "pickers, map, services" tools apps)

# pk_layer_of(<index-var> <folder>)
# The layer index of a folder of the source tree (absolute path). A folder outside every
# layer is a configure error that says where the layer table is.
function(pk_layer_of out dir)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  # Test folders mirror src/; the shared fixtures have a platform part (tests/support) and a
  # part per layer of the system's own code that mirrors src/ as well
  # (tests/support/foundation, tests/support/pickers, tests/support/tools/pelmark).
  if(rel MATCHES "^tests/support/(.+)$")
    set(rel src/${CMAKE_MATCH_1})
  elseif(rel MATCHES "^tests/support$")
    set(rel src/platform)
  elseif(rel MATCHES "^tests/(.+)$")
    set(rel src/${CMAKE_MATCH_1})
  endif()
  if(rel MATCHES "^src/platform(/|$)")
    set(index 0)
  elseif(rel MATCHES "^src/foundation(/|$)")
    set(index 1)
  elseif(rel MATCHES "^src/tables(/|$)")
    set(index 2)
  elseif(rel MATCHES "^src/(pickers|map|services)(/|$)")
    set(index 3)
  elseif(rel MATCHES "^src/tools(/|$)")
    set(index 4)
  elseif(rel MATCHES "^(apps|demo|bench)(/|$)" OR rel MATCHES "^src/(demo|bench)(/|$)")
    set(index 5)
  else()
    message(SEND_ERROR "${rel}: this folder belongs to no layer; add it to pk_layer_of() in "
                       "cmake/Project.cmake")
    set(index 5)
  endif()
  set(${out} ${index} PARENT_SCOPE)
endfunction()

# pk__declare(<target> <deps...>)
# Gives the target the layer of the calling folder, links its dependencies and queues them
# for the check at the end of the configure step (a library of a folder configured later is
# not a target yet). An imported name (Qt6::Widgets) must exist where it is used.
function(pk__declare target visibility)
  pk_layer_of(layer ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(TARGET ${target} PROPERTY PK_LAYER ${layer})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(TARGET ${target} PROPERTY PK_FOLDER ${rel})
  foreach(d IN LISTS ARGN)
    if(d MATCHES "::")
      if(NOT TARGET ${d})
        message(SEND_ERROR "${rel}: ${target} depends on '${d}', which is no known target "
                           "(a package that was not found, or a misspelled name)")
      endif()
    else()
      set_property(GLOBAL APPEND PROPERTY PK_DEPENDENCIES "${target}>${d}")
    endif()
  endforeach()
  target_link_libraries(${target} ${visibility} ${ARGN})
  get_property(queued GLOBAL PROPERTY PK_CHECK_QUEUED)
  if(NOT queued)
    set_property(GLOBAL PROPERTY PK_CHECK_QUEUED TRUE)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL pk__check_dependencies)
  endif()
endfunction()

# Runs once, at the end of the top folder: every dependency is a target of this build made
# by these helpers, and none lies in a higher layer than its user.
function(pk__check_dependencies)
  get_property(pairs GLOBAL PROPERTY PK_DEPENDENCIES)
  list(REMOVE_DUPLICATES pairs)
  foreach(pair IN LISTS pairs)
    string(REPLACE ">" ";" parts "${pair}")
    list(GET parts 0 target)
    list(GET parts 1 dep)
    get_property(folder TARGET ${target} PROPERTY PK_FOLDER)
    get_property(layer TARGET ${target} PROPERTY PK_LAYER)
    if(NOT TARGET ${dep})
      message(SEND_ERROR "${folder}: ${target} depends on '${dep}', which is no target of "
                         "this build (misspelled, or its folder is not configured)")
      continue()
    endif()
    get_property(dep_layer TARGET ${dep} PROPERTY PK_LAYER)
    get_property(imported TARGET ${dep} PROPERTY IMPORTED)
    if(imported)
      continue()
    endif()
    if(dep_layer STREQUAL "")
      message(SEND_ERROR "${folder}: ${target} depends on '${dep}', which is not declared "
                         "with pk_library(), so its layer is unknown")
      continue()
    endif()
    if(dep_layer GREATER layer)
      list(GET PK_LAYERS ${layer} name)
      list(GET PK_LAYERS ${dep_layer} dep_name)
      get_property(dep_folder TARGET ${dep} PROPERTY PK_FOLDER)
      message(SEND_ERROR "${folder}: ${target} (layer ${name}) may not depend on ${dep} "
                         "(${dep_folder}, layer ${dep_name}): dependencies point downwards "
                         "only, apps -> tools -> pickers, map, services -> tables -> "
                         "foundation -> platform")
    endif()
  endforeach()
endfunction()

# pk__include_root(<target> <PUBLIC|INTERFACE>)
# A folder of src/ is seen by its users under its path ("platform/vb/convert.h"), through a
# directory of its own in the build tree that holds only a link to that folder. That
# directory, not src/, is what the target and its users get on their include path.
function(pk__include_root target visibility)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(rel MATCHES "^\\.\\.")
    # Outside src/ (tests/support, demo/): the folder itself, its headers by their names.
    target_include_directories(${target} ${visibility} ${CMAKE_CURRENT_SOURCE_DIR})
    return()
  endif()
  set(root ${CMAKE_BINARY_DIR}/pk_include/${target})
  set(link ${root}/${rel})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} points_to)
    if(NOT points_to STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      file(REMOVE ${link})
    endif()
  endif()
  if(NOT IS_SYMLINK ${link})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${link} SYMBOLIC)
  endif()
  target_include_directories(${target} ${visibility} ${root})
endfunction()

# pk__check_relative_includes(<sources...>)
# An include that climbs out of its folder ("../foundation/x.h") would pass by the include
# paths above; it is refused at configure time.
function(pk__check_relative_includes)
  foreach(f IN LISTS ARGN)
    if(f MATCHES "\\.(cpp|h)$" AND EXISTS ${f})
      file(STRINGS ${f} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
      if(climbing)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
        message(SEND_ERROR "${rel}: an include climbs out of its folder (${climbing}); "
                           "include by the path under src/ or from tests/support instead")
      endif()
    endif()
  endforeach()
endfunction()

# pk__folder_sources(<out> [RECURSE])
macro(pk__folder_sources out recurse)
  if(${recurse})
    file(GLOB_RECURSE ${out} CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  else()
    file(GLOB ${out} CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  endif()
endmacro()

# pk_library(<target> [DEPS <targets...>] [RECURSE] [SOURCES <files...>] [OBJECT | SOURCE])
# Builds every .cpp/.h/.ui/.qrc in the calling folder (and its subfolders with RECURSE), or
# the SOURCES given. DEPS are linked publicly: a library's users see what it sees. OBJECT
# makes an object library (a test program's main(), linked whole into its users). SOURCE
# makes a library that is only sources, compiled into every program that uses it directly
# or through another library: for a file that must run in each such program (a test
# fixture that registers itself), which an archive would leave out.
function(pk_library target)
  cmake_parse_arguments(A "RECURSE;OBJECT;SOURCE" "" "DEPS;SOURCES" ${ARGN})
  if(A_SOURCES)
    set(srcs ${A_SOURCES})
    list(TRANSFORM srcs PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  else()
    pk__folder_sources(srcs A_RECURSE)
  endif()
  pk__check_relative_includes(${srcs})
  if(A_SOURCE)
    add_library(${target} INTERFACE)
    target_sources(${target} INTERFACE ${srcs})
    pk__include_root(${target} INTERFACE)
    pk__declare(${target} INTERFACE ${A_DEPS})
    return()
  endif()
  if(A_OBJECT)
    add_library(${target} OBJECT ${srcs})
  else()
    add_library(${target} STATIC ${srcs})
  endif()
  pk__include_root(${target} PUBLIC)
  target_compile_options(${target} PRIVATE ${PK_WARNINGS})
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
  pk__declare(${target} PUBLIC ${A_DEPS})
  # The libraries of the system and its apps (what a benchmark may link).
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(rel MATCHES "^(src|demo)(/|$)")
    set_property(GLOBAL APPEND PROPERTY PK_LIBRARIES ${target})
  endif()
endfunction()

# pk_executable(<name> SOURCES <files...> [DEPS <targets...>])
# A program of the apps layer (apps/, demo/).
function(pk_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  pk__check_relative_includes(${A_SOURCES})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${PK_WARNINGS})
  pk__declare(${name} PRIVATE ${A_DEPS})
endfunction()

include(GoogleTest)

# pk_test(<name> SOURCES <files...> [DEPS <targets...>])
# One GoogleTest executable registered with CTest; window tests run offscreen. Tests of the
# platform layer get the platform part of the shared fixtures only.
function(pk_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  set(srcs ${A_SOURCES})
  list(TRANSFORM srcs PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  pk__check_relative_includes(${srcs})
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${PK_WARNINGS})
  pk_layer_of(layer ${CMAKE_CURRENT_SOURCE_DIR})
  if(layer EQUAL 0)
    set(support test_support_platform test_main_platform)
  else()
    set(support test_support test_main)
  endif()
  pk__declare(${name} PRIVATE ${A_DEPS} ${support} Qt6::Test GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8"
    DISCOVERY_TIMEOUT 60)
endfunction()

# pk_test_folder(DEPS <targets...>)
# One test program for all *_test.cpp of the calling folder, named after the folder's path
# (tests/platform/ui -> platform_ui_tests). Every case stays a CTest test of its own; one
# program per folder instead of one per file keeps the links, the Qt code generation and
# the listing of cases few as the folders grow.
function(pk_test_folder)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  list(SORT tests)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "${rel}")
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(tests)
    pk_test(${name}_tests SOURCES ${tests} ${helpers} DEPS ${A_DEPS})
  endif()
endfunction()
