// SPDX-License-Identifier: GPL-3.0-or-later
// runCli on Windows: CreateProcessW with the output going to files.
#include "common/system.h"
#include "common/windows/wide_text.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

#include <windows.h>

namespace zantor::test {

namespace {

// A child that runs longer than 120 000 ms (120 s) is stopped, and the message appended to err
// gives that limit in seconds.
constexpr DWORD kLongestRunMs = 120'000;

// The handle is marked inheritable, so a CreateProcessW call with bInheritHandles TRUE hands it to
// the child as a standard handle. CREATE_ALWAYS empties any earlier file of that name.
HANDLE inheritableFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(wideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

// Runs the command with its output sent to two files in a temporary folder, waits for it and reads
// both files back. r.status is set only when the child ended by itself and its exit code could be
// read.
CliResult runCli(const std::vector<std::string>& args) {
    TempDir dir;
    const std::string outPath = dir.file("out");
    const std::string errPath = dir.file("err");
    // The program path and each argument go through commandLineArgument, so spaces and quotes in
    // them reach the child as one argument each.
    std::wstring commandLine = platform::commandLineArgument(wideFromUtf8(ZANTOR_CLI));
    for (const auto& a : args)
        commandLine += L" " + platform::commandLineArgument(wideFromUtf8(a));

    CliResult r;
    HANDLE out = inheritableFile(outPath);
    HANDLE err = inheritableFile(errPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    bool ended = true;
    if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
        ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &process)) {
        // A child that hangs fails its test, naming the call, instead of holding up the
        // whole run.
        ended = ::WaitForSingleObject(process.hProcess, kLongestRunMs) == WAIT_OBJECT_0;
        // After TerminateProcess the wait is unbounded, so the child has fully exited and let go
        // of the files before they are read.
        if (!ended) {
            ::TerminateProcess(process.hProcess, 1);
            ::WaitForSingleObject(process.hProcess, INFINITE);
        }
        DWORD status = 0;
        if (ended && ::GetExitCodeProcess(process.hProcess, &status))
            r.status = static_cast<int>(status);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    // The parent's copies of both handles are closed before reading, whether or not the process
    // could be started.
    for (HANDLE h : {out, err})
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    // The files are read while dir still exists; they are removed only when runCli returns.
    const Bytes outBytes = readAll(outPath);
    const Bytes errBytes = readAll(errPath);
    r.out.assign(outBytes.begin(), outBytes.end());
    r.err.assign(errBytes.begin(), errBytes.end());
    // The appended note names the full command line in UTF-8, so a hung call can be told apart in
    // the failure message.
    if (!ended)
        r.err += "\n(stopped after " + std::to_string(kLongestRunMs / 1000) +
                 " s: " + utf8FromWide(commandLine) + ")";
    return r;
}

} // namespace zantor::test
