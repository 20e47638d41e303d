# End-to-end boots of the whole loader on the emulated board, one CTest
# test per scenario so they run side by side.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(boot_scenarios
    reference slow-uart at-link-address cache-lines refused-properties
    refused-size data-errors end-marker full-room wide-context)
foreach(scenario IN LISTS boot_scenarios)
    add_test(NAME boot_${scenario}
             COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/boot_scenarios.py
                     --root ${CMAKE_SOURCE_DIR} --host-build ${CMAKE_BINARY_DIR} ${scenario})
    set_tests_properties(boot_${scenario} PROPERTIES TIMEOUT 900)
endforeach()
