/* The payload stream, embedded byte for byte; the link layout puts it
 * behind the strings and marks its bounds. */
        .section .payload, "a"
        .incbin "payload.lzma"
