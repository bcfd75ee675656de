# qz_add_tests(<module> SOURCES ... LIBS ...)
# One test executable per module, registered with CTest. Window tests run headless.
function(qz_add_tests module)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  set(target ${module}_tests)
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} qz_testkit GTest::gtest Qt6::Test)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${module} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${module} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QZ_PROGRAM_DIR=${CMAKE_BINARY_DIR}/bin"
    TIMEOUT 900)
endfunction()

