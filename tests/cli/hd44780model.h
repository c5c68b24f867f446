#pragma once

#include "core/formats/characterlcd/lcdrom.h"
#include "core/model/fontmodel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>

namespace quillgrid::test {

/**
 * An HD44780 controller as its data sheet describes it, in 2-line mode: the instruction
 * register (clear, return home, set CGRAM address, set DDRAM address), one address counter
 * into DDRAM or CGRAM that each data byte advances, 64 bytes of CGRAM, and the character ROM.
 * Codes 0x00 to 0x0F show CGRAM characters 0 to 7 (0x08 to 0x0F repeat them).
 */
class Hd44780Model
{
public:
    static constexpr int kLines = 4;
    static constexpr int kColumns = 20;

    explicit Hd44780Model(LcdRom rom) : mRom(lcdRomFont(rom)) { mDdram.fill(0x20); }

    void instruction(std::uint8_t value)
    {
        if (value & 0x80) {
            mAddress = value & 0x7F;
            mInCgram = false;
        } else if (value & 0x40) {
            mAddress = value & 0x3F;
            mInCgram = true;
        } else if (value == 0x01) {
            mDdram.fill(0x20);
            mAddress = 0;
            mInCgram = false;
        } else if ((value & 0xFE) == 0x02) {
            mAddress = 0;
            mInCgram = false;
        } else {
            ADD_FAILURE() << "an instruction the lcd code has no reason to send: " << int(value);
        }
    }

    void data(std::uint8_t value)
    {
        if (mInCgram) {
            mCgram[mAddress] = value & 0x1F;
            mAddress = (mAddress + 1) & 0x3F;
            return;
        }
        mDdram[mAddress] = value;
        // Line 1 holds 0x00 .. 0x27, line 2 0x40 .. 0x67; the counter runs from one to the other.
        mAddress = mAddress == 0x27 ? 0x40 : mAddress == 0x67 ? 0x00 : mAddress + 1;
    }

    /// Replays "I xx" / "D xx" lines; false for any other line.
    bool replay(const std::string &stream)
    {
        std::istringstream lines(stream);
        std::string kind;
        std::string hex;
        while (lines >> kind >> hex) {
            const int value = std::stoi(hex, nullptr, 16);
            if (kind == "I")
                instruction(std::uint8_t(value));
            else if (kind == "D")
                data(std::uint8_t(value));
            else
                return false;
        }
        return lines.eof();
    }

    /// The glyph the module shows at (line, column): lines 0 and 1 of any module (up to 40
    /// columns), lines 2 and 3 of a 20 x 4, which continues lines 0 and 1 in DDRAM.
    Glyph glyphAt(int line, int column) const
    {
        static const int kLineStarts[kLines] = {0x00, 0x40, 0x14, 0x54};
        const int code = mDdram[kLineStarts[line] + column];
        if (code >= 0x10)
            return mRom.glyph(code);
        Glyph glyph{};
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < kGlyphColumns; ++column) {
                if (mCgram[(code & 7) * 8 + row] & (0x10 >> column))
                    glyph[column] |= std::uint8_t(1 << row);
            }
        }
        return glyph;
    }

private:
    FontModel mRom;
    std::array<std::uint8_t, 128> mDdram{};
    std::array<std::uint8_t, 64> mCgram{};
    int mAddress = 0;
    bool mInCgram = false;
};

} // namespace quillgrid::test
