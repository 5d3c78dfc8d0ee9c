# Runs one program and compares what it did with what a test expects.
#
#   cmake -DPROGRAM=path [-DARGS=a;b] [-DWORKDIR=dir] [-DSTDIN=file] [-DEXIT=n]
#         [-DSTDOUT=file] [-DSTDERR=file] [-DSTDOUT_MATCHES=re;re] [-DSTDERR_MATCHES=re;re]
#         [-DACTUAL_DIR=dir] -P RunAndCompare.cmake
#
# STDOUT must exist and equal standard output exactly; standard error must equal STDERR, or be
# empty when that file does not exist. Each pattern of STDOUT_MATCHES and STDERR_MATCHES must
# match its stream. EXIT (default 0) is the exit status. On a difference the actual output is
# written to ACTUAL_DIR (default: the working directory of the test) and shown as a diff.
if(NOT DEFINED PROGRAM)
  message(FATAL_ERROR "PROGRAM is not set")
endif()
if(NOT DEFINED EXIT)
  set(EXIT 0)
endif()
if(NOT DEFINED ACTUAL_DIR)
  set(ACTUAL_DIR ${CMAKE_CURRENT_BINARY_DIR})
endif()
set(run_options)
if(DEFINED WORKDIR)
  list(APPEND run_options WORKING_DIRECTORY ${WORKDIR})
endif()
if(DEFINED STDIN)
  list(APPEND run_options INPUT_FILE ${STDIN})
endif()
execute_process(COMMAND ${PROGRAM} ${ARGS} ${run_options}
  OUTPUT_VARIABLE actual_stdout ERROR_VARIABLE actual_stderr RESULT_VARIABLE status)

set(failed FALSE)

# compare(STREAM EXPECTED_FILE REQUIRED): the stream's text against the file's.
function(compare stream expected_file required)
  set(expected "")
  if(EXISTS "${expected_file}")
    file(READ "${expected_file}" expected)
  elseif(required)
    message(SEND_ERROR "no expected ${stream} ${expected_file}")
    set(failed TRUE PARENT_SCOPE)
    return()
  endif()
  if(NOT "${actual_${stream}}" STREQUAL "${expected}")
    get_filename_component(name "${expected_file}" NAME_WE)
    set(actual_file "${ACTUAL_DIR}/${name}.${stream}.actual")
    set(expected_copy "${ACTUAL_DIR}/${name}.${stream}.expected")
    file(WRITE "${actual_file}" "${actual_${stream}}")
    file(WRITE "${expected_copy}" "${expected}")
    execute_process(COMMAND diff -u "${expected_copy}" "${actual_file}")
    message(SEND_ERROR "${stream} differs from ${expected_file} (actual in ${actual_file})")
    set(failed TRUE PARENT_SCOPE)
  endif()
endfunction()

if(DEFINED STDOUT)
  compare(stdout "${STDOUT}" TRUE)
endif()
if(DEFINED STDERR)
  compare(stderr "${STDERR}" FALSE)
endif()
foreach(stream stdout stderr)
  string(TOUPPER ${stream} upper)
  foreach(pattern IN LISTS ${upper}_MATCHES)
    if(NOT "${actual_${stream}}" MATCHES "${pattern}")
      message(SEND_ERROR "${stream} does not match \"${pattern}\":\n${actual_${stream}}")
      set(failed TRUE)
    endif()
  endforeach()
endforeach()
if(NOT "${status}" STREQUAL "${EXIT}")
  message(SEND_ERROR "exit status ${status}, expected ${EXIT}\nstderr: ${actual_stderr}")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: failed")
endif()
