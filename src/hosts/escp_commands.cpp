/*
 * Holds the lookup tables for reading a printer's byte stream. The first two tell how many bytes
 * follow a command, which a reader must know to find where the next command begins. The third
 * turns a bit-image mode number into dot sizes.
 */
#include "hosts/escp_commands.h"

namespace hosts::escp {

int EscParameters(std::uint8_t command) {
    switch (command) {
    // reset, line spacings, print modes on and off, pitches, MSB control,
    // paper-out detection, unidirectional line, double width, condensed
    case '@': case '0': case '1': case '2': case '4': case '5': case '6': case '7': case '8':
    case '9': case '<': case '=': case '>': case '#': case 'E': case 'F': case 'G': case 'H':
    case 'M': case 'O': case 'P': case 'T': case 'g': case 0x0E: case 0x0F:
    // tab lists: read up to their NUL
    case 'B': case 'D':
        return 0;
    case ' ': case '!': case '%': case '+': case '-': case '/': case '3': case 'A': case 'C':
    case 'I': case 'J': case 'N': case 'Q': case 'R': case 'S': case 'U': case 'W': case 'a':
    case 'b': case 'h': case 'i': case 'j': case 'k': case 'l': case 'm': case 'p': case 'q':
    case 'r': case 's': case 't': case 'w': case 'x': case 0x19:
        return 1;
    case '$': case '\\': case '?': case 'K': case 'L': case 'Y': case 'Z': case 'c': case 'e':
    case 'f':
        return 2;
    case '*': case '^': case '(': case ':': case 'X': case '&':
        // The bytes counted here come before any data: ESC * takes the mode and a column count in
        // two bytes, low byte first. For 100 columns of a 24-pin mode, 300 data bytes then follow
        // that this number does not include.
        return 3;
    case '.':
        return 6;
    default:
        return -1;
    }
}

int FsParameters(std::uint8_t command) {
    switch (command) {
    case '&': case '.': case 'U': case 'V': case 'J': case 'K':   // kanji mode, half width, direction
        return 0;
    case '!': case '-': case 'W': case 'k': case 'r': case 'x':   // kanji print modes
        return 1;
    case 'S': case 'T': case '2':   // kanji spacing; a user kanji: its code, then 72 bytes
        return 2;
    default:
        return -1;
    }
}

bool FindBitImageMode(int mode, BitImageMode& found) {
    // These divisions leave no remainder: 60 dots per inch are 240 units, 180 are 80 and 360 are
    // 40.
    constexpr long k60 = kUnitsPerInch / 60, k80 = kUnitsPerInch / 80, k90 = kUnitsPerInch / 90,
                   k120 = kUnitsPerInch / 120, k180 = kUnitsPerInch / 180, k240 = kUnitsPerInch / 240,
                   k360 = kUnitsPerInch / 360;
    switch (mode) {
    // Pins times pitch gives the same band height in nearly every mode: 8 x 240, 24 x 80 and 48 x
    // 40 are each 1920 units, or 24/180 inch. Mode 5 differs, with 8 x 200 = 1600.
    case 0: found = {k60, k60, 1}; return true;
    case 1: case 2: found = {k120, k60, 1}; return true;
    case 3: found = {k240, k60, 1}; return true;
    case 4: found = {k80, k60, 1}; return true;
    case 5: found = {kUnitsPerInch / 72, kUnitsPerInch / 72, 1}; return true;   // the 72 x 72 plotter mode
    case 6: found = {k90, k60, 1}; return true;
    case 32: found = {k60, k180, 3}; return true;
    case 33: found = {k120, k180, 3}; return true;
    case 38: found = {k90, k180, 3}; return true;
    case 39: found = {k180, k180, 3}; return true;
    case 40: found = {k360, k180, 3}; return true;
    case 71: found = {k180, k360, 6}; return true;
    case 72: case 73: found = {k360, k360, 6}; return true;
    // The caller's structure keeps its old contents when the mode is unknown.
    default: return false;
    }
}

}  // namespace hosts::escp
