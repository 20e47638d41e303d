# The LZMA decoder: differential tests against liblzma's encoder, crafted
# streams from the test stream builder, safety under damaged input, and a
# short fuzzing run.
find_package(LibLZMA REQUIRED)

add_library(decoder_test_support STATIC tests/lzma_stream_builder.cpp tests/decoder_support.cpp)
target_include_directories(decoder_test_support PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(decoder_test_support PUBLIC loader_logic)

add_executable(decoder_tests
    tests/decoder_differential_test.cpp
    tests/decoder_stream_test.cpp
    tests/decoder_safety_test.cpp)
target_link_libraries(decoder_tests PRIVATE decoder_test_support LibLZMA::LibLZMA GTest::gtest_main)
gtest_discover_tests(decoder_tests TEST_PREFIX decoder.)

# Every full test run fuzzes the decoder for a minute (make fuzz for longer).
add_test(NAME decoder.fuzz
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/fuzz/run_fuzz.sh 60 ${CMAKE_BINARY_DIR}/fuzz)
set_tests_properties(decoder.fuzz PROPERTIES TIMEOUT 300)

# The decoder's target object within its 3,400-byte share of the code budget.
add_test(NAME decoder.target_size
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/decoder_target_size.sh ${CMAKE_SOURCE_DIR}
        ${CMAKE_BINARY_DIR}/decoder_target_size)
