// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison of two folders of items (one item in ten changed), and the entry-wise
// merge of their pro_item.msg, beside the listing of both folders as the item list reads
// them, at two sizes: a ratio that stays the same from the smaller to the larger shows the
// work as linear as the listing.
#include "browser/scan.h"
#include "compare/item_compare.h"
#include "compare/message_merge.h"
#include "support/ratio_main.h"
#include "table/item_folder.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

// Two folders of `count` weapons, removed at exit; B's every tenth item has another price.
struct TwoFolders {
    std::filesystem::path root;
    std::string a;
    std::string b;

    explicit TwoFolders(int count) {
        char tmpl[] = "/tmp/zantor-bench-XXXXXX";
        root = ::mkdtemp(tmpl);
        a = (root / "a").string();
        b = (root / "b").string();
        std::filesystem::create_directories(a);
        std::filesystem::create_directories(b);
        for (int i = 0; i < count; ++i) {
            unsigned char item[122] = {};
            put32(item, 4, 100 * (i + 1));
            item[35] = 3;
            put32(item, 44, i % 37);
            put32(item, 48, (i * 7919) % 5000);
            item[52] = 7;
            char name[32];
            std::snprintf(name, sizeof name, "item%06d.pro", i);
            write(a, name, item);
            if (i % 10 == 0)
                put32(item, 48, 1 + (i * 7919) % 5000);
            write(b, name, item);
        }
    }
    ~TwoFolders() { std::filesystem::remove_all(root); }

    static TwoFolders& of(int count) {
        static std::map<int, TwoFolders> made;
        return made.try_emplace(count, count).first->second;
    }

private:
    static constexpr auto put32 = zantor::bench::ItemFolder::put32;
    static void write(const std::string& folder, const char* name, const unsigned char* item) {
        std::ofstream(std::filesystem::path(folder) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(item), 122);
    }
};

void BM_ListBothFolders(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const TwoFolders& f = TwoFolders::of(count);
    for (auto _ : state) {
        std::size_t listed = 0;
        for (const std::string* folder : {&f.a, &f.b}) {
            zantor::ScanRequest request;
            request.folder = *folder;
            request.types.fill(true);
            listed += zantor::scanFolder(request).entries.size();
        }
        if (listed != 2 * static_cast<std::size_t>(count))
            state.SkipWithError("wrong number of entries");
    }
}
BENCHMARK(BM_ListBothFolders)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_DiffFolders(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const TwoFolders& f = TwoFolders::of(count);
    for (auto _ : state) {
        const zantor::Comparison c = zantor::compare({f.a, ""}, {f.b, ""});
        if (c.changed.size() != static_cast<std::size_t>((count + 9) / 10))
            state.SkipWithError("wrong number of changed items");
    }
}
BENCHMARK(BM_DiffFolders)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The texts of `count` items as three versions of pro_item.msg: ours renames every tenth
// item, theirs every tenth from the fifth on and adds a tenth as many new entries.
struct ThreeTables {
    std::string base;
    std::string ours;
    std::string theirs;

    explicit ThreeTables(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string id = std::to_string(100 * (i + 1));
            const std::string name = "Item number " + std::to_string(i);
            const std::string description =
                "}\r\n{" + std::to_string(100 * (i + 1) + 1) + "}{}{A description.}\r\n";
            base += "{" + id + "}{}{" + name + description;
            ours += "{" + id + "}{}{" + name + (i % 10 == 0 ? " (ours)" : "") + description;
            theirs += "{" + id + "}{}{" + name + (i % 10 == 5 ? " (theirs)" : "") + description;
            if (i % 10 == 9)
                theirs += "{" + std::to_string(100 * (i + 1) + 50) + "}{}{New}\r\n";
        }
    }
    static const ThreeTables& of(int count) {
        static std::map<int, ThreeTables> made;
        return made.try_emplace(count, count).first->second;
    }
};

void BM_MergeMessages(benchmark::State& state) {
    const ThreeTables& t = ThreeTables::of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const zantor::MergeResult r = zantor::mergeMessages(t.base, t.ours, t.theirs);
        if (!r.conflicts.empty())
            state.SkipWithError("conflicts");
        benchmark::DoNotOptimize(r.merged.size());
    }
}
BENCHMARK(BM_MergeMessages)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return zantor::bench::runWithRatios(argc, argv,
                                        {{"BM_DiffFolders/10000", "BM_ListBothFolders/10000"},
                                         {"BM_DiffFolders/100000", "BM_ListBothFolders/100000"},
                                         {"BM_MergeMessages/10000", "BM_ListBothFolders/10000"},
                                         {"BM_MergeMessages/100000", "BM_ListBothFolders/100000"}});
}
