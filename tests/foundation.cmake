# Foundation: the payload header reader, the payload tool, the link layout
# and the delivered file.
add_executable(foundation_payload_header_test tests/foundation_payload_header_test.cpp)
target_link_libraries(foundation_payload_header_test PRIVATE loader_logic GTest::gtest_main)
gtest_discover_tests(foundation_payload_header_test)

add_executable(foundation_payload_tool_test tests/foundation_payload_tool_test.cpp)
target_link_libraries(foundation_payload_tool_test PRIVATE LibLZMA::LibLZMA GTest::gtest_main)
target_compile_definitions(foundation_payload_tool_test PRIVATE
    PAYLOAD_TOOL_PATH="$<TARGET_FILE:payload_tool>")
add_dependencies(foundation_payload_tool_test payload_tool)
gtest_discover_tests(foundation_payload_tool_test)
