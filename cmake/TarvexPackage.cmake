# The installable package: every library of the layer folders, its headers under
# include/tarvex/, the CMake package (find_package(Tarvex CONFIG) gives Tarvex::<name>) and the
# pkg-config files. A library added to a layer folder is exported without a line more; a
# library whose link interface names another package's target needs that package found by the
# config file, through tarvex_package_dependency().
#
# Headers: the tree includes its own headers as "engine/...", "host/...". The installed headers
# are the same files with those includes written "tarvex/engine/...", "tarvex/host/...", so that
# a user's own engine/ or host/ can never stand in for ours. The same staged copy serves a
# parent project that adds this tree with add_subdirectory().
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Top-level folders that are not part of the library package.
set(TARVEX_NOT_PACKAGED bench cmake docs examples fuzz tests tools web)

# tarvex_package_dependency(<line>): a line of CMake the config file runs before it loads the
# targets, e.g. tarvex_package_dependency("find_dependency(SQLite3)").
function(tarvex_package_dependency line)
  set_property(GLOBAL APPEND PROPERTY TARVEX_PACKAGE_DEPENDENCIES "${line}")
endfunction()

# The layer folders: every top-level folder with a CMakeLists.txt that is built and not listed
# above.
function(tarvex_layer_folders out)
  get_property(subdirs DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  set(layers "")
  foreach(dir ${subdirs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    if(NOT rel IN_LIST TARVEX_NOT_PACKAGED)
      list(APPEND layers ${rel})
    endif()
  endforeach()
  set(${out} ${layers} PARENT_SCOPE)
endfunction()

# The library targets defined in `dir` and its subfolders.
function(tarvex_libraries_below dir out)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC|SHARED|INTERFACE)_LIBRARY$")
      list(APPEND found ${t})
    elseif(type MATCHES "LIBRARY")
      message(FATAL_ERROR "${t}: a ${type} cannot be packaged; make it STATIC")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    tarvex_libraries_below(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The libraries given, ordered so that each comes before those it links (as a linker needs them):
# a library is placed once no library still to be placed links it.
function(tarvex_link_order out)
  set(remaining ${ARGN})
  set(order "")
  while(remaining)
    set(placed "")
    foreach(lib ${remaining})
      set(linked FALSE)
      foreach(other ${remaining})
        get_target_property(deps ${other} INTERFACE_LINK_LIBRARIES)
        # A static library's private links stand there as $<LINK_ONLY:name>.
        list(TRANSFORM deps REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
        if(deps AND lib IN_LIST deps)
          set(linked TRUE)
        endif()
      endforeach()
      if(NOT linked)
        list(APPEND placed ${lib})
      endif()
    endforeach()
    if(NOT placed)
      message(FATAL_ERROR "the libraries ${remaining} link each other in a cycle")
    endif()
    list(APPEND order ${placed})
    list(REMOVE_ITEM remaining ${placed})
  endwhile()
  set(${out} ${order} PARENT_SCOPE)
endfunction()

function(tarvex_install_package)
  set(stage ${PROJECT_BINARY_DIR}/include)
  tarvex_layer_folders(layers)

  # The headers, staged with their includes prefixed.
  set(sources "")
  set(staged "")
  foreach(layer ${layers})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
      ${PROJECT_SOURCE_DIR}/${layer}/*.hpp)
    foreach(h ${headers})
      list(APPEND sources ${PROJECT_SOURCE_DIR}/${h})
      list(APPEND staged ${stage}/tarvex/${h})
    endforeach()
  endforeach()
  list(JOIN layers "|" layer_pattern)
  list(JOIN sources ";" source_list)
  add_custom_command(OUTPUT ${staged}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${PROJECT_SOURCE_DIR} -DSTAGE=${stage}/tarvex
      "-DLAYERS=${layer_pattern}" "-DHEADERS=${source_list}"
      -P ${PROJECT_SOURCE_DIR}/cmake/StageHeaders.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/StageHeaders.cmake
    COMMENT "Staging the installed headers under include/tarvex"
    VERBATIM)
  add_custom_target(tarvex_headers ALL DEPENDS ${staged})

  # The libraries: namespaced names, the staged and installed include directories, C++20.
  set(libs "")
  foreach(layer ${layers})
    tarvex_libraries_below(${PROJECT_SOURCE_DIR}/${layer} found)
    list(APPEND libs ${found})
  endforeach()
  foreach(lib ${libs})
    string(REGEX REPLACE "^tarvex_" "" name ${lib})
    set_target_properties(${lib} PROPERTIES EXPORT_NAME ${name})
    add_library(Tarvex::${name} ALIAS ${lib})
    get_target_property(dirs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
    set(interface "")
    foreach(d ${dirs})
      if(d STREQUAL PROJECT_SOURCE_DIR)
        list(APPEND interface $<BUILD_INTERFACE:${d}>)
      elseif(d)
        list(APPEND interface ${d})
      endif()
    endforeach()
    list(APPEND interface $<BUILD_INTERFACE:${stage}>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    set_target_properties(${lib} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${interface}")
    target_compile_features(${lib} INTERFACE cxx_std_20)
    add_dependencies(${lib} tarvex_headers)
  endforeach()
  set_property(GLOBAL PROPERTY TARVEX_PACKAGED_LIBRARIES ${libs})

  if(NOT TARVEX_INSTALL)
    return()
  endif()
  set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Tarvex)
  install(TARGETS ${libs} EXPORT TarvexTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(DIRECTORY ${stage}/tarvex DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(EXPORT TarvexTargets NAMESPACE Tarvex:: DESTINATION ${cmake_dir})

  get_property(dependency_lines GLOBAL PROPERTY TARVEX_PACKAGE_DEPENDENCIES)
  list(JOIN dependency_lines "\n" TARVEX_DEPENDENCIES)
  list(TRANSFORM libs REPLACE "^tarvex_" "Tarvex::" OUTPUT_VARIABLE TARVEX_TARGETS)
  list(JOIN TARVEX_TARGETS " " TARVEX_TARGETS)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TarvexConfig.cmake.in
    ${PROJECT_BINARY_DIR}/TarvexConfig.cmake INSTALL_DESTINATION ${cmake_dir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/TarvexConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/TarvexConfig.cmake
    ${PROJECT_BINARY_DIR}/TarvexConfigVersion.cmake DESTINATION ${cmake_dir})

  # pkg-config: the engine folder's libraries, and text on top of them.
  set(engine_libs "")
  foreach(lib ${libs})
    get_target_property(dir ${lib} SOURCE_DIR)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    if(rel MATCHES "^engine(/|$)")
      list(APPEND engine_libs ${lib})
    endif()
  endforeach()
  tarvex_link_order(engine_libs ${engine_libs})
  tarvex_pkg_config(tarvex-engine "the exact decimal engine: values, arithmetic, arrays" ""
    ${engine_libs})
  tarvex_pkg_config(tarvex-text "number texts and edit attributes for the decimal engine"
    tarvex-engine tarvex_text)
endfunction()

# tarvex_pkg_config(name description requires lib...)
function(tarvex_pkg_config name description requires)
  set(PC_NAME ${name})
  set(PC_DESCRIPTION "${description}")
  set(PC_REQUIRES "${requires}")
  list(TRANSFORM ARGN PREPEND "-l" OUTPUT_VARIABLE flags)
  list(JOIN flags " " PC_LIBS)
  # The prefix relative to the file, so that an installed tree can be moved.
  file(RELATIVE_PATH PC_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/tarvex.pc.in ${PROJECT_BINARY_DIR}/${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
