// SPDX-License-Identifier: GPL-3.0-or-later
// The folder scan of 10,000 item files, with and without names from a 1 MB
// message file, beside a baseline that only walks the folder and reads 56 bytes
// of each file with plain system calls; and the ordering of 10,000 entries as a reader
// expects beside a plain sort of their bytes.
#include "browser/scan.h"
#include "support/bench_world.h"
#include "support/ratio_main.h"
#include "texts/message_cache.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Number of item files written into the folder and of entries each scan must list; a scan that
// lists any other count marks its run as failed.
constexpr int kFiles = 10000;

// Temporary folder holding items/ with kFiles item files and a pro_item.msg holding their names;
// it is built once and removed by its destructor.
struct Folder {
    std::filesystem::path root;
    std::string items;
    std::string msg;

    Folder() {
        // mkdtemp replaces the XXXXXX in place, so the template has to be a writable array rather
        // than a string literal.
        char tmpl[] = "/tmp/zantor-bench-XXXXXX";
        root = ::mkdtemp(tmpl);
        items = (root / "items").string();
        std::filesystem::create_directories(items);
        std::string msgText;
        for (int i = 0; i < kFiles; ++i) {
            // Each file is 122 zeroed bytes; only the four bytes from offset 4 and the byte at 35
            // are set.
            unsigned char b[122] = {};
            // Ids step by 100, so an item's id and id + 1 never meet another item's: item 0 gets
            // 100 and 101, item 1 gets 200 and 201.
            const int textId = 100 * (i + 1);
            // The id is stored most significant byte first: 100 becomes the bytes 00 00 00 64.
            b[4] = static_cast<unsigned char>(textId >> 24);
            b[5] = static_cast<unsigned char>(textId >> 16);
            b[6] = static_cast<unsigned char>(textId >> 8);
            b[7] = static_cast<unsigned char>(textId);
            b[35] = static_cast<unsigned char>(i % 7);
            char name[32];
            // Every fifth name is in capitals (ITEM0000.PRO, ITEM0005.PRO), so the scan meets
            // mixed-case names and extensions.
            std::snprintf(name, sizeof name, i % 5 == 0 ? "ITEM%04d.PRO" : "item%04d.pro", i);
            std::ofstream(std::filesystem::path(items) / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(b), sizeof b);
            // Two message entries per item, the name at its id and the description at id + 1,
            // using the same id written into the file.
            msgText += "{" + std::to_string(textId) + "}{}{Item number " + std::to_string(i) +
                       "}\r\n{" + std::to_string(textId + 1) + "}{}{A description of item " +
                       std::to_string(i) + ", long enough to be like a real one.}\r\n";
        }
        // Pad to about 1 MB with entries no item asks for.
        for (int id = 5000000; msgText.size() < 1000000; ++id)
            msgText +=
                "{" + std::to_string(id) + "}{}{Unused entry " + std::to_string(id) + "}\r\n";
        msg = (root / "pro_item.msg").string();
        std::ofstream(msg, std::ios::binary) << msgText;
    }
    // Runs when the static in folder() is destroyed at program exit.
    ~Folder() { std::filesystem::remove_all(root); }
};

// Function-local static: the first benchmark that calls this builds the folder before its timed
// loop, and every later benchmark shares it.
Folder& folder() {
    static Folder f;
    return f;
}

void BM_Baseline_WalkAndRead56(benchmark::State& state) {
    const std::string& dir = folder().items;
    for (auto _ : state)
        benchmark::DoNotOptimize(zantor::bench::walkAndRead56(dir));
}
BENCHMARK(BM_Baseline_WalkAndRead56)->Unit(benchmark::kMillisecond);

// Shared body of both scan benchmarks; withNames only changes the request's withNames flag.
void scan(benchmark::State& state, bool withNames) {
    zantor::ScanRequest request;
    request.folder = folder().items;
    // Every flag in types is set, so the count check below can expect all kFiles entries.
    request.types.fill(true);
    request.withNames = withNames;
    request.proItemMsg = folder().msg;
    // The window's cache: the names' table is kept between listings while it stays the same.
    zantor::MessageCache messages(zantor::MessageCache::Lifetime::LongLived);
    // Installed around the loop rather than inside it, so one cache lives across every iteration,
    // as the window's cache lives across listings.
    const zantor::UseMessageCache useMessages(messages);
    for (auto _ : state) {
        auto result = zantor::scanFolder(request);
        // A wrong count marks the run failed instead of reporting a time for a scan that did
        // different work.
        if (result.entries.size() != static_cast<std::size_t>(kFiles))
            state.SkipWithError("wrong number of entries");
        benchmark::DoNotOptimize(result);
    }
}

void BM_ScanWithoutNames(benchmark::State& state) {
    scan(state, false);
}
BENCHMARK(BM_ScanWithoutNames)->Unit(benchmark::kMillisecond);

void BM_ScanWithNames(benchmark::State& state) {
    scan(state, true);
}
BENCHMARK(BM_ScanWithNames)->Unit(benchmark::kMillisecond);

// Entries as a listing with names makes them, some with accented letters.
std::vector<zantor::ListEntry> namedEntries() {
    // In UTF-8 the accented first letters begin with bytes above every ASCII letter, so a byte
    // sort puts Épée and Æther after zinc.
    const char* const words[] = {"Iron",       "\u00C9p\u00E9e", "oak",
                                 "\u00C6ther", "Stra\u00DFe",    "zinc"};
    std::vector<zantor::ListEntry> entries;
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        // 7919 shares no factor with 10000, so (i * 7919) % kFiles gives each number below kFiles
        // once: every file name is used once, in scrambled order.
        std::snprintf(name, sizeof name, "item%04d.pro", (i * 7919) % kFiles);
        // The text is a word, i % 997 and the file name; i = 1 gives "Épée item 1 - item7919.pro".
        entries.push_back(
            {std::string(words[i % 6]) + " item " + std::to_string(i % 997) + " - " + name, name});
    }
    return entries;
}

void BM_Baseline_SortBytes(benchmark::State& state) {
    const auto entries = namedEntries();
    for (auto _ : state) {
        // Each iteration sorts a fresh unsorted copy; the copy is timed here just as in
        // BM_SortEntriesForReaders, so the ratio still compares the two sorts.
        auto copy = entries;
        std::sort(copy.begin(), copy.end(),
                  [](const auto& a, const auto& b) { return a.text < b.text; });
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_Baseline_SortBytes)->Unit(benchmark::kMillisecond);

void BM_SortEntriesForReaders(benchmark::State& state) {
    const auto entries = namedEntries();
    for (auto _ : state) {
        auto copy = entries;
        zantor::sortEntries(copy);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_SortEntriesForReaders)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Each pair sets a benchmark beside its baseline: both scans against the plain walk, and the
    // readers' sort against the byte sort.
    return zantor::bench::runWithRatios(argc, argv,
                                        {{"BM_ScanWithoutNames", "BM_Baseline_WalkAndRead56"},
                                         {"BM_ScanWithNames", "BM_Baseline_WalkAndRead56"},
                                         {"BM_SortEntriesForReaders", "BM_Baseline_SortBytes"}});
}
