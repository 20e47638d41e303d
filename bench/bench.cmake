# Decoder benchmark: the loader's decoder against liblzma on a fixed corpus
# (bench/run_bench.sh builds the corpus and prints the figures).
find_package(LibLZMA REQUIRED)
add_executable(decoder_bench bench/decoder_bench.cpp)
target_link_libraries(decoder_bench PRIVATE loader_logic LibLZMA::LibLZMA)
