/*
 * Gathers the variable arguments into a va_list for lp_Print to consume.
 */
#include "console/console.h"

#include <cstdarg>

#include "console/console_layers.h"

void console_printf(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    lp_Print(format, arguments);
    va_end(arguments);
}
