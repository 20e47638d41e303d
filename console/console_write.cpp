#include "console/console_layers.h"

void console_write(std::uint32_t, const char* run, std::int32_t count)
{
    // The end mark that closes every format: not even a status load.
    if (count == 1 && run[0] == '\0')
        return;
    for (; count > 0; --count, ++run) {
        const auto byte = static_cast<std::uint8_t>(*run);
        uart_put_char(byte);
        if (byte == '\n')
            uart_put_char('\r');
    }
}
