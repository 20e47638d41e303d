# elf_wrap IMAGE OUT: the delivered ELF file around the flat image.
include(${CMAKE_CURRENT_LIST_DIR}/whole_file.cmake)
add_executable(elf_wrap ${CMAKE_SOURCE_DIR}/tools/elf_wrap.cpp)
target_link_libraries(elf_wrap PRIVATE whole_file)
set_target_properties(elf_wrap PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
