// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/bench_world.h"

#include "record/item_record.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace zantor::bench {

namespace fs = std::filesystem;

namespace {

// Every fifth name is in capitals with five digits: itemName(0) is ITEM00000.PRO, itemName(1) is
// item00001.pro.
std::string itemName(std::size_t i) {
    char name[32];
    std::snprintf(name, sizeof name, i % 5 == 0 ? "ITEM%05zu.PRO" : "item%05zu.pro", i);
    return name;
}

} // namespace

BenchWorld::BenchWorld(std::size_t items, std::size_t msgBytes) : m_items(items) {
    m_root = makeTempFolder();
    fs::create_directories(m_root / "items");
    // The sample's files folder is copied whole; the pro_item.msg written at the end replaces any
    // the sample holds.
    fs::copy(fs::path(ZANTOR_SAMPLE_DIR) / "files", m_root / "files", fs::copy_options::recursive);
    std::string msg;
    for (std::size_t i = 0; i < items; ++i) {
        // As long as an item of its type (a misc item takes any length): show takes it.
        const ItemType& type = *itemTypeByCode(static_cast<int>(i % 7));
        // A type whose sectionSize is 0 gets 122 bytes; every other type gets the header plus its
        // section.
        std::vector<unsigned char> b(type.sectionSize > 0 ? kHeaderSize + type.sectionSize : 122);
        // Ids step by 100, leaving id + 1 for the description: item 2 uses 300 and 301.
        const auto textId = static_cast<std::uint32_t>(100 * (i + 1));
        b[4] = static_cast<unsigned char>(textId >> 24);
        b[5] = static_cast<unsigned char>(textId >> 16);
        b[6] = static_cast<unsigned char>(textId >> 8);
        b[7] = static_cast<unsigned char>(textId);
        // The same i % 7 that picked the type above.
        b[35] = static_cast<unsigned char>(i % 7);
        std::ofstream(m_root / "items" / itemName(i), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        msg += "{" + std::to_string(textId) + "}{}{Item number " + std::to_string(i) + "}\r\n{" +
               std::to_string(textId + 1) + "}{}{A description of item " + std::to_string(i) +
               ", long enough to be like a real one.}\r\n";
    }
    // Entries no item asks for, after the items' own, as a large table holds them.
    for (long id = 90000000; msg.size() < msgBytes; ++id)
        msg += "{" + std::to_string(id) + "}{}{Unused entry " + std::to_string(id) +
               ", with some words of text after it}\r\n";
    std::ofstream(m_root / "files" / "pro_item.msg", std::ios::binary) << msg;
}

BenchWorld::~BenchWorld() {
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

std::string BenchWorld::firstItem() const {
    // Index 1 has a lowercase name, unlike index 0.
    return (m_root / "items" / itemName(1)).string();
}

} // namespace zantor::bench
