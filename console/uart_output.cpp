#include "board/platform.h"
#include "console/console_layers.h"

namespace {

// 16550 registers, 4 bytes apart.
constexpr std::uint32_t transmit_holding_register = 0x00;
constexpr std::uint32_t line_status_register = 0x14;
constexpr std::uint32_t transmit_holding_empty = 0x20;

// No time-out: a UART that never empties holds the loader here for good.
void wait_transmit_holding_empty()
{
    while ((uart_register_read(line_status_register) & transmit_holding_empty) == 0) {
    }
}

}  // namespace

void uart_put_char(std::uint32_t character)
{
    wait_transmit_holding_empty();
    uart_register_write(transmit_holding_register, character);
    // Waiting here too keeps at most one byte in the UART.
    wait_transmit_holding_empty();
}
