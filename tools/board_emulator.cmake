# The emulated reference board (CPU engine: Unicorn) and the demo kernel's
# padding tool.
find_library(UNICORN_LIBRARY unicorn REQUIRED)
find_path(UNICORN_INCLUDE_DIR unicorn/unicorn.h REQUIRED)

include(tools/whole_file.cmake)

file(GLOB board_emulator_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/board_emulator/*.cpp)
add_executable(board_emulator ${board_emulator_sources})
target_include_directories(board_emulator PRIVATE ${CMAKE_SOURCE_DIR} ${UNICORN_INCLUDE_DIR})
target_link_libraries(board_emulator PRIVATE whole_file ${UNICORN_LIBRARY})
set_target_properties(board_emulator PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

add_executable(pad_kernel ${CMAKE_SOURCE_DIR}/tools/pad_kernel.cpp)
target_link_libraries(pad_kernel PRIVATE whole_file)
set_target_properties(pad_kernel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
