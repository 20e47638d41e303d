# Foundation: the payload header reader, the payload tool, the link layout
# and the delivered file.
add_executable(foundation_payload_header_test tests/foundation_payload_header_test.cpp)
target_link_libraries(foundation_payload_header_test PRIVATE loader_logic GTest::gtest_main)
gtest_discover_tests(foundation_payload_header_test TEST_PREFIX foundation.)

add_executable(foundation_payload_tool_test tests/foundation_payload_tool_test.cpp)
target_link_libraries(foundation_payload_tool_test PRIVATE LibLZMA::LibLZMA GTest::gtest_main)
target_compile_definitions(foundation_payload_tool_test PRIVATE
    PAYLOAD_TOOL_PATH="$<TARGET_FILE:payload_tool>")
add_dependencies(foundation_payload_tool_test payload_tool)
gtest_discover_tests(foundation_payload_tool_test TEST_PREFIX foundation.)

# The image built by the Makefile into private build directories, with the
# host tools of this build tree. The tests share one lock because each
# make also brings this tree's tools up to date.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
foreach(test_class LinkLayoutTest BuildRefusalTest PayloadCheckTest RunTest DeliveredFileTest ElfWrapTest
                   ReproducibleBuildTest)
    add_test(NAME foundation.image.${test_class}
        COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/foundation_image_test.py
            --root ${CMAKE_SOURCE_DIR} --host-build ${CMAKE_BINARY_DIR}
            --elf-wrap $<TARGET_FILE:elf_wrap> ${test_class})
    set_tests_properties(foundation.image.${test_class} PROPERTIES RESOURCE_LOCK host_tools_build)
endforeach()
