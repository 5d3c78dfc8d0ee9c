# ./dev run from another directory: the program and --snapshot are the user's paths, taken from
# the directory the command was given in. FORM is the tarvex-form to run, DEV the script.
set(dir ${WORK}/dev_run)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir}/sub)
file(WRITE ${dir}/sub/hello.lua "form:add(\"Here\")\nprint(\"ran \" .. arg[1])\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TARVEX_FORM=${FORM} LC_ALL=C
    ${DEV} run --snapshot shot.png sub/hello.lua first
  WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "ran first\n")
  message(FATAL_ERROR "dev run: status ${rc}, output '${out}', errors '${err}'")
endif()
if(NOT EXISTS ${dir}/shot.png)
  message(FATAL_ERROR "dev run: no shot.png in the directory it was run from")
endif()
