# Configures (and builds) the small project of this folder with one case of faults and
# checks that the build answers as its rules say.
#   cmake -DCASE=<good|configure|include> -DBINARY=<dir> -DCXX=<compiler> -P run.cmake
set(source ${CMAKE_CURRENT_LIST_DIR}/project)
file(REMOVE_RECURSE ${BINARY})

# CMake wraps its messages, so blanks and line ends count as one blank.
function(expect_all text)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  foreach(pattern IN LISTS ARGN)
    if(NOT text MATCHES "${pattern}")
      message(FATAL_ERROR "expected '${pattern}' in:\n${text}")
    endif()
  endforeach()
endfunction()

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${source} -B ${BINARY} -G Ninja -DPK_CASE=${CASE}
          -DCMAKE_CXX_COMPILER=${CXX}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE configured)
if(CASE STREQUAL "configure")
  if(configured EQUAL 0)
    message(FATAL_ERROR "the faulty project configured:\n${out}${err}")
  endif()
  expect_all("${err}"
    "src/platform/base: platform_base \\(layer platform\\) may not depend on foundation"
    "src/foundation: foundation depends on 'platform_bsae', which is no target"
    "src/platform/base/climbing.cpp: an include climbs out of its folder"
    "src/misc: this folder belongs to no layer")
  return()
endif()
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configure failed:\n${out}${err}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} -- -k 0
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE built)
if(CASE STREQUAL "good")
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "the sound project did not build:\n${out}${err}")
  endif()
else()
  if(built EQUAL 0)
    message(FATAL_ERROR "the wrong includes built:\n${out}${err}")
  endif()
  expect_all("${out}${err}"
    "base\\.cpp:[0-9:]* fatal error: foundation/uses_base\\.h: No such file or directory"
    "uses_base\\.cpp:[0-9:]* fatal error: platform/other/other\\.h: No such file or directory")
endif()
