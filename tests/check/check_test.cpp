// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/scan.h"
#include "check/check.h"
#include "check_world.h"
#include "support/temp_dir.h"
#include "texts/item_texts.h"
#include "texts/line_buffer.h"
#include "texts/message_lookup.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

using namespace zantor;
using namespace zantor::test;

namespace {

// One line for each finding, used only in failure messages. It dereferences f.rule, so every
// finding must carry a rule.
std::string describe(const std::vector<Finding>& findings) {
    std::string s;
    for (const auto& f : findings)
        s += f.file + ": " + std::string(f.rule->name) + " [" + f.control + "] " + f.message + "\n";
    return s;
}

// Every file of a folder with its bytes.
std::map<std::string, Bytes> snapshot(const std::filesystem::path& root) {
    // Keyed by path, so two snapshots compare equal whatever order the directory walk used. Only
    // regular files are taken.
    std::map<std::string, Bytes> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[e.path().string()] = readAll(e.path().string());
    return files;
}

} // namespace

TEST(CheckFolder, cleanWorldYieldsNothing) {
    TempDir dir;
    // The default CheckWorld is written with no faults, so any finding means a rule misfired.
    const auto findings = checkFolder(CheckWorld().write(dir));
    EXPECT_TRUE(findings.empty()) << describe(findings);
}

TEST(CheckFolder, eachRuleFindsItsPlantedFaultAndNothingElse) {
    // Each fault is planted in a fresh world and must give exactly one finding. It must match in
    // rule, file and control, and itemFile must be true exactly when the file is a .pro.
    for (const PlantedFault& fault : plantedFaults()) {
        TempDir dir;
        CheckWorld world;
        fault.plant(world);
        const auto findings = checkFolder(world.write(dir));
        ASSERT_EQ(findings.size(), 1u) << fault.rule << "\n" << describe(findings);
        const Finding& f = findings[0];
        EXPECT_EQ(f.rule->name, fault.rule);
        EXPECT_EQ(f.file, fault.file) << fault.rule;
        EXPECT_EQ(f.control, fault.control) << fault.rule;
        EXPECT_EQ(f.itemFile, fault.file.ends_with(".pro")) << fault.rule;
        EXPECT_FALSE(f.message.empty());
    }
}

TEST(CheckFolder, oneFolderWithEveryFaultFindsEachOnceAndChangesNothing) {
    std::map<std::string, int> planted;
    CheckWorld world;
    for (const PlantedFault& fault : plantedFaults()) {
        fault.plant(world);
        ++planted[fault.rule];
    }
    // Every rule that can be planted here needs exactly one planted fault. A rule that cannot
    // needs none, so a new rule without a fault fails this loop.
    for (const CheckRule& rule : checkRules()) {
        const auto it = planted.find(std::string(rule.name));
        EXPECT_EQ(it == planted.end() ? 0 : it->second, plantableHere(rule.name) ? 1 : 0)
            << "no planted fault for " << rule.name;
    }

    TempDir dir;
    const CheckRequest request = world.write(dir);
    const auto before = snapshot(dir.path());
    const auto findings = checkFolder(request);
    std::map<std::string, int> found;
    for (const auto& f : findings)
        ++found[std::string(f.rule->name)];
    EXPECT_EQ(found, planted) << describe(findings);
    // Compares the bytes of every file before and after the check, to show that checkFolder writes
    // nothing.
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST(CheckFolder, findingsAreGroupedByFileInTheListsOrder) {
    TempDir dir;
    CheckWorld world;
    for (const PlantedFault& fault : plantedFaults())
        fault.plant(world);
    const auto findings = checkFolder(world.write(dir));
    std::vector<std::string> files;
    // Records a file name each time the file changes between consecutive findings.
    for (const auto& f : findings)
        if (files.empty() || files.back() != f.file)
            files.push_back(f.file);
    // If a name appears twice in this list, that file's findings were split by another file's
    // findings.
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t j = i + 1; j < files.size(); ++j)
            EXPECT_NE(files[i], files[j]) << "findings of " << files[i] << " are split";
    // Sorting entries whose text is just the file name gives the item list's order, which the
    // findings must follow.
    std::vector<ListEntry> listed;
    for (const auto& file : files)
        listed.push_back({file, file});
    sortEntries(listed);
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i], listed[i].fileName);
}

