# Runs FORM with the list ARGS in WORKDIR. Standard output must equal EXPECTED, standard error
# EXPECTED_ERR (empty when that file does not exist), and the exit status EXPECTED_RC.
execute_process(
  COMMAND ${FORM} ${ARGS}
  WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_VARIABLE actual_out
  ERROR_VARIABLE actual_err
  RESULT_VARIABLE rc)
get_filename_component(name ${EXPECTED} NAME_WE)
set(failed FALSE)

# compare(STREAM ACTUAL EXPECTED_FILE REQUIRED)
function(compare stream actual expected_file required)
  set(expected "")
  if(EXISTS "${expected_file}")
    file(READ "${expected_file}" expected)
  elseif(required)
    message(SEND_ERROR "no expected ${stream} ${expected_file}")
    set(failed TRUE PARENT_SCOPE)
    return()
  endif()
  if(NOT "${actual}" STREQUAL "${expected}")
    set(actual_file "${ACTUAL_DIR}/${name}.${stream}.actual")
    set(expected_copy "${ACTUAL_DIR}/${name}.${stream}.expected")
    file(WRITE "${actual_file}" "${actual}")
    file(WRITE "${expected_copy}" "${expected}")
    execute_process(COMMAND diff -u "${expected_copy}" "${actual_file}")
    message(SEND_ERROR "${stream} differs from ${expected_file} (actual in ${actual_file})")
    set(failed TRUE PARENT_SCOPE)
  endif()
endfunction()

compare(stdout "${actual_out}" "${EXPECTED}" TRUE)
compare(stderr "${actual_err}" "${EXPECTED_ERR}" FALSE)
if(NOT "${rc}" STREQUAL "${EXPECTED_RC}")
  message(SEND_ERROR "exit status ${rc}, expected ${EXPECTED_RC}")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "case ${name} failed")
endif()
