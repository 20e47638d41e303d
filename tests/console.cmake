# Host doubles of the platform seams (UART register recorder, endless loop
# that throws), for any test of code that prints or halts.
add_library(platform_doubles STATIC tests/uart_recorder.cpp tests/spin_forever_trap.cpp)
target_include_directories(platform_doubles PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(console_tests
    tests/console_write_test.cpp
    tests/console_format_number_test.cpp
    tests/console_lp_print_test.cpp)
target_link_libraries(console_tests PRIVATE loader_logic platform_doubles GTest::gtest_main)
gtest_discover_tests(console_tests TEST_PREFIX console.)
