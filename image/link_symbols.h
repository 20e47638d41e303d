// Addresses fixed by the link layout (image/loader.ld). Declared once here;
// nothing computes them at run time.
#pragma once

#include <cstdint>

extern "C" {
extern const std::uint8_t payload_start[];       // first byte of the payload stream
extern const std::uint8_t image_end[];           // one past the image's last byte
extern const std::uint8_t global_block_start[];  // loader_state
extern const std::uint8_t global_block_end[];
extern std::uint32_t stack_top[];                // also the probability workspace
}
