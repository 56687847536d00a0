# Tests of rolldamp-fit, end to end (the JSON against the library, B44HAT against
# rolldamp-sweep, solver files parsed back, bad input).
if(TARGET rolldamp-fit)
  find_package(nlohmann_json CONFIG REQUIRED)
  rolldamp_add_test(fit_e2e_test SOURCES fit_e2e_test.cpp LIBS rolldamp::damping nlohmann_json::nlohmann_json)
  target_compile_definitions(fit_e2e_test PRIVATE
    ROLLDAMP_FIT_EXE="$<TARGET_FILE:rolldamp-fit>"
    ROLLDAMP_SWEEP_EXE="$<TARGET_FILE:rolldamp-sweep>")
  add_dependencies(fit_e2e_test rolldamp-fit rolldamp-sweep)
endif()