// The item list sorts as a reader expects, not by bytes: "Éclair" before "Fang".
TEST(CheckFolder, readsAndReportsFilesInTheItemListsOrder) {
    TempDir dir;
    CheckWorld world;
    const Bytes box = world.items.at("box.pro");
    for (const char* name : {"zeta.pro", "Fang.pro", "\u00C9clair.pro", "apple.pro"})
        world.items[name] = Bytes(10, 0); // too short: one note each
    // Two more copies of box.pro repeat its item ID and text ID. box.pro sorts first among the
    // three and is reported as the holder, so it has no finding of its own.
    world.items["\u00C9p\u00E9e.pro"] = box;
    world.items["Flail.pro"] = box;
    std::vector<std::string> got;
    for (const auto& f : checkFolder(world.write(dir)))
        got.push_back(f.file + " " + std::string(f.rule->name));
    EXPECT_EQ(got,
              (std::vector<std::string>{
                  "apple.pro skipped-file",
                  "\u00C9clair.pro skipped-file",
                  "\u00C9p\u00E9e.pro duplicate-item-id", // the later of the two copies of box.pro
                  "\u00C9p\u00E9e.pro shared-text-id",
                  "Fang.pro skipped-file",
                  "Flail.pro duplicate-item-id",
                  "Flail.pro shared-text-id",
                  "zeta.pro skipped-file",
              }));
}

TEST(CheckFolder, duplicateIdNamesTheFileThatHadItFirst) {
    TempDir dir;
    CheckWorld world;
    // The first planted fault reuses the item ID of box.pro. Its message names box.pro, the file
    // that held that ID first.
    plantedFaults()[0].plant(world);
    const auto findings = checkFolder(world.write(dir));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].message, "item ID 2 is also used by box.pro");
}

TEST(CheckMessageTable, bracesAndLineBreaks) {
    struct Case {
        std::string bytes;
        std::vector<std::string> findings; // rule: message
    };
    // A text may span lines inside its braces. An unclosed brace hides the next entry, or the
    // entry after the file's end. A repeated id keeps the first entry. Lines not ended by CR LF
    // are counted after the first one. Bytes after Ctrl-Z are not checked.
    const std::vector<Case> cases{
        {"{1}{}{Two\r\nlines}\r\n{2}{}{b}\r\n", {}},
        {"{1}{}{open\r\n{2}{}{b}\r\n{3}{}{c}\r\n",
         {"unclosed-brace: line 1: \"{\" is not closed on its line: it runs on to line 2 and "
          "hides the entry 2"}},
        {"{1}{}{a}\r\n{2}{}{open\r\n{3}{}{b\r\n{4\r\n",
         {"unclosed-brace: line 2: \"{\" is not closed on its line: it runs on to line 3 and "
          "hides the entry 3",
          "unclosed-brace: line 3: \"{\" is never closed: it hides the entry 4"}},
        {"{5}{}{a} b}\r\n",
         {"brace-in-text: line 1: \"}\" inside the text of entry 5 ends it early: it reads "
          "\"a\""}},
        {"{5}{}{a {b}\r\n", {"brace-in-text: line 1: \"{\" inside the text of entry 5"}},
        {"{5}{}{a}\r\n{5}{}{b}\r\n",
         {"duplicate-message-id: line 2: id 5 appears again; the entry on line 1 wins"}},
        {"{1}{}{a}\n{2}{}{b}\r{3}{}{c}",
         {"not-crlf: line 1: not ended by CR LF, nor are 2 more lines"}},
        {"{1}{}{a}\x1a{1}{}{b}\r\n", {}}, // the lookup reads nothing after Ctrl-Z
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& f : checkMessageTable("t.msg", c.bytes))
            got.push_back(std::string(f.rule->name) + ": " + f.message);
        EXPECT_EQ(got, c.findings) << c.bytes;
    }
}

