# payload_tool [options] KERNEL OUT: a raw kernel compressed into a payload.
include(${CMAKE_CURRENT_LIST_DIR}/whole_file.cmake)
find_package(LibLZMA REQUIRED)
add_executable(payload_tool ${CMAKE_SOURCE_DIR}/tools/payload_tool.cpp)
target_link_libraries(payload_tool PRIVATE whole_file LibLZMA::LibLZMA)
set_target_properties(payload_tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
