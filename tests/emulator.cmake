# The board emulator and the demo kernel, on hand-written stubs assembled by
# the test itself. One CTest test per group of cases, so they run in parallel.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

foreach(group UartTest OutcomeTest MemoryTest TraceAndCountTest CoreTest DemoKernelTest)
    add_test(NAME emulator.${group}
             COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/emulator_test.py
                     --emulator $<TARGET_FILE:board_emulator>
                     --pad-kernel $<TARGET_FILE:pad_kernel>
                     --source-dir ${CMAKE_SOURCE_DIR} ${group})
endforeach()
