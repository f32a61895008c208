// SPDX-License-Identifier: GPL-3.0-or-later
// The editor killed in the middle of Save: this program starts itself as the editor
// (the saver case below, which saves two states in turn for ever), kills it at a random
// moment, and opens the folder again as the next start would. The item and its name
// are then both of one state, and no temporary or journal is left over.
#include "common/files.h"
#include "record/field_value.h"
#include "record/fields.h"
#include "session/edit_session.h"
#include "support/item_bytes.h"
#include "support/temp_dir.h"
#include "ui_world.h"

#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zantor;
using namespace zantor::test;
namespace fs = std::filesystem;

extern char** environ;

namespace {

constexpr const char* kReadyVariable = "ZANTOR_SAVER_READY";

struct State {
    const char* name;
    int price;
};
constexpr State kStates[] = {{"State A", 111}, {"State B", 222}};

// Starts this program as the saver, which writes its world's folder to `ready` once its
// window is up.
pid_t startSaver(const std::string& ready) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=WindowKillSaver.*";
    std::string variable = std::string(kReadyVariable) + "=" + ready;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(variable.data());
    env.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(self.c_str()), filter.data(), nullptr};
    pid_t pid = -1;
    return ::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), env.data()) == 0 ? pid
                                                                                             : -1;
}

std::string readyFolder(const std::string& ready) {
    std::ifstream in(ready);
    std::string line;
    std::getline(in, line);
    return in && line.ends_with('!') ? line.substr(0, line.size() - 1) : std::string();
}

} // namespace

// Not a test of its own: the process the test below starts and kills.
TEST(WindowKillSaver, savesTwoStatesInTurnUntilKilled) {
    const char* ready = std::getenv(kReadyVariable);
    if (!ready)
        GTEST_SKIP() << "started by WindowKill only";
    UiWorld w;
    w.show();
    w.main->openItemFile(w.item("weapon01.pro"));
    std::ofstream(ready) << w.dir.path().string() << "!\n";
    for (std::size_t i = 0;; ++i) {
        const State& s = kStates[i % 2];
        clearAndType(w.control<QLineEdit>("nameField"), QString::fromLatin1(s.name));
        clearAndType(w.control<QLineEdit>("priceField"), QString::number(s.price));
        click(w.control<QPushButton>("saveButton"));
    }
}

TEST(WindowKill, aSaveCutOffAnywhereLeavesTheItemAndItsNameOfOneStateForTheNextStart) {
    std::mt19937 random(std::random_device{}());
    int saved = 0; // rounds killed after at least one save
    for (int round = 0; round < 12; ++round) {
        TempDir scratch;
        const std::string ready = scratch.file("ready");
        const pid_t saver = startSaver(ready);
        ASSERT_GT(saver, 0);
        std::string folder;
        for (int wait = 0; wait < 3000 && folder.empty(); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            folder = readyFolder(ready);
        }
        ASSERT_FALSE(folder.empty()) << "the saver did not start";
        // Into the saves: a few of them, then anywhere inside one.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 600)(random)));
        ::kill(saver, SIGKILL);
        int status = 0;
        ::waitpid(saver, &status, 0);

        // The next start opens the item.
        const std::string item = folder + "/items/weapon01.pro";
        EditSession next;
        DerivedPaths paths;
        paths.setMsgFolder(folder + "/files");
        next.setPaths(paths);
        next.open(item);
        const std::string msg = readText(folder + "/files/pro_item.msg");
        const std::int64_t price = storedNumber(next.record(), *fieldByControl("priceField"));
        const std::int64_t unsaved = get32(makeItem(3, 122, 3), 48); // as the world makes it
        bool whole = price == unsaved && msg.find("{100}{}{Knife}") != std::string::npos;
        saved += whole ? 0 : 1;
        for (const State& s : kStates)
            whole = whole || (price == s.price && msg.find("{100}{}{" + std::string(s.name) +
                                                           "}") != std::string::npos);
        EXPECT_TRUE(whole) << "round " << round << ": price " << price << " with\n" << msg;
        for (const char* sub : {"/items", "/files"})
            for (const auto& e : fs::directory_iterator(folder + sub)) {
                const std::string name = e.path().filename().string();
                EXPECT_FALSE(name.starts_with(".zantor.journal")) << "round " << round;
            }
        fs::remove_all(folder);
    }
    EXPECT_GT(saved, 0) << "no round got as far as a save";
}
