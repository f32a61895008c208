// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/scan.h"

#include "common/ascii.h"
#include "common/error.h"
#include "common/files.h"
#include "record/item_record.h"
#include "texts/encoding.h"
#include "texts/message_cache.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace zantor {

namespace {

// Reads the scan header of file `index`; false for files that are passed over
// (folders, anything that is not a regular file, files shorter than the header).
bool readScanHeader(const FolderFiles& files, std::size_t index,
                    unsigned char (&header)[kScanHeaderSize]) {
    // An empty optional and a size below kScanHeaderSize both give false, so a short file is
    // skipped rather than read as a partly filled header.
    const auto size = files.readStart(index, header, kScanHeaderSize);
    return size && *size == kScanHeaderSize;
}

FolderFiles itemFiles(const std::string& folder) {
    // An empty folder string is read as the separator alone, the root. The list keeps only names
    // that isItemFileName accepts.
    FolderFiles files(resolvePath(folder.empty() ? std::string(1, kSeparator) : folder));
    files.keepIf([](const std::string& name) { return isItemFileName(name); });
    return files;
}

} // namespace

bool isItemFileName(std::string_view name) {
    // The check ignores case for ASCII letters only: "a.PrO" and ".pro" pass, while "pro" is too
    // short to have the four-character ending.
    if (name.size() < 4)
        return false;
    const auto ext = name.substr(name.size() - 4);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return ext[0] == '.' && lower(ext[1]) == 'p' && lower(ext[2]) == 'r' && lower(ext[3]) == 'o';
}

std::vector<std::string> itemFileNames(const std::string& folder) {
    return itemFiles(folder).names();
}

std::array<bool, 7> typesFromList(std::string_view list) {
    std::array<bool, 7> types{};
    // Splits on commas. A repeated name just sets the same flag again, a trailing comma ends the
    // loop without another name, and an empty list leaves every type false.
    while (!list.empty()) {
        const auto comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        const ItemType* type = itemTypeByName(name);
        if (!type)
            throw Error("unknown item type '" + std::string(name) +
                        "' (weapon, armor, ammo, drug, container, key, misc)");
        types[type->code] = true;
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return types;
}

bool admits(const ScanRequest& request, int typeByte) {
    // Type bytes outside 0..6 are refused even when request.all is set.
    if (typeByte < 0 || typeByte > 6)
        return false;
    return request.all || request.types[static_cast<std::size_t>(typeByte)];
}

void sortEntries(std::vector<ListEntry>& entries, CodePage page) {
    const TextCodePage& texts = TextCodePage::of(page);
    struct Key {
        std::uint64_t head; // the key's 8 bytes after the prefix all keys share
        std::string key;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keys.push_back({0, texts.readerSortKey(entries[i].text), i});
    // Shrinks to the length of the prefix that all keys share with the first key; zero when there
    // are no entries.
    std::size_t shared = keys.empty() ? 0 : keys.front().key.size();
    for (const Key& k : keys) {
        const std::string_view key = std::string_view(k.key).substr(0, shared);
        shared = static_cast<std::size_t>(
            std::mismatch(key.begin(), key.end(), keys.front().key.begin()).first - key.begin());
    }
    // Most comparisons end on the heads, in the array itself, where keys share a long
    // start ("Item number ..."). A key that ends within its head reads as zeros there,
    // which orders it before any longer key it begins, as comparing the keys does.
    for (Key& k : keys)
        for (std::size_t b = 0; b < 8; ++b)
            k.head =
                (k.head << 8) |
                (shared + b < k.key.size() ? static_cast<unsigned char>(k.key[shared + b]) : 0);
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (const int order = a.key.compare(b.key))
            return order < 0;
        // Equal sort keys fall back to the entries' own text, so their order does not depend on
        // what std::sort happens to leave.
        return entries[a.index].text < entries[b.index].text;
    });
    std::vector<ListEntry> sorted;
    sorted.reserve(entries.size());
    // Each entry is moved out exactly once by its saved index, and the moved-from vector is then
    // replaced.
    for (const Key& k : keys)
        sorted.push_back(std::move(entries[k.index]));
    entries = std::move(sorted);
}

ScanResult scanFolder(const ScanRequest& request,
                      const std::function<void(std::size_t, std::size_t)>& progress) {
    ScanResult result;
    std::optional<FolderFiles> files;
    try {
        files.emplace(itemFiles(request.folder));
    } catch (const std::exception& e) {
        result.error = e.what();
        return result;
    }
    const std::vector<std::string>& names = files->names();
    // Progress goes out as (0, total) first, then once after every file, including skipped ones,
    // so the count always reaches total.
    if (progress)
        progress(0, names.size());
    result.entries.reserve(names.size());
    std::shared_ptr<const MessageSnapshot> messages; // one snapshot for the whole scan
    const TextCodePage* texts = nullptr;
    unsigned char header[kScanHeaderSize];
    try {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[i];
            if (readScanHeader(*files, i, header) && admits(request, header[kTypeByteOffset])) {
                if (request.withNames) {
                    // The message snapshot and code page are loaded only at the first admitted
                    // file that needs a name, so a scan that admits nothing never reads the
                    // message file.
                    if (!messages) {
                        messages = currentMessages(request.proItemMsg);
                        texts = &TextCodePage::of(request.codePage);
                    }
                    // The id comes from the header bytes at offset 4, written in decimal as the
                    // message file's groups are keyed.
                    const std::string id = std::to_string(readInt32(header, 4));
                    std::string text = texts->decode(messages->lookup(id));
                    text.append(" - ").append(name);
                    result.entries.push_back({std::move(text), name});
                } else {
                    result.entries.push_back({name, name});
                }
            }
            if (progress)
                progress(i + 1, names.size());
        }
    } catch (const std::exception& e) {
        // An error part-way through keeps the entries already gathered; they are still sorted and
        // returned beside the message.
        result.error = e.what();
    }
    sortEntries(result.entries, request.codePage);
    return result;
}

} // namespace zantor
