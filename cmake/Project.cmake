# Shared build helpers. Every library folder calls pk_library(); every test folder
# calls pk_test(). Sources are picked up from the folder itself so that adding a file
# needs no edit elsewhere.

set(PK_WARNINGS -Wall -Wextra -Wpedantic)

# pk_library(<target> [DEPS <targets...>] [RECURSE])
# Builds every .cpp/.h/.ui/.qrc in the calling folder (and its subfolders with RECURSE).
function(pk_library target)
  cmake_parse_arguments(A "RECURSE" "" "DEPS" ${ARGN})
  if(A_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${PK_WARNINGS})
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
  # A dependency on a project library that is not built yet is left out, so that the
  # tree builds while lower layers are still being added.
  set(deps)
  foreach(d IN LISTS A_DEPS)
    if(TARGET ${d} OR d MATCHES "::" OR d MATCHES "^-")
      list(APPEND deps ${d})
    endif()
  endforeach()
  target_link_libraries(${target} PUBLIC ${deps})
endfunction()

# pk_test(<name> SOURCES <files...> [DEPS <targets...>])
# One GoogleTest executable registered with CTest; window tests run offscreen.
function(pk_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${PK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} test_support Qt6::Test GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8"
    DISCOVERY_TIMEOUT 60)
endfunction()

include(GoogleTest)

# pk_test_folder(DEPS <targets...>)
# One test program per *_test.cpp of the calling folder, named <folder>_<file>. Used where
# several people add tests to one folder: a file that does not build affects only itself.
function(pk_test_folder)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(t IN LISTS tests)
    get_filename_component(stem ${t} NAME_WE)
    pk_test(${folder}_${stem} SOURCES ${t} DEPS ${A_DEPS})
  endforeach()
endfunction()
