# Whole-file reading and replacing, shared by the host tools.
include_guard(GLOBAL)
add_library(whole_file STATIC ${CMAKE_SOURCE_DIR}/tools/whole_file.cpp)
target_include_directories(whole_file PUBLIC ${CMAKE_SOURCE_DIR})
