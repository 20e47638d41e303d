// Host double of the UART registers: records every access and plays a line
// status register that reports the holding register busy for a set number
// of polls at the start of every wait.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace uart_recorder {

constexpr std::uint32_t transmit_holding_register = 0x00;
constexpr std::uint32_t line_status_register = 0x14;
// Line status as loaded: every bit but the holding-register-empty bit set
// while busy, so a test of any other bit is seen; only that bit once ready.
constexpr std::uint32_t status_busy = 0xffffffdf;
constexpr std::uint32_t status_ready = 0x20;

struct access {
    bool is_store;
    std::uint32_t offset;
    std::uint32_t value;  // loaded or stored

    bool operator==(const access&) const = default;
};

// Forgets all accesses. Each wait then sees busy_polls busy loads before a
// ready one.
void reset(std::uint32_t busy_polls = 0);

const std::vector<access>& accesses();

// The low 8 bits of every store to the holding register, in order.
std::string wire();

// The accesses that sending these wire bytes must make, with busy_polls
// busy loads at the start of each wait.
std::vector<access> expected_accesses(const std::string& wire_bytes, std::uint32_t busy_polls = 0);

}  // namespace uart_recorder
