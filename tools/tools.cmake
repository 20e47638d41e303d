# Host programs.
include(tools/payload_tool.cmake)
include(tools/payload_check.cmake)
include(tools/elf_wrap.cmake)
include(tools/board_emulator.cmake)
