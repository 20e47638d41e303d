# End-to-end boots of the whole loader on the emulated board, one CTest
# test per scenario so they run side by side.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(boot_scenarios
    reference slow-uart at-link-address image-end cp0-entry-values cache-lines writeback-lines
    refused-properties refused-size data-errors end-marker full-room wide-context)
foreach(scenario IN LISTS boot_scenarios)
    add_test(NAME boot.${scenario}
             COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/boot_scenarios.py
                     --root ${CMAKE_SOURCE_DIR} --host-build ${CMAKE_BINARY_DIR} ${scenario})
    set_tests_properties(boot.${scenario} PROPERTIES TIMEOUT 900)
endforeach()

# The payload of lc 8, lp 4 that liblzma cannot encode.
add_executable(wide_context_payload tests/wide_context_payload.cpp)
target_link_libraries(wide_context_payload PRIVATE decoder_test_support)
set_target_properties(wide_context_payload PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
