// SPDX-License-Identifier: GPL-3.0-or-later
// Several zantor-cli writers on one folder at the same moment: every edit that reports
// success is on disk afterwards, whichever writer finished last.
#include "record/value_form.h"
#include "session/edit_session.h"
#include "support/cli_runner.h"
#include "support/error_of.h"
#include "support/item_bytes.h"
#include "support/temp_dir.h"
#include "table_world.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace zantor;
using namespace zantor::test;

namespace {

// Runs the calls at once, each from its own thread, and returns their results in order.
std::vector<CliResult> atOnce(const std::vector<std::vector<std::string>>& calls) {
    std::vector<CliResult> results(calls.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < calls.size(); ++i)
        threads.emplace_back([&, i] { results[i] = runCli(calls[i]); });
    for (std::thread& t : threads)
        t.join();
    return results;
}

// The entry as the writers leave it: each name is an entry line of its own.
bool holdsEntry(const TableWorld& w, const std::string& textId, const std::string& name) {
    return readText(w.proItemMsg()).find("{" + textId + "}{}{" + name + "}") != std::string::npos;
}

} // namespace

TEST(CliWriters, twoSetsAndAnImportAtOnceKeepEveryEditOfEveryRound) {
    TableWorld w;
    const std::string csv = w.dir.file("drug.csv");
    for (int round = 0; round < 60; ++round) {
        const std::string n = std::to_string(round);
        w.dir.write("drug.csv", "file,nameField,priceField\r\ndrug.pro,C" + n + "," + n + "\r\n");
        const auto results = atOnce({
            {"set", w.item("weapon.pro"), "--msg-dir", w.files(), "nameField=A" + n},
            {"set", w.item("armor.pro"), "--msg-dir", w.files(), "nameField=B" + n},
            {"import", csv, "--dir", w.items(), "--msg-dir", w.files()},
        });
        for (const CliResult& r : results)
            ASSERT_EQ(r.status, 0) << "round " << n << ": " << r.err;
        ASSERT_TRUE(holdsEntry(w, "100", "A" + n)) << "round " << n;
        ASSERT_TRUE(holdsEntry(w, "300", "B" + n)) << "round " << n;
        ASSERT_TRUE(holdsEntry(w, "200", "C" + n)) << "round " << n;
        ASSERT_EQ(get32(readAll(w.item("drug.pro")), 48), round);
    }
}

// The window's Save is the third writer: its session stays open over the rounds, as an
// editor window does, while the text table changes under it.
TEST(CliWriters, theWindowsSaveBesideASetAndAnImportKeepsEveryEditOfEveryRound) {
    TableWorld w;
    EditSession window;
    window.setPaths(w.paths());
    window.open(w.item("key.pro"));
    ValueForm form;
    window.display(form);
    window.rememberName("Key");
    const std::string csv = w.dir.file("drug.csv");
    for (int round = 0; round < 40; ++round) {
        const std::string n = std::to_string(round);
        w.dir.write("drug.csv", "file,nameField,priceField\r\ndrug.pro,C" + n + "," + n + "\r\n");
        std::string windowError;
        std::jthread save([&] {
            form.setText("priceField", n);
            const ItemTextsEdit texts{"400", "D" + n, "Opens a door."};
            windowError = errorOf([&] { window.save(SaveKind::Save, form, &texts); });
        });
        const auto results = atOnce({
            {"set", w.item("weapon.pro"), "--msg-dir", w.files(), "nameField=A" + n},
            {"import", csv, "--dir", w.items(), "--msg-dir", w.files()},
        });
        save.join();
        ASSERT_EQ(windowError, "no error") << "round " << n;
        for (const CliResult& r : results)
            ASSERT_EQ(r.status, 0) << "round " << n << ": " << r.err;
        ASSERT_TRUE(holdsEntry(w, "100", "A" + n)) << "round " << n;
        ASSERT_TRUE(holdsEntry(w, "200", "C" + n)) << "round " << n;
        ASSERT_TRUE(holdsEntry(w, "400", "D" + n)) << "round " << n;
        ASSERT_TRUE(holdsEntry(w, "400", "Shadowed")) << "round " << n;
        ASSERT_EQ(get32(readAll(w.item("key.pro")), 48), round);
        ASSERT_EQ(get32(readAll(w.item("drug.pro")), 48), round);
    }
}

TEST(CliWriters, twoSetsOfDifferentFieldsOfOneItemAtOnceKeepBoth) {
    TableWorld w;
    for (int round = 0; round < 40; ++round) {
        const std::string n = std::to_string(round);
        const auto results = atOnce({
            {"set", w.item("weapon.pro"), "priceField=" + n},
            {"set", w.item("weapon.pro"), "weightField=" + std::to_string(round + 1000)},
        });
        for (const CliResult& r : results)
            ASSERT_EQ(r.status, 0) << "round " << n << ": " << r.err;
        const Bytes saved = readAll(w.item("weapon.pro"));
        ASSERT_EQ(get32(saved, 48), round);
        ASSERT_EQ(get32(saved, 44), round + 1000) << "round " << n;
    }
}
