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
#include "table/folder_table.h"
#include "table_world.h"
#include "ui/table_dialogs.h"
#include "ui/table_window.h"
#include "ui_world.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <set>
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
pid_t startSaver(const std::string& test, const std::string& ready) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=WindowKillSaver." + test;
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

// Starts the saver, waits until it is saving and kills it at a random moment; returns the
// folder it saved into, "" when it did not start.
std::string killSaverWhileSaving(const std::string& test, std::mt19937& random) {
    TempDir scratch;
    const std::string ready = scratch.file("ready");
    const pid_t saver = startSaver(test, ready);
    if (saver <= 0)
        return {};
    std::string folder;
    for (int wait = 0; wait < 3000 && folder.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        folder = readyFolder(ready);
    }
    // Into the saves: a few of them, then anywhere inside one.
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 600)(random)));
    ::kill(saver, SIGKILL);
    int status = 0;
    ::waitpid(saver, &status, 0);
    return folder;
}

// The table window's own questions: every number change adds the step it was given.
class AddingTableDialogs final : public TableDialogs {
public:
    double step = 1;
    QString chooseOpenFile(QWidget*, const QString&, const QStringList&) override { return {}; }
    std::optional<NumberChange> askNumberChange(QWidget*, const QString&, int) override {
        return NumberChange{false, step};
    }
    bool confirmImport(QWidget*, const QStringList&) override { return false; }
};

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
        const std::string folder = killSaverWhileSaving("savesTwoStatesInTurnUntilKilled", random);
        ASSERT_FALSE(folder.empty()) << "the saver did not start";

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

// Not a test of its own: the table window that WindowKill.aSaveAllCutOff... starts and kills.
TEST(WindowKillSaver, tableSavesAllInTurnUntilKilled) {
    const char* ready = std::getenv(kReadyVariable);
    if (!ready)
        GTEST_SKIP() << "started by WindowKill only";
    TableWorld w;
    FileSettingsStore store(w.dir.path() / "config");
    ScriptedDialogs dialogs;
    AddingTableDialogs tableDialogs;
    TableSource source;
    source.folder = w.items();
    source.paths = w.paths();
    TableWindow win(source, store, dialogs, tableDialogs);
    win.show();
    QApplication::setActiveWindow(&win);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    auto* view = win.findChild<QTableView*>(QStringLiteral("tableView"));
    ASSERT_NE(view, nullptr);
    const int price = columnIndex("priceField");
    std::ofstream(ready) << w.dir.path().string() << "!\n";
    // Every row's price up by one, Save all; down by one, Save all; and so on.
    for (std::size_t i = 0;; ++i) {
        const QModelIndex first = view->model()->index(0, price);
        const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, price);
        view->scrollTo(first);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          view->visualRect(last).center());
        tableDialogs.step = i % 2 ? -1 : 1;
        QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    }
}

TEST(WindowKill, aSaveAllCutOffAnywhereLeavesEveryItemOfOneStateForTheNextStart) {
    std::mt19937 random(std::random_device{}());
    const TableWorld unsaved; // as the saver's world starts
    const std::vector<std::string> files{"armor.pro", "drug.pro", "key.pro", "weapon.pro"};
    int saved = 0; // rounds killed after at least one Save all
    for (int round = 0; round < 10; ++round) {
        const std::string folder = killSaverWhileSaving("tableSavesAllInTurnUntilKilled", random);
        ASSERT_FALSE(folder.empty()) << "the saver did not start";
        // The next start opens the table.
        TableSource source;
        source.folder = folder + "/items";
        source.paths.setMsgFolder(folder + "/files");
        const FolderTable next(source);
        std::set<std::int64_t> steps;
        for (const std::string& f : files)
            steps.insert(get32(readAll(folder + "/items/" + f), 48) -
                         get32(readAll(unsaved.item(f)), 48));
        EXPECT_EQ(steps.size(), 1u) << "round " << round << ": items of different saves";
        saved += steps.count(1);
        EXPECT_FALSE(fs::exists(folder + "/items/.zantor.journal")) << "round " << round;
        fs::remove_all(folder);
    }
    EXPECT_GT(saved, 0) << "no round was killed after a Save all";
}
