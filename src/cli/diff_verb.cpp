// SPDX-License-Identifier: GPL-3.0-or-later
// diff: two item files, or two folders of them, field by field.
#include "cli/cli.h"
#include "compare/item_compare.h"

#include <memory>
#include <ostream>

namespace zantor::cli {

namespace {

// diff's own statuses, as other programs that compare files give them.
constexpr int kSame = 0;
// Implements the diff verb, which reports with its own statuses kSame, kDifferent and kTrouble
// rather than the shared exit statuses. declareDiff fills a shared DiffCall from the arguments.
// runDiff copies that call, applies the common --msg-dir and code page to both sides, calls
// compare, and prints the Comparison as text through printText or as JSON through jsonOf.
// Unreadable files go to the error stream in both output forms, and they decide the status ahead
// of any difference.
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

struct DiffCall {
    CompareSide a;
    CompareSide b;
    std::string msgDir;
    TextEncoding encoding;
    bool json = false;
};

// An absent value, meaning a field that one side lacks, is shown as "(no such field)" in the text
// form; jsonOf writes null instead.
std::string shownValue(const std::optional<std::string>& value) {
    return value ? *value : std::string("(no such field)");
}

void printText(const Comparison& c, const DiffCall& call, std::ostream& out, std::ostream& err) {
    for (const ItemPair& p : c.changed) {
        out << p.fileA;
        // The second file name is added in parentheses only when it differs from the first, for
        // example "a.pro (A.PRO)" when folder pairing matches names that differ in letter case.
        if (p.fileB != p.fileA)
            out << " (" << p.fileB << ")";
        out << "\n";
        for (const ValueChange& v : p.difference.values)
            out << "  " << v.label << ": " << shownValue(v.a) << " \u2192 " << shownValue(v.b)
                << "\n";
        // An empty side of a byte change prints as "(end of file)" rather than as an empty hex
        // string.
        for (const ByteChange& bc : p.difference.bytes)
            out << "  Bytes no field shows at " << bc.offset << ": "
                << (bc.a.empty() ? std::string("(end of file)") : hexBytes(bc.a)) << " \u2192 "
                << (bc.b.empty() ? std::string("(end of file)") : hexBytes(bc.b)) << "\n";
    }
    for (const std::string& name : c.onlyA)
        out << "Only in " << call.a.path << ": " << name << "\n";
    for (const std::string& name : c.onlyB)
        out << "Only in " << call.b.path << ": " << name << "\n";
    // Unreadable files are reported on err, not out, so standard output holds only the comparison
    // itself.
    for (const auto& [path, message] : c.unreadable)
        err << "zantor-cli diff: " << aboutPath(path, message) << "\n";
}

// Missing values become JSON null. "same" is true only when compare found no difference and no
// file was unreadable. "unchanged" carries c.same unchanged.
nlohmann::ordered_json jsonOf(const Comparison& c) {
    using J = nlohmann::ordered_json;
    J items = J::array();
    for (const ItemPair& p : c.changed) {
        J fields = J::array();
        for (const ValueChange& v : p.difference.values)
            fields.push_back({{"control", v.control},
                              {"label", v.label},
                              {"a", v.a ? J(*v.a) : J(nullptr)},
                              {"b", v.b ? J(*v.b) : J(nullptr)}});
        J bytes = J::array();
        for (const ByteChange& bc : p.difference.bytes)
            bytes.push_back({{"offset", bc.offset}, {"a", hexBytes(bc.a)}, {"b", hexBytes(bc.b)}});
        items.push_back({{"a", p.fileA}, {"b", p.fileB}, {"fields", fields}, {"bytes", bytes}});
    }
    J unreadable = J::array();
    for (const auto& [path, message] : c.unreadable)
        unreadable.push_back({{"path", path}, {"error", message}});
    return {{"same", c.identical() && c.unreadable.empty()},
            {"changed", items},
            {"onlyA", c.onlyA},
            {"onlyB", c.onlyB},
            {"unreadable", unreadable},
            {"unchanged", c.same}};
}

// Takes the call by value, so setting the shared message folder and code page on both sides leaves
// the stored DiffCall untouched. --msg-dir overwrites both sides' folders only when it is given;
// declareDiff makes it exclusive with --msg-dir-a and --msg-dir-b, so no per-side value can be
// overwritten this way.
int runDiff(DiffCall call, std::ostream& out, std::ostream& err) {
    if (!call.msgDir.empty())
        call.a.msgFolder = call.b.msgFolder = call.msgDir;
    call.a.codePage = call.b.codePage = call.encoding.page();
    Comparison c;
    // An Error thrown by compare ends the run with kTrouble: the message goes to err and nothing
    // is printed on out.
    try {
        c = compare(call.a, call.b);
    } catch (const Error& e) {
        err << "zantor-cli diff: " << e.what() << "\n";
        return kTrouble;
    }
    if (call.json) {
        out << jsonText(jsonOf(c), 2) << "\n";
        for (const auto& [path, message] : c.unreadable)
            err << "zantor-cli diff: " << aboutPath(path, message) << "\n";
    } else {
        printText(c, call, out, err);
    }
    // Unreadable files outrank differences: the status is kTrouble even when every readable pair
    // matches.
    if (!c.unreadable.empty())
        return kTrouble;
    return c.identical() ? kSame : kDifferent;
}

// excludes(both) makes CLI11 reject a call that gives --msg-dir together with either per-side
// option. The two positional paths are required, and the shared DiffCall is read by runDiff only
// after parsing has finished.
Work declareDiff(CLI::App& app) {
    auto call = std::make_shared<DiffCall>();
    app.add_option("A", call->a.path)->required();
    app.add_option("B", call->b.path)->required();
    CLI::Option* both = addValueOption(app, "--msg-dir", call->msgDir);
    addValueOption(app, "--msg-dir-a", call->a.msgFolder)->excludes(both);
    addValueOption(app, "--msg-dir-b", call->b.msgFolder)->excludes(both);
    app.add_flag("--json", call->json);
    addEncodingOption(app, call->encoding);
    return [call](std::ostream& out, std::ostream& err) { return runDiff(*call, out, err); };
}

} // namespace

const Verb kDiffVerb{
    "diff", "compare two item files or two folders of them, field by field",
    "Usage: zantor-cli diff A B [--msg-dir DIR | --msg-dir-a DIR --msg-dir-b DIR] [--json]\n"
    "                           [--encoding CP]\n\n"
    "Compares two item files, or two folders of item files paired by file name without\n"
    "regard to letter case. Each field that differs is printed with the form's label and\n"
    "its value on each side (\"Price: 40 \u2192 66\"), a number with the name behind it where\n"
    "the tables give one. Bytes that no field shows are compared too and printed in\n"
    "hexadecimal. Items in one folder only are named; files that cannot be read are\n"
    "reported on standard error.\n\n"
    "  --msg-dir DIR     the text tables of both sides (pro_item.msg and the tables of\n"
    "                    the names behind numbers)\n"
    "  --msg-dir-a DIR   the text tables of A alone; --msg-dir-b of B. Names and\n"
    "                    descriptions are compared when both sides have tables.\n"
    "  --json            print the comparison as JSON\n"
    "  --encoding CP     the code page of both sides' text tables (windows-1250,\n"
    "                    cp1251, 1253, ...); by default the editor's setting\n\n"
    "Exit status: 0 the same, 1 different, 2 trouble (a file that cannot be read, a\n"
    "call not understood).\n",
    declareDiff};

} // namespace zantor::cli
