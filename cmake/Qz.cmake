# qz_add_tests(<module> SOURCES ... LIBS ...)
# One test executable per module, registered with CTest. Window tests run headless.
function(qz_add_tests module)
  # SHARDS n runs the module's tests as n ctest tests, each a share of the
  # cases (GoogleTest's sharding), so a long module runs side by side with
  # itself and no share comes near the time limit.
  cmake_parse_arguments(T "" "SHARDS" "SOURCES;LIBS" ${ARGN})
  set(target ${module}_tests)
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} qz_testkit GTest::gtest Qt6::Test)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(env "QT_QPA_PLATFORM=offscreen;QZ_PROGRAM_DIR=${CMAKE_BINARY_DIR}/bin")
  if(NOT T_SHARDS OR T_SHARDS LESS 2)
    add_test(NAME ${module} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${module} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
    return()
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${module}_${i} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${module}_${i} PROPERTIES
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${i}"
      TIMEOUT 900)
  endforeach()
endfunction()


# qz_collect_sources(<prefix> DIRS ...)
# For a library kept in folders by subsystem: the sources (*.cpp, *.h) of each
# folder, named relative to the calling CMakeLists.txt (. for its own), into
# <prefix>_SOURCES, and the tests of each folder's tests/ into <prefix>_TESTS.
function(qz_collect_sources prefix)
  cmake_parse_arguments(C "" "" "DIRS" ${ARGN})
  set(sources)
  set(tests)
  foreach(dir IN LISTS C_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    file(GLOB dir_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/tests/*.cpp)
    list(APPEND sources ${dir_sources})
    list(APPEND tests ${dir_tests})
  endforeach()
  set(${prefix}_SOURCES ${sources} PARENT_SCOPE)
  set(${prefix}_TESTS ${tests} PARENT_SCOPE)
endfunction()
