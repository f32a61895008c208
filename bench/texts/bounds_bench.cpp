// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile inputs stay bounded: the memory each reader takes beside the size of what it
// reads (the counter "memory/input", the peak of the bytes allocated while it runs over
// the input's size), and its time at two sizes (the ratio shows it linear). A file over
// its limit is refused by its size: a sparse one costs neither reading nor memory.
#include "check/check.h"
#include "common/files.h"
#include "settings/file_settings_store.h"
#include "support/ratio_main.h"
#include "table/csv.h"
#include "texts/line_buffer.h"
#include "texts/message_snapshot.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>

namespace {

// The bytes allocated now and their peak since the last reset, counted by the global
// allocation functions below.
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void* counted(std::size_t size) {
    // A header before each block remembers its size for the release.
    void* block = std::malloc(size + alignof(std::max_align_t));
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t live = g_live += size;
    for (std::size_t peak = g_peak; live > peak && !g_peak.compare_exchange_weak(peak, live);) {
    }
    return static_cast<char*>(block) + alignof(std::max_align_t);
}

void release(void* p) noexcept {
    if (!p)
        return;
    void* block = static_cast<char*>(p) - alignof(std::max_align_t);
    g_live -= *static_cast<std::size_t*>(block);
    std::free(block);
}

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("zantor-bounds-" + std::to_string(std::random_device()()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::string writeFile(const std::string& name, const std::string& bytes) {
    const fs::path path = folder() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// Runs `read` on an input of `inputSize` bytes and reports its peak memory over that.
template <class Read> void measure(benchmark::State& state, std::size_t inputSize, Read&& read) {
    double ratio = 0;
    for (auto _ : state) {
        const std::size_t before = g_live;
        g_peak = before;
        read();
        ratio = static_cast<double>(g_peak - before) / static_cast<double>(inputSize);
    }
    state.counters["memory/input"] = ratio;
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(inputSize));
}

std::string repeated(std::string_view line, std::size_t size) {
    std::string s;
    s.reserve(size);
    while (s.size() + line.size() <= size)
        s += line;
    return s;
}

// A text table of empty lines, loaded for a rewrite (what zantor-cli set does first).
void loadEmptyLines(benchmark::State& state, std::string_view lineBreak) {
    const std::string file = repeated(lineBreak, static_cast<std::size_t>(state.range(0)));
    const std::string path = writeFile("lines.msg", file);
    measure(state, file.size(), [&] {
        zantor::LineBuffer lines;
        lines.load(path);
        benchmark::DoNotOptimize(lines.size());
    });
}

void loadEmptyCrLfLines(benchmark::State& state) {
    loadEmptyLines(state, "\r\n");
}

void loadEmptyLfLines(benchmark::State& state) {
    loadEmptyLines(state, "\n");
}

// The check of a text table of empty lines, and of one entry given again on every line.
void checkTable(benchmark::State& state, std::string_view line) {
    const std::string file = repeated(line, static_cast<std::size_t>(state.range(0)));
    measure(state, file.size(), [&] {
        benchmark::DoNotOptimize(zantor::checkMessageTable("pro_item.msg", file, {}, nullptr));
    });
}

void checkEmptyLines(benchmark::State& state) {
    checkTable(state, "\n");
}

void checkDuplicateEntries(benchmark::State& state) {
    checkTable(state, "{1}{}{x}\r\n");
}

// A sparse text table of 2 GB: refused by its size.
void refuseSparseTable(benchmark::State& state) {
    const fs::path path = folder() / "sparse.msg";
    { std::ofstream(path, std::ios::binary); }
    fs::resize_file(path, std::uintmax_t{2} << 30);
    measure(state, std::size_t{2} << 30, [&] {
        try {
            zantor::MessageSnapshot snapshot(path.string());
        } catch (const zantor::FileTooLarge&) {
        }
    });
}

// A settings file of many values, one read from it.
void settingsFile(benchmark::State& state) {
    std::string file;
    for (long i = 0; i < state.range(0); ++i)
        file += "string Value " + std::to_string(i) + " = some text\n";
    const fs::path key = folder() / "store" / "Key";
    fs::create_directories(key);
    std::ofstream(key / std::string(zantor::FileSettingsStore::kValuesFileName), std::ios::binary)
        << file;
    zantor::FileSettingsStore store(folder() / "store");
    store.OpenKey("\\Key", false);
    measure(state, file.size(), [&] { benchmark::DoNotOptimize(store.ReadString("Value 0")); });
}

// CSV records of empty cells: the most records for their bytes (the larger size just
// under the limit on cells).
void csvEmptyCells(benchmark::State& state) {
    const std::string text = repeated(",,\n", static_cast<std::size_t>(state.range(0)));
    measure(state, text.size(), [&] { benchmark::DoNotOptimize(zantor::readCsv(text)); });
}

// CSV records as an export writes them: a file name and a hundred short numbers.
void csvExportRows(benchmark::State& state) {
    std::string row = "ITEM0001.pro";
    for (int c = 0; c < 100; ++c)
        row += "," + std::to_string(c * 7);
    const std::string text = repeated(row + "\r\n", static_cast<std::size_t>(state.range(0)));
    measure(state, text.size(), [&] { benchmark::DoNotOptimize(zantor::readCsv(text)); });
}

} // namespace

void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}

BENCHMARK(loadEmptyCrLfLines)->Arg(8 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(loadEmptyLfLines)->Arg(8 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(checkEmptyLines)->Arg(8 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(checkDuplicateEntries)->Arg(8 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(refuseSparseTable)->Unit(benchmark::kMillisecond);
BENCHMARK(settingsFile)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(csvEmptyCells)->Arg(2 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(csvExportRows)->Arg(4 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const int status = zantor::bench::runWithRatios(
        argc, argv,
        {{"loadEmptyCrLfLines/16777216", "loadEmptyCrLfLines/8388608"},
         {"loadEmptyLfLines/16777216", "loadEmptyLfLines/8388608"},
         {"checkEmptyLines/16777216", "checkEmptyLines/8388608"},
         {"checkDuplicateEntries/16777216", "checkDuplicateEntries/8388608"},
         {"settingsFile/20000", "settingsFile/10000"},
         {"csvEmptyCells/4194304", "csvEmptyCells/2097152"},
         {"csvExportRows/8388608", "csvExportRows/4194304"}});
    std::error_code ec;
    fs::remove_all(folder(), ec);
    return status;
}