// A table with a finding on every line lists each rule's first hundred, then a count of
// the rest on the line after the last one listed.
TEST(CheckMessageTable, listsTheFirstHundredFindingsOfARuleAndCountsTheRest) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += "{7}{}{again}\r\n";
    const auto findings = checkMessageTable("t.msg", bytes);
    ASSERT_EQ(findings.size(), 101u);
    EXPECT_EQ(findings[99].message, "line 101: id 7 appears again; the entry on line 1 wins");
    EXPECT_EQ(std::string(findings[100].rule->name), "duplicate-message-id");
    EXPECT_EQ(findings[100].message, "899 more like the above");
    EXPECT_EQ(findings[100].line, 101u);
}

TEST(CheckMessageTable, saveMustWriteTheNameAndDescriptionBackAsTheyStand) {
    struct Case {
        std::string bytes;
        std::vector<std::string> findings;
    };
    // Ties text id 100 to knife.pro. The cases treat entry 100 as its name and entry 101 as its
    // description.
    const TextIdUse use{"100", "knife.pro"};
    const std::vector<Case> cases{
        {"{100}{}{Knife}\r\n{101}{}{Sharp\r\nand short.}\r\n", {}},
        {"{100}{}{Knife}\r\n{101}{}{}\r\n", {}},
        {"{100}{}{Knife}\r\n{7}{}{x}\r\n{101}{}{Sharp}\r\n",
         {"line 1: the description entry 101 does not follow this name line: Save of "
          "knife.pro would add another after it"}},
        {"{100}{}{Knife}\n{101}{}{Sharp}\r\n",
         {"line 1: Save of knife.pro would write this name line as {100}{}{Knife} ended by CR "
          "LF"}},
        {"{100}{}{Knife}\r\n{101}{}{Sharp\nand short.}\r\n",
         {"line 2: Save of knife.pro would write the description entry 101 over these lines "
          "as 2 line(s) ended by CR LF"}},
        {"{100}{snd}{Knife}\r\n{101}{}{Sharp}\r\n",
         {"line 1: the name of text id 100 is not the one line {100}{}{Knife}: Save of "
          "knife.pro would add it again"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        // Only the write-back rule's findings are compared here. Other rules, such as not-crlf,
        // may also fire on these bytes.
        for (const auto& f : checkMessageTable(kProItemMsgFile, c.bytes, {&use, 1}))
            if (f.rule->name == "write-back-differs")
                got.push_back(f.message);
        EXPECT_EQ(got, c.findings) << c.bytes;
        // The write-back itself, with the texts the item shows, agrees.
        LineBuffer lines;
        lines.assign(c.bytes);
        const std::string name = lookupMessageIn(c.bytes, "100");
        // Rewrites the item's texts exactly as the table currently gives them. The bytes must come
        // back unchanged exactly when the check reported nothing.
        const std::string rewritten = rewriteItemTexts(lines, "pro_item.msg", "100", name,
                                                       lookupMessageIn(c.bytes, "101"), name);
        EXPECT_EQ(rewritten == c.bytes, c.findings.empty()) << c.bytes;
    }
}

TEST(CheckFolder, passesOverFoldersAndPipesWithANoteWithoutReadingThem) {
    TempDir dir;
    const CheckRequest request = CheckWorld().write(dir);
    // Added after the world is written, so it sits among the item files that the check walks.
    std::filesystem::create_directory(dir.file("items/folder.pro"));
    std::vector<std::string> expected{"folder.pro skipped-file"};
#ifndef _WIN32 // named pipes live in no folder on Windows
    // A FIFO opened for reading waits for a writer, so the check must pass over it without opening
    // it.
    ASSERT_EQ(::mkfifo(dir.file("items/pipe.pro").c_str(), 0600), 0);
    expected.push_back("pipe.pro skipped-file");
#endif
    std::vector<std::string> got;
    for (const auto& f : checkFolder(request))
        got.push_back(f.file + " " + std::string(f.rule->name));
    EXPECT_EQ(got, expected);
}
