/*
 * Reads a word or a signed decimal number from any ByteSource in the same way, after skipping
 * white space, and puts back the single byte that ended it. TextSource lets leading_integer run
 * the same number scanner over a C string that standard input uses. Numbers saturate at the
 * caller's bounds instead of overflowing.
 */
#include "dialogue/input_scan.h"

namespace interactive {

namespace {

bool is_white_space(int byte)
{
    // Space plus tab, newline, vertical tab, form feed and carriage return.
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

bool is_digit(int byte)
{
    return byte >= '0' && byte <= '9';
}

// Reads past white space; returns the first other byte, or -1.
int skip_white_space(ByteSource& source)
{
    int byte;
    do
        byte = source.read_byte();
    while (is_white_space(byte));
    return byte;
}

class TextSource final : public ByteSource {
public:
    explicit TextSource(const char* text) : cursor_(text) {}

    int read_byte() override
    {
        if (*cursor_ == '\0')
            return -1;
        return static_cast<unsigned char>(*cursor_++);
    }

    // Only called right after a read that returned a byte, never after -1, so stepping back
    // returns that same byte.
    void unread_byte(int) override { --cursor_; }

private:
    const char* cursor_;
};

} // namespace

ScanResult scan_word(ByteSource& source, char* buffer, std::size_t size)
{
    int byte = skip_white_space(source);
    if (byte < 0)
        return ScanResult::end_of_input;

    std::size_t length = 0;
    while (true) {
        buffer[length++] = static_cast<char>(byte);
        // Stops one short of size to leave room for the terminator; with size 20 at most 19 bytes
        // are kept, so size must be at least 2.
        if (length == size - 1)
            break;
        byte = source.read_byte();
        if (byte < 0)
            break;
        if (is_white_space(byte)) {
            source.unread_byte(byte);
            break;
        }
    }
    buffer[length] = '\0';
    return ScanResult::value;
}

ScanResult scan_integer(ByteSource& source, std::int64_t minimum, std::int64_t maximum,
                        std::int64_t& value)
{
    int byte = skip_white_space(source);
    if (byte < 0)
        return ScanResult::end_of_input;

    bool negative = byte == '-';
    if (byte == '-' || byte == '+')
        byte = source.read_byte();
    // A sign followed by no digit stays consumed: for "-x" only 'x' is put back.
    if (!is_digit(byte)) {
        if (byte >= 0)
            source.unread_byte(byte);
        return ScanResult::not_a_number;
    }

    // Accumulated as a magnitude that stops one past the bound on its side,
    // so no digit string can overflow it.
    const std::uint64_t limit = negative ? 0 - static_cast<std::uint64_t>(minimum)
                                         : static_cast<std::uint64_t>(maximum);
    std::uint64_t magnitude = 0;
    for (; is_digit(byte); byte = source.read_byte()) {
        const auto digit = static_cast<std::uint64_t>(byte - '0');
        // Saturates at limit + 1. For the 32-bit range, "-2147483649" reaches 214748364 with digit
        // 9 left; since 214748364 > (2147483648 - 9) / 10, the magnitude becomes 2147483649 and is
        // then held at -2147483648.
        if (magnitude > limit || magnitude > (limit - digit) / 10)
            magnitude = limit + 1;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (byte >= 0)
        source.unread_byte(byte);

    if (magnitude > limit)
        magnitude = limit;
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return ScanResult::value;
}

std::int32_t leading_integer(const char* text)
{
    TextSource source(text);
    std::int64_t value = 0;
    // The result is ignored; when no digit follows, value keeps its initial 0.
    scan_integer(source, INT32_MIN, INT32_MAX, value);
    return static_cast<std::int32_t>(value);
}

} // namespace interactive
