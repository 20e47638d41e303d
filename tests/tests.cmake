# Every test, registered with CTest. One file per area.
include(tests/foundation.cmake)
include(tests/decoder.cmake)
include(tests/console.cmake)
include(tests/emulator.cmake)
include(tests/boot.cmake)
