# tarvex_add_test(NAME SOURCES src... LIBS lib...)
# One GoogleTest executable, registered with CTest test by test.
function(tarvex_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  include(GoogleTest)
  gtest_discover_tests(${name} TEST_PREFIX ${name}. DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# tarvex_add_folders(dir...)
# Adds each listed subfolder; a listed folder without a CMakeLists.txt stops the configure, so
# that a folder renamed or removed cannot silently drop out of the build.
function(tarvex_add_folders)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
      message(FATAL_ERROR "tarvex_add_folders: ${rel}/CMakeLists.txt does not exist")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# tarvex_subfolders(VAR)
# The subfolders of the current source folder that have a CMakeLists.txt, sorted.
function(tarvex_subfolders var)
  file(GLOB lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(dirs "")
  foreach(list ${lists})
    get_filename_component(dir ${list} DIRECTORY)
    list(APPEND dirs ${dir})
  endforeach()
  list(SORT dirs)
  set(${var} ${dirs} PARENT_SCOPE)
endfunction()

# tarvex_add_run_test(NAME PROGRAM program [ARGS arg...] [WORKDIR dir] [STDIN file] [EXIT n]
#                     [STDOUT file] [STDERR file] [STDOUT_MATCHES re...] [STDERR_MATCHES re...])
# A CTest case that runs a program once and compares its output streams and exit status
# (see cmake/RunAndCompare.cmake). PROGRAM may be a target name or a path.
function(tarvex_add_run_test name)
  cmake_parse_arguments(ARG "" "PROGRAM;WORKDIR;STDIN;EXIT;STDOUT;STDERR"
    "ARGS;STDOUT_MATCHES;STDERR_MATCHES" ${ARGN})
  set(program ${ARG_PROGRAM})
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  set(defines -DPROGRAM=${program} -DACTUAL_DIR=${CMAKE_CURRENT_BINARY_DIR})
  foreach(single WORKDIR STDIN EXIT STDOUT STDERR)
    if(DEFINED ARG_${single})
      list(APPEND defines -D${single}=${ARG_${single}})
    endif()
  endforeach()
  # The lists go quoted, each as one argument, so their items stay apart in the script.
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} ${defines} "-DARGS=${ARG_ARGS}"
    "-DSTDOUT_MATCHES=${ARG_STDOUT_MATCHES}" "-DSTDERR_MATCHES=${ARG_STDERR_MATCHES}"
    -P ${PROJECT_SOURCE_DIR}/cmake/RunAndCompare.cmake)
endfunction()
