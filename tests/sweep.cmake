# Tests of the rolldamp-sweep companion tool and of the installed package.
if(TARGET rolldamp-sweep)
  rolldamp_add_test(sweep_outputs_test SOURCES sweep_outputs_test.cpp LIBS rolldamp::sweep)
  rolldamp_add_test(sweep_chart_test SOURCES sweep_chart_test.cpp LIBS rolldamp::sweep)

  # The charts are checked by the tools a user would open them with.
  find_program(XMLLINT_EXE xmllint REQUIRED)
  find_program(RSVG_CONVERT_EXE rsvg-convert REQUIRED)
  rolldamp_add_test(sweep_e2e_test SOURCES sweep_e2e_test.cpp LIBS rolldamp::damping)
  target_compile_definitions(sweep_e2e_test PRIVATE
    ROLLDAMP_SWEEP_EXE="$<TARGET_FILE:rolldamp-sweep>"
    XMLLINT_EXE="${XMLLINT_EXE}"
    RSVG_CONVERT_EXE="${RSVG_CONVERT_EXE}")
  add_dependencies(sweep_e2e_test rolldamp-sweep)

  # Installs the whole build tree, so it needs every installed target built first. The
  # consumer is built with this build's compiler and flags (sanitizers included), since
  # it links the installed static libraries.
  add_test(NAME sweep_install_test
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      "-DCONSUMER_CXX_COMPILER=${CMAKE_CXX_COMPILER}"
      "-DCONSUMER_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
      -DREADME=${PROJECT_SOURCE_DIR}/README.md
      -DCPP_PAGE=${PROJECT_SOURCE_DIR}/docs/cpp.md
      -DPYTHON=${Python3_EXECUTABLE}
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/sweep_install_test
      -DGENERATOR=${CMAKE_GENERATOR}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/sweep_install_test.cmake)
  set_tests_properties(sweep_install_test PROPERTIES TIMEOUT 300)
endif()
