// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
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
