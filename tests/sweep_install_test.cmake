# Installs the build tree into a fresh prefix, then configures, builds and runs the C++
# examples of README.md and docs/cpp.md, each a small project that finds the rolldamp
# package there.
# Run with cmake -DBUILD_DIR=... -DREADME=... -DCPP_PAGE=... -DPYTHON=... -DWORK_DIR=...
# -DGENERATOR=... -P, optionally with -DCONSUMER_CXX_COMPILER=... -DCONSUMER_CXX_FLAGS=...
# to build the consumers as the installed libraries were built.
foreach(var BUILD_DIR README CPP_PAGE PYTHON WORK_DIR GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

run_step("install" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
foreach(installed
    bin/rolldamp bin/rolldamp-sweep bin/rolldamp-fit bin/rolldamp-decay
    include/rolldamp/damping.h include/rolldamp/fit.h
    lib*/cmake/rolldamp/rolldampConfig.cmake lib*/cmake/rolldamp/rolldampConfigVersion.cmake)
  file(GLOB found "${prefix}/${installed}")
  if(NOT found)
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
# Library users get the model's public headers, those of damping/include, and nothing of
# the console programs.
file(GLOB_RECURSE headers RELATIVE "${prefix}/include" "${prefix}/include/*")
list(SORT headers)
get_filename_component(source_dir "${README}" DIRECTORY)
file(GLOB_RECURSE public_headers RELATIVE "${source_dir}/damping/include"
     "${source_dir}/damping/include/*")
list(SORT public_headers)
if(NOT headers STREQUAL public_headers)
  message(FATAL_ERROR "installed headers: ${headers}, public headers: ${public_headers}")
endif()
# Code that includes them computes as the library does: the package passes on the standard
# and the strict arithmetic.
file(GLOB exports "${prefix}/lib*/cmake/rolldamp/rolldampTargets.cmake")
file(READ "${exports}" exported)
foreach(usage "INTERFACE_COMPILE_FEATURES \"cxx_std_20\"" "-ffp-contract=off" "-fno-fast-math")
  string(FIND "${exported}" "${usage}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "rolldamp::damping does not pass on ${usage}:\n${exported}")
  endif()
endforeach()

set(compiler_settings "")
if(CONSUMER_CXX_COMPILER)
  list(APPEND compiler_settings "-DCMAKE_CXX_COMPILER=${CONSUMER_CXX_COMPILER}")
endif()
if(DEFINED CONSUMER_CXX_FLAGS)
  list(APPEND compiler_settings "-DCMAKE_CXX_FLAGS=${CONSUMER_CXX_FLAGS}")
endif()

# Takes the files consumer/... of a page, builds them against the installed tree and runs
# the program, which must print what is expected.
function(check_consumer name page expected)
  set(dir "${WORK_DIR}/${name}")
  run_step("take the example from ${page}" "${PYTHON}"
           "${CMAKE_CURRENT_LIST_DIR}/readme_examples.py" "${page}" --write-files consumer/ "${dir}")
  run_step("configure the consumer of ${page}" ${CMAKE_COMMAND} -S "${dir}/consumer" -B "${dir}/build"
           -G "${GENERATOR}" "-DCMAKE_PREFIX_PATH=${prefix}" ${compiler_settings})
  run_step("build the consumer of ${page}" ${CMAKE_COMMAND} --build "${dir}/build")
  run_step("run the consumer of ${page}" "${dir}/build/myapp")
  if(NOT step_output STREQUAL expected)
    message(FATAL_ERROR "unexpected output of the consumer of ${page}: '${step_output}'")
  endif()
endfunction()

# The method's published total for the reference hull and B44 from it by hand (1.24312e7);
# Tn by the IMO formula by hand (C = 0.373 + 0.023 * 3 - 0.043 = 0.399, Tn = 2 C 100 / 6)
# and B1 from a reference run (tests/fit_test.cpp checks the fit itself).
set(damping_lines "B44HAT 0.00620857\nB44 1.24312e+07 N m s/rad\n")
check_consumer(readme "${README}" "${damping_lines}")
check_consumer(cpp_page "${CPP_PAGE}" "${damping_lines}Tn 13.3 s, B1 1.19724e+06 N m s/rad\n")

foreach(tool rolldamp-sweep rolldamp-fit rolldamp-decay)
  run_step("run the installed ${tool}" "${prefix}/bin/${tool}" --version)
  if(NOT step_output MATCHES "^${tool} [0-9]")
    message(FATAL_ERROR "unexpected --version output of ${tool}: '${step_output}'")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
