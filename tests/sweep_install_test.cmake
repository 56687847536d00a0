# Installs the build tree into a fresh prefix, then configures, builds and runs the README's
# C++ example, a small project that finds the rolldamp package there.
# Run with cmake -DBUILD_DIR=... -DREADME=... -DPYTHON=... -DWORK_DIR=... -DGENERATOR=... -P,
# optionally with -DCONSUMER_CXX_COMPILER=... -DCONSUMER_CXX_FLAGS=... to build the
# consumer as the installed libraries were built.
foreach(var BUILD_DIR README PYTHON WORK_DIR GENERATOR)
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
    bin/rolldamp bin/rolldamp-sweep bin/rolldamp-fit
    include/rolldamp/damping.h include/rolldamp/fit.h
    lib*/cmake/rolldamp/rolldampConfig.cmake lib*/cmake/rolldamp/rolldampConfigVersion.cmake)
  file(GLOB found "${prefix}/${installed}")
  if(NOT found)
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
# Library users get the model's headers and nothing of the console programs.
file(GLOB_RECURSE headers RELATIVE "${prefix}/include" "${prefix}/include/*")
list(SORT headers)
if(NOT headers STREQUAL "rolldamp/damping.h;rolldamp/fit.h")
  message(FATAL_ERROR "installed headers: ${headers}")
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

set(CONSUMER_DIR "${WORK_DIR}/consumer")
run_step("take the example from the README" "${PYTHON}"
         "${CMAKE_CURRENT_LIST_DIR}/readme_examples.py" "${README}" --write-files consumer/ "${WORK_DIR}")

set(compiler_settings "")
if(CONSUMER_CXX_COMPILER)
  list(APPEND compiler_settings "-DCMAKE_CXX_COMPILER=${CONSUMER_CXX_COMPILER}")
endif()
if(DEFINED CONSUMER_CXX_FLAGS)
  list(APPEND compiler_settings "-DCMAKE_CXX_FLAGS=${CONSUMER_CXX_FLAGS}")
endif()
run_step("configure the consumer" ${CMAKE_COMMAND} -S "${CONSUMER_DIR}" -B "${WORK_DIR}/build"
         -G "${GENERATOR}" "-DCMAKE_PREFIX_PATH=${prefix}" ${compiler_settings})
run_step("build the consumer" ${CMAKE_COMMAND} --build "${WORK_DIR}/build")
run_step("run the consumer" "${WORK_DIR}/build/myapp")
# The method's published total for the reference hull and B44 from it by hand (1.24312e7);
# Tn by the IMO formula by hand (C = 0.373 + 0.023 * 3 - 0.043 = 0.399, Tn = 2 C 100 / 6)
# and B1 from a reference run (tests/fit_test.cpp checks the fit itself).
if(NOT step_output STREQUAL
   "B44HAT 0.00620857\nB44 1.24312e+07 N m s/rad\nTn 13.3 s, B1 1.19724e+06 N m s/rad\n")
  message(FATAL_ERROR "unexpected consumer output: '${step_output}'")
endif()
foreach(tool rolldamp-sweep rolldamp-fit)
  run_step("run the installed ${tool}" "${prefix}/bin/${tool}" --version)
  if(NOT step_output MATCHES "^${tool} [0-9]")
    message(FATAL_ERROR "unexpected --version output of ${tool}: '${step_output}'")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
