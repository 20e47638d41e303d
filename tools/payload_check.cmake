# payload_check PAYLOAD [KERNEL]: refuses a payload the loader would not boot,
# with the loader's own header reader and decoder.
include(${CMAKE_CURRENT_LIST_DIR}/whole_file.cmake)
add_executable(payload_check ${CMAKE_SOURCE_DIR}/tools/payload_check.cpp)
target_link_libraries(payload_check PRIVATE loader_logic whole_file)
set_target_properties(payload_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
