# Builds the consumer project against Tarvex and runs its programs.
#   MODE=install      installs the build tree BUILD_DIR into WORK/prefix
#   MODE=find_package the consumer finds the installed package
#   MODE=subdirectory the consumer adds SOURCE_DIR with add_subdirectory()
#   MODE=pkg-config   the invoice program compiled by hand with pkg-config's flags
# CXX and CXX_FLAGS are the compiler and flags the tree was built with.
cmake_minimum_required(VERSION 3.25)
set(prefix ${WORK}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: status ${status}\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

# The programs' output against what they must print.
function(check_program program expected)
  run(${program})
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "${program} printed\n${output}\ninstead of\n${expected}")
  endif()
endfunction()

function(check_consumer build)
  check_program(${build}/invoice "$ 33,999.15\n33999.15\nerror 0\n")
  check_program(${build}/one_control "(1,234,567.50)\n-1234567.50\n")
endfunction()

set(configure ${CMAKE_COMMAND} -G Ninja -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
if(MODE STREQUAL "install")
  file(REMOVE_RECURSE ${prefix})
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
elseif(MODE STREQUAL "find_package")
  set(build ${WORK}/find_package)
  file(REMOVE_RECURSE ${build})
  run(${configure} -S ${CONSUMER} -B ${build} -DCMAKE_PREFIX_PATH=${prefix})
  run(${CMAKE_COMMAND} --build ${build})
  check_consumer(${build})
elseif(MODE STREQUAL "subdirectory")
  set(build ${WORK}/subdirectory)
  file(REMOVE_RECURSE ${build})
  run(${configure} -S ${CONSUMER} -B ${build} -DTARVEX_SOURCE_DIR=${SOURCE_DIR})
  run(${CMAKE_COMMAND} --build ${build} --target invoice one_control)
  check_consumer(${build})
elseif(MODE STREQUAL "pkg-config")
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  run(pkg-config --cflags --libs tarvex-text)
  string(STRIP "${output}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  separate_arguments(extra UNIX_COMMAND "${CXX_FLAGS}")
  run(${CXX} -std=c++20 ${extra} -I${CONSUMER} ${CONSUMER}/invoice.cpp ${flags}
    -o ${WORK}/invoice_pkg_config)
  check_program(${WORK}/invoice_pkg_config "$ 33,999.15\n33999.15\nerror 0\n")
else()
  message(FATAL_ERROR "MODE must be install, find_package, subdirectory or pkg-config")
endif()
