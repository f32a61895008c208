// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/code_page.h"
#include "common/error.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zantor::cli {

// The exit statuses of every verb.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;  // refused, or failed part way
inline constexpr int kBadCall = 2; // a call not understood: nothing was done

/// What a verb does once its arguments are read; returns the exit status.
using Work = std::function<int(std::ostream& out, std::ostream& err)>;

// One verb of the command-line tool: its name, a line for the overview, its help
// text, and the declaration of its arguments, which returns the work to run with them.
struct Verb {
    std::string_view name;
    std::string_view summary;
    std::string_view help;
    Work (*declare)(CLI::App& app);
};

// Verbs, one per source file.
extern const Verb kShowVerb;
extern const Verb kSetVerb;
extern const Verb kNewVerb;
extern const Verb kLookupVerb;
extern const Verb kListVerb;
extern const Verb kSettingsVerb;
extern const Verb kCheckVerb;
extern const Verb kExportVerb;
extern const Verb kImportVerb;
extern const Verb kDiffVerb;
extern const Verb kGitSetupVerb;
extern const Verb kGitTextconvVerb;
extern const Verb kGitMergeItemVerb;
extern const Verb kGitMergeMsgVerb;

/// An option that takes a value which may not be empty ("--msg-dir ''" is not understood).
CLI::Option* addValueOption(CLI::App& app, const std::string& name, std::string& value);

/// An option whose value `take` reads while the call is read: a value it refuses
/// (throwing Error) makes the call one that is not understood.
CLI::Option* addReadOption(CLI::App& app, const std::string& name,
                           std::function<void(const std::string&)> take);

// The code page of the game's texts for a verb that reads or writes them.
struct TextEncoding {
    std::optional<CodePage> chosen; // by --encoding
    /// The chosen code page, else the editor's setting: Windows-1252 when none is stored
    /// or the settings cannot be read.
    CodePage page() const;
};

/// Adds --encoding CP ("windows-1250", "cp1250", "1250"): an unknown code page makes the
/// call one that is not understood, listing the supported ones.
CLI::Option* addEncodingOption(CLI::App& app, TextEncoding& encoding);

// What --encoding says in a verb's help, a literal so that the help texts take it in.
#define ZANTOR_ENCODING_HELP                                                                       \
    "--encoding CP names the code page of the game's text tables (windows-1250, cp1251,\n"         \
    "1253, ...); by default the editor's setting, else windows-1252. A character that\n"           \
    "code page cannot store is refused.\n"

/// The message with the path it is about in front ("items/WEAPON01.pro: Invalid
/// filename"), unless it names that path already.
std::string aboutPath(std::string_view path, std::string_view message);

/// Runs `step`; an Error from it comes out naming `path` (see aboutPath).
template <class Step> decltype(auto) about(std::string_view path, Step&& step) {
    try {
        return step();
    } catch (const Error& e) {
        throw Error(aboutPath(path, e.what()));
    }
}

/// Throws the system's error, naming the path, for a path too long for the system even
/// to look for: that is an error, not a file or folder that is not there.
void requireLookable(const std::string& path);

/// Throws "<folder>: not a folder" unless a folder is there.
void requireFolderArgument(const std::string& folder);

/// A JSON string literal for UTF-8 text.
std::string jsonString(std::string_view text);

/// A JSON value as text: with `indent` 0 or more, one member a line, indented so far.
std::string jsonText(const nlohmann::ordered_json& value, int indent = -1);

} // namespace zantor::cli
