# loopwright_test(NAME SOURCES... LIBRARIES...) builds one GoogleTest program with the shared
# test support and lets CTest run each of its tests.
include(GoogleTest)

function(loopwright_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} loopwright_test_support GTest::gtest
                                        GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
endfunction()
