// A LiquidCrystal for the tests: the calls the lcd command's Arduino code makes, sent to the
// module as the library documents them, written to standard output as the bytes the module
// would receive ("I 01" an instruction, "D 41" data) for an HD44780 model to replay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

typedef std::uint8_t byte;

class LiquidCrystal
{
public:
    void command(std::uint8_t value) { std::printf("I %02x\n", value); }

    std::size_t write(std::uint8_t value)
    {
        std::printf("D %02x\n", value);
        return 1;
    }

    void clear() { command(0x01); }

    void createChar(std::uint8_t location, std::uint8_t charmap[])
    {
        command(0x40 | (location & 7) << 3);
        for (int row = 0; row < 8; ++row)
            write(charmap[row]);
    }

    void setCursor(std::uint8_t column, std::uint8_t row)
    {
        static const int kRowStarts[] = {0x00, 0x40, 0x14, 0x54};
        command(0x80 | (kRowStarts[row & 3] + column));
    }

    std::size_t print(const char *text)
    {
        std::size_t count = 0;
        while (*text != '\0')
            count += write(std::uint8_t(*text++));
        return count;
    }
};
