// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/item_bytes.h"

namespace zantor::test {

// Fills the bytes with a 32-bit xorshift sequence (shifts 13, 17, 5) seeded from seed * 2654435761
// + 12345, so the same seed and size always give the same bytes. Offsets 35 and 52 are written in
// every case, so size must exceed 52.
Bytes makeItem(int typeByte, std::size_t size, std::uint32_t seed) {
    Bytes b(size);
    std::uint32_t x = seed * 2654435761u + 12345u;
    for (auto& byte : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<unsigned char>(x);
    }
    b[35] = static_cast<unsigned char>(typeByte);
    b[52] = 7;
    // Only type 0 items of at least 129 bytes get bytes 121 and 125 set to 1; shorter items would
    // be written past their end.
    if (typeByte == 0 && size >= 129) {
        b[121] = 1;
        b[125] = 1;
    }
    if (typeByte == 3)
        b[27] = 0x12; // Save keeps rows whose first code is the higher one
    return b;
}

// Header is shown on a weapon's page, so it maps to Weapon. The first kItemTypes entry of that
// section is used, sized as the header plus its section. An empty Bytes is returned when no type
// matches.
Bytes makeItemShowing(Section section, std::uint32_t seed) {
    const Section shown = section == Section::Header ? Section::Weapon : section;
    for (const ItemType& t : kItemTypes) {
        if (t.section == shown) {
            Bytes b = makeItem(t.code, kHeaderSize + t.sectionSize, seed);
            b[kAttackModeOffset] = 0;
            return b;
        }
    }
    return {};
}

// Writes the value big-endian; for example, 0x01020304 gives the bytes 01 02 03 04, and -1 gives
// FF FF FF FF through its unsigned form.
void put32(Bytes& b, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    b[offset] = static_cast<unsigned char>(u >> 24);
    b[offset + 1] = static_cast<unsigned char>(u >> 16);
    b[offset + 2] = static_cast<unsigned char>(u >> 8);
    b[offset + 3] = static_cast<unsigned char>(u);
}

// Only the low 24 bits are written, big-endian; any bits above them are dropped.
void put24(Bytes& b, std::size_t offset, std::uint32_t value) {
    b[offset] = static_cast<unsigned char>(value >> 16);
    b[offset + 1] = static_cast<unsigned char>(value >> 8);
    b[offset + 2] = static_cast<unsigned char>(value);
}

// Reads what put32 writes: four big-endian bytes as a signed value, so FF FF FF FE reads back as
// -2.
std::int32_t get32(const Bytes& b, std::size_t offset) {
    return static_cast<std::int32_t>((std::uint32_t{b[offset]} << 24) |
                                     (std::uint32_t{b[offset + 1]} << 16) |
                                     (std::uint32_t{b[offset + 2]} << 8) | b[offset + 3]);
}

} // namespace zantor::test
