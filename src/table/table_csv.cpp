// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/table_csv.h"

#include "common/ascii.h"
#include "common/error.h"
#include "table/csv.h"
#include "texts/encoding.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

namespace zantor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether every record but the header leaves the column empty.
bool allEmptyBelowHeader(const CsvTable& records, std::size_t column) {
    // Rows shorter than the header count as empty in this column, so a ragged record never makes
    // the column look used.
    for (std::size_t r = 1; r < records.size(); ++r)
        if (const CsvRow row = records[r]; column < row.size() && !row[column].empty())
            return false;
    return true;
}

// The index must be a valid, non-negative column number: it is cast to an unsigned index with no
// check.
const Column& columnAt(int c) {
    return tableColumns()[static_cast<std::size_t>(c)];
}

// Number cells hold digits only, which no spreadsheet takes for a formula; every other
// cell is text.
bool isTextCell(const Column& c) {
    return !c.isNumber();
}

// What starts a formula in a spreadsheet, and the apostrophe that marks text there.
bool opensFormula(std::string_view text) {
    // The apostrophe is listed so that a text already starting with one gets a second on export;
    // the import then takes off exactly one. For example "'=x" exports as "''=x" and reads back as
    // "'=x".
    return !text.empty() &&
           std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos;
}

// Only one apostrophe is added, whatever else the text starts with; "=1+2" becomes "'=1+2".
std::string escapedFormula(std::string text) {
    return opensFormula(text) ? "'" + text : text;
}

std::string_view unescapedFormula(std::string_view text) {
    // An apostrophe is removed only when what follows would itself open a formula. A hand-typed
    // "'abc" keeps its apostrophe, and a lone "'" (size 1) is left as it is.
    return text.size() > 1 && text.front() == '\'' && opensFormula(text.substr(1)) ? text.substr(1)
                                                                                   : text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only the space character is trimmed; tabs and other whitespace stay and make a number or date
// test fail.
std::string_view trimmedSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// A decimal number as a spreadsheet writes one: sign, digits, one decimal point or
// comma, an exponent, a percent sign. Its value, when it is one.
std::optional<double> spreadsheetNumber(std::string_view text) {
    text = trimmedSpaces(text);
    // Longer texts are refused outright, so parsing stays cheap on hostile cells.
    if (text.empty() || text.size() > 40)
        return std::nullopt;
    std::string plain;
    std::size_t i = 0;
    // At most one leading sign; a second sign ends the digit run, and the trailing-text check
    // below rejects it.
    if (text[i] == '+' || text[i] == '-')
        plain += text[i++];
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            plain += text[i];
            ++digits;
        } else if ((text[i] == '.' || text[i] == ',') && !point) {
            plain += '.';
            point = true;
        } else {
            break;
        }
    }
    // Digits before and after the mark are counted together: "." and "-" are refused, while ".5"
    // and "5." are taken.
    if (digits == 0)
        return std::nullopt;
    // An exponent needs at least one digit: "1e" and "1e+" are refused, "1e5" gives 100000.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += text[i++];
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            plain += text[i++];
        if (i == start)
            return std::nullopt;
    }
    const bool percent = i < text.size() && text[i] == '%';
    // Only a single percent sign may follow; any other trailing character refuses the text.
    if (i + (percent ? 1 : 0) != text.size())
        return std::nullopt;
    // from_chars: the same in every locale, and it takes no '+'.
    const std::string_view digitsText =
        plain.starts_with('+') ? std::string_view(plain).substr(1) : std::string_view(plain);
    double value = 0;
    // The text has already passed the shape checks above, so the result of from_chars is not
    // checked.
    std::from_chars(digitsText.data(), digitsText.data() + digitsText.size(), value);
    // "50%" gives 0.5, "1,5%" gives 0.015.
    return percent ? value / 100 : value;
}

bool isMonth(std::string_view word) {
    static constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                   "jul", "aug", "sep", "oct", "nov", "dec"};
    // Only the first three letters are compared, case ignored, so "March", "Sept" and "Mayday" all
    // count as months.
    if (word.size() < 3)
        return false;
    const std::string lower = asciiLowered(word.substr(0, 3));
    return std::find(std::begin(kMonths), std::end(kMonths), lower) != std::end(kMonths);
}

// A date or time as a spreadsheet writes one: "2026-03-05", "05/03/26", "5-Mar",
// "Mar 5, 2026", "12:30". Told by the shape of its runs of digits and letters.
bool looksLikeDate(std::string_view text) {
    text = trimmedSpaces(text);
    if (text.empty() || text.size() > 40)
        return false;
    std::string shape;
    std::size_t numbers = 0;
    // Each text becomes a shape string: a digit run is 'D', a month word 'M', and each separator
    // is kept as it is. "Mar 5, 2026" gives "M D, D".
    for (std::size_t i = 0; i < text.size();) {
        if (isDigit(text[i])) {
            const std::size_t start = i;
            while (i < text.size() && isDigit(text[i]))
                ++i;
            // A run of five or more digits is no part of a date, so "12345" is not a date.
            if (i - start > 4)
                return false;
            shape += 'D';
            ++numbers;
        } else if (asciiLower(text[i]) >= 'a' && asciiLower(text[i]) <= 'z') {
            const std::size_t start = i;
            while (i < text.size() && asciiLower(text[i]) >= 'a' && asciiLower(text[i]) <= 'z')
                ++i;
            // A word that is not a month (by its first three letters) rules the text out at once.
            if (!isMonth(text.substr(start, i - start)))
                return false;
            shape += 'M';
        } else if (std::string_view("-/., :").find(text[i]) != std::string_view::npos) {
            shape += text[i++];
        } else {
            return false;
        }
    }
    // A single number ("D") is not listed, so "5" is left to the number test.
    static constexpr std::string_view kShapes[] = {
        "D-D-D",       "D/D/D",       "D.D.D",      "D-D",       "D/D",       "D-M",
        "M-D",         "D-M-D",       "D M",        "M D",       "D M D",     "M D, D",
        "M-D-D",       "D:D",         "D:D:D",      "D-D-D D:D", "D/D/D D:D", "D.D.D D:D",
        "D-D-D D:D:D", "D/D/D D:D:D", "D.D.D D:D:D"};
    // Every listed shape holds a 'D', so a month word alone such as "May" is never a date.
    return numbers > 0 &&
           std::find(std::begin(kShapes), std::end(kShapes), shape) != std::end(kShapes);
}

bool looksLikeNumberOrDate(std::string_view text) {
    return spreadsheetNumber(text).has_value() || looksLikeDate(text);
}

// A spreadsheet turns a text that looks like a number, a date or a formula into one:
// "00123" into "123", "1e5" into "100000", "Mar-5" into "05/03/2026", "=SUM(1)" into
// "1". True when `now` looks like such a value, unless both are numbers of different
// values (a number typed anew).
bool rewrittenBySpreadsheet(std::string_view before, std::string_view now) {
    // Only the new text's look matters here; the old text may be anything, such as "00123".
    if (!looksLikeNumberOrDate(now))
        return false;
    const auto a = spreadsheetNumber(before);
    const auto b = spreadsheetNumber(now);
    // "00123" to "123" gives 123 and 123, which are equal, so it counts as rewritten. "10" to "12"
    // differ, so it counts as typed anew. "abc" to "5" has no old number, so it counts as
    // rewritten.
    return !(a && b && *a != *b);
}

// A number cell as a spreadsheet may write it back, made the digits the form takes:
// spaces around it dropped, "55.0" as 55. A decimal number with a fraction, or one
// with an exponent, is refused as not a whole number; any other text is left for the
// form to judge.
std::string wholeNumberCell(std::string_view text) {
    const std::string_view t = trimmedSpaces(text);
    // A decimal comma ("55,0", in a file separated by semicolons) only with one or two
    // digits after it: "1,000" may be a thousand, and is left for the form to refuse.
    if (const std::size_t comma = t.find(','); comma != std::string_view::npos) {
        // "55,0" has one digit after the comma and goes on. "1,000" has three and is returned
        // untouched, as is "1,5e3", which also holds an exponent.
        const std::size_t after = t.size() - comma - 1;
        if (after == 0 || after > 2 || t.find_first_of(".eE%") != std::string_view::npos)
            return std::string(t);
    }
    // The first mark found is the decimal point: after the check above, a comma reaching here has
    // one or two digits behind it.
    const std::size_t point = t.find_first_of(".,");
    const auto numeric = spreadsheetNumber(t);
    // Texts that are not spreadsheet numbers, and percentages, are returned trimmed but otherwise
    // as they are; the form judges them. An empty text fails the number test first, so back() is
    // never reached on it.
    if (!numeric || t.back() == '%')
        return std::string(t);
    const bool exponent = t.find_first_of("eE") != std::string_view::npos;
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : t.substr(point + 1);
    // An empty fraction ("55." or no mark at all) counts as all zeros.
    const bool zeros =
        std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
    // "1e5" and "55.5" throw even though both are numbers, because the form takes only whole
    // digits.
    if (exponent || !zeros)
        throw Error("'" + std::string(text) + "' is not a whole number");
    // "55.0" gives "55", "-3,00" gives "-3", and " 7 " gives "7".
    return std::string(point == std::string_view::npos ? t : t.substr(0, point));
}

} // namespace

namespace {

// The export, with the base's values beside the cells that differ from them when a base
// is given.
std::string csvOf(const FolderTable& table, const std::vector<int>& columns,
                  const std::vector<std::size_t>& rows, const BaseComparison* base,
                  const CsvExportOptions& options) {
    // The file column always goes first and is dropped from its place in the given list, so an
    // importer can match rows even when the caller left it out or put it elsewhere.
    const int file = columnIndex("file");
    std::vector<int> order{file};
    for (const int c : columns)
        if (c != file)
            order.push_back(c);
    // The mark is written once, at the very start, before the header record.
    std::string out(options.byteOrderMark ? kByteOrderMark : std::string_view());
    CsvRecord record;
    for (const int c : order) {
        // The file column's own header follows the same key/label choice as every other column.
        std::string header =
            options.headers == CsvHeaders::Keys ? std::string(columnAt(c).key) : columnHeader(c);
        if (base)
            record.push_back(c == file ? std::string("base") : header + ".base");
        // With a base, the ".base" header (or "base" for the file column) is pushed first, and the
        // column's own header is then inserted in front of it, so each pair reads value then base.
        record.insert(base ? record.end() - 1 : record.end(), std::move(header));
    }
    out += csvRecord(record);
    // Number cells are never escaped, because their text cannot open a formula; base values pass
    // through the same escaping as current values.
    const auto cellText = [](int c, std::string text) {
        return isTextCell(columnAt(c)) ? escapedFormula(std::move(text)) : text;
    };
    // Rows come out in the order given, and a repeated index is written twice.
    for (const std::size_t r : rows) {
        record.clear();
        for (const int c : order) {
            record.push_back(cellText(c, table.cell(r, c)));
            if (!base)
                continue;
            // Beside the file cell, the base column says "new" before "changed", and stays empty
            // for an unchanged row; other base cells are empty where the row agrees with the base.
            if (c == file)
                record.emplace_back(base->isNew(r) ? "new" : base->rowChanged(r) ? "changed" : "");
            else
                record.push_back(base->differs(r, c) ? cellText(c, base->baseCell(r, c))
                                                     : std::string());
        }
        out += csvRecord(record);
    }
    return out;
}

} // namespace

std::string exportCsv(const FolderTable& table, const std::vector<int>& columns,
                      const std::vector<std::size_t>& rows, const CsvExportOptions& options) {
    return csvOf(table, columns, rows, nullptr, options);
}

std::string exportCsv(const FolderTable& table, const std::vector<int>& columns,
                      const std::vector<std::size_t>& rows, const BaseComparison& base,
                      const CsvExportOptions& options) {
    return csvOf(table, columns, rows, &base, options);
}

std::string exportCsv(const FolderTable& table, const CsvExportOptions& options) {
    // Column and row index lists are built in ascending order and passed to the list overload,
    // which still moves the file column first.
    std::vector<int> columns(tableColumns().size());
    for (std::size_t c = 0; c < columns.size(); ++c)
        columns[c] = static_cast<int>(c);
    std::vector<std::size_t> rows(table.rowCount());
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = r;
    return exportCsv(table, columns, rows, options);
}

CsvImportOptions csvEncodingNamed(std::string_view name) {
    // The name is lowered before both checks, so "UTF-8" and "Windows-1250" match.
    const std::string n = asciiLowered(name);
    if (n == "utf-8" || n == "utf8")
        return {CsvEncoding::Utf8, std::nullopt};
    // Every single-byte page uses the Windows1252 tag; the page itself travels in the second field
    // and picks the decoding table.
    if (const std::optional<CodePage> page = findCodePage(n))
        return {CsvEncoding::Windows1252, page};
    throw Error("unknown CSV encoding '" + std::string(name) +
                "' (utf-8 or a code page such as windows-1252 or windows-1250)");
}

std::vector<int> columnsFromList(std::string_view list) {
    std::vector<int> columns;
    // Keys are not trimmed, so "a, b" looks up " b" and fails. A trailing comma ends the loop with
    // no error, an empty key between two commas is looked up as "", and duplicates are kept.
    while (!list.empty()) {
        const auto comma = list.find(',');
        const std::string_view key = list.substr(0, comma);
        const int c = columnIndex(key);
        if (c < 0)
            throw Error("unknown column '" + std::string(key) + "'");
        columns.push_back(c);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return columns;
}

std::string ImportProblem::text() const {
    // Record 0 means the whole text, so the message stands alone without a location.
    if (record == 0)
        return message;
    std::string s = "record " + std::to_string(record);
    if (!file.empty())
        s += " (" + file + ", table row " + std::to_string(tableRow) + ")";
    if (!column.empty())
        s += ", " + column;
    return s + ": " + message;
}

std::vector<std::string> ImportPlan::notes() const {
    // The separator note always comes first, even with no warnings; problems are not part of the
    // notes.
    std::vector<std::string> lines{separator == ';'    ? "Cells separated by semicolons (;)."
                                   : separator == '\t' ? "Cells separated by tabs."
                                                       : "Cells separated by commas (,)."};
    for (const ImportProblem& w : warnings)
        lines.push_back("warning: " + w.text());
    // Warnings past the listed hundred are given only as a count.
    if (unlistedWarnings > 0)
        lines.push_back("warning: ... and " + std::to_string(unlistedWarnings) + " more");
    return lines;
}

std::string ImportChange::text() const {
    return file + ": " + column + " " + from + " -> " + to;
}

namespace {

// The text of a file's bytes as UTF-8; a problem when it cannot be read so.
std::optional<std::string> importText(std::string_view bytes, const CsvImportOptions& options,
                                      CodePage tables, ImportPlan& plan) {
    // An explicitly chosen page wins; otherwise the page of the table's own texts is used. The
    // name only serves the messages.
    const TextCodePage& singleByte = TextCodePage::of(options.singleByte.value_or(tables));
    const std::string name(codePageName(singleByte.page()));
    if (options.encoding == CsvEncoding::Windows1252) {
        // In single-byte mode a leading UTF-8 mark would be decoded as three stray characters, so
        // the read stops with a problem instead.
        if (bytes.starts_with(kByteOrderMark)) {
            plan.addProblem({0, "",
                             "the file starts with a UTF-8 byte-order mark: it is UTF-8, "
                             "not " +
                                 name});
            return std::nullopt;
        }
        return singleByte.decode(bytes);
    }
    if (const std::size_t at = malformedUtf8At(bytes); at != std::string_view::npos) {
        const std::size_t line =
            1 + static_cast<std::size_t>(std::count(
                    bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
        char hex[8];
        // The buffer holds "0x" and two hex digits plus the terminator.
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[at]));
        plan.notUtf8 = true;
        plan.addProblem({0, "",
                         "the file is not UTF-8 (line " + std::to_string(line) + " holds byte " +
                             hex + "); a file saved in " + name + " (\"ANSI\") must be read as " +
                             name});
        return std::nullopt;
    }
    // In UTF-8 mode the bytes are copied unchanged, a leading byte-order mark included.
    return std::string(bytes);
}

// The table column of each CSV column: -1 for columns passed over.
struct HeaderColumns {
    std::vector<int> read;    // columns whose cells are taken
    std::vector<int> ignored; // the type and the reference names, compared only
    // Unlike read and ignored, this holds the CSV column index of the file column, not a table
    // column; -1 when there is none.
    int file = -1;
};

HeaderColumns headerColumns(const CsvTable& records, ImportPlan& plan) {
    const CsvRow header = records.front();
    HeaderColumns h;
    // Both vectors have one slot per header cell, and any cell not set stays -1, so later lookups
    // by CSV index need no bounds check against the header.
    h.read.assign(header.size(), -1);
    h.ignored.assign(header.size(), -1);
    std::map<int, std::string> seen;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string cell = header[i];
        // Headers are matched after trimming spaces and removing an export apostrophe, the same
        // way as the file cells below.
        const std::string_view name = unescapedFormula(trimmedSpaces(cell));
        // A blank header over cells that hold data is not skipped; it goes on to the lookup and is
        // reported as an unknown column.
        if (name.empty() && allEmptyBelowHeader(records, i))
            continue; // the trailing empty columns some spreadsheets write
        const int c = columnOfHeader(name);
        if (c < 0) {
            plan.addProblem({1, std::string(name), "unknown column"});
            continue;
        }
        // Duplicates are found by table column, so a key and a label naming the same column clash,
        // and the message then names the other header.
        if (const auto [it, fresh] = seen.emplace(c, name); !fresh) {
            plan.addProblem({1, std::string(name),
                             it->second == name
                                 ? "the column appears twice"
                                 : "the column is also headed '" + it->second + "'"});
            continue;
        }
        // Each known header lands in exactly one of three places: the file index, the
        // compared-only list, or the read list.
        const Column& col = columnAt(c);
        if (col.kind == ColumnKind::File)
            h.file = static_cast<int>(i);
        else if (col.kind == ColumnKind::Reference || col.kind == ColumnKind::Type)
            h.ignored[i] = c;
        else
            h.read[i] = c;
    }
    return h;
}

} // namespace

ImportPlan planImport(const FolderTable& table, std::string_view bytes,
                      const CsvImportOptions& options) {
    ImportPlan plan;
    const std::optional<std::string> text =
        importText(bytes, options, table.texts().codePage().page(), plan);
    if (!text)
        return plan;
    // The separator is sniffed before the read, and readCsv needs it to split cells; a parse error
    // becomes a whole-text problem.
    plan.separator = sniffCsvDelimiter(*text);
    CsvTable records;
    try {
        records = readCsv(std::move(*text), plan.separator);
    } catch (const std::exception& e) {
        plan.addProblem({0, "", e.what()});
        return plan;
    }
    // A text with no records at all has no header, so nothing else can be checked.
    if (records.empty()) {
        plan.addProblem({1, "", "the text has no header row"});
        return plan;
    }
    const CsvRow header = records.front();
    const HeaderColumns columns = headerColumns(records, plan);
    if (columns.file < 0)
        plan.addProblem({1, "File", "there is no file column to match rows to items"});
    // A header problem stops the run before any record is looked at, since the columns cannot be
    // trusted.
    if (!plan.ok())
        return plan;

    // The cells are taken fields first: the text id goes before the name and
    // description, which it looks up anew as in the form.
    std::vector<std::size_t> order(header.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable partition keeps CSV order inside each group; columns not read (file, ignored,
    // unknown) also go to the front but are only compared or skipped.
    std::stable_partition(order.begin(), order.end(), [&](std::size_t i) {
        const int c = columns.read[i];
        return c < 0 || columnAt(c).kind == ColumnKind::Field;
    });
    std::map<std::size_t, std::size_t> rowRecord; // table row -> record that names it
    for (std::size_t b = 1; b < records.size(); ++b) {
        const CsvRow rec = records[b];
        // The record number is the 0-based index plus 1, because the header is record 1; the first
        // data record (index 1) is record 2.
        const std::size_t number = b + 1;
        if (rec.blank())
            continue;
        // A record with the wrong cell count is reported as a whole and none of its cells are
        // read.
        if (rec.size() != header.size()) {
            plan.addProblem({number, "",
                             "the record has " + std::to_string(rec.size()) +
                                 " cells, the header " + std::to_string(header.size())});
            continue;
        }
        const std::string fileCell = rec[static_cast<std::size_t>(columns.file)];
        // The file cell is trimmed and unescaped like a header, so " rifle02.pro " and an
        // apostrophe-guarded name still match.
        const std::string file(unescapedFormula(trimmedSpaces(fileCell)));
        const auto r = table.rowOfFile(file);
        if (!r) {
            plan.addProblem({number, "File", "unknown item file '" + file + "'"});
            continue;
        }
        const auto cellAt = [&](int c) {
            // The table row is given counted from 1, matching ImportProblem's convention.
            return ImportProblem{number, columnHeader(c), "", table.row(*r).fileName, *r + 1};
        };
        // The first record naming an item wins; a later one is refused whole and points back to
        // it.
        if (const auto [it, fresh] = rowRecord.emplace(*r, number); !fresh) {
            ImportProblem p = cellAt(columnIndex("file"));
            p.message = "'" + file + "' is already given in record " + std::to_string(it->second);
            plan.addProblem(std::move(p));
            continue;
        }
        // Changes build on the row's current edited state, so values edited earlier and not in the
        // CSV are kept.
        RowState state = table.row(*r).edited();
        for (const std::size_t i : order) {
            const std::string raw = rec[i];
            if (const int c = columns.ignored[i]; c >= 0) {
                const std::string now = table.cell(*r, c);
                // Ignored cells are only unescaped, not trimmed, before comparing, so stray spaces
                // also raise a warning.
                if (unescapedFormula(raw) != now) {
                    ImportProblem w = cellAt(c);
                    w.message = "not read (" +
                                std::string(columnAt(c).kind == ColumnKind::Type
                                                ? "an import does not change an item's type"
                                                : "the name follows the number beside it") +
                                "): '" + raw + "' differs from the table's '" + now + "'";
                    plan.addWarning(std::move(w));
                }
                continue;
            }
            const int c = columns.read[i];
            if (c < 0)
                continue;
            const Column& col = columnAt(c);
            const std::string before = table.cell(*r, c);
            ImportProblem at = cellAt(c);
            try {
                // Number cells are left raw, since export never escapes them, and wholeNumberCell
                // does its own trimming.
                std::string cell(col.isNumber() ? std::string_view(raw) : unescapedFormula(raw));
                // A cell equal to the table's value is skipped before any warning, so an unchanged
                // "12:30" name raises nothing.
                if (cell == before)
                    continue;
                if (col.isNumber()) {
                    // A cell that wholeNumberCell rewrites is still taken, in its rewritten form,
                    // with a warning. A thrown refusal lands in the catch below as a problem.
                    std::string whole = wholeNumberCell(cell);
                    if (whole != cell) {
                        at.message = "'" + cell + "' taken as " + whole;
                        plan.addWarning(at);
                    }
                    cell = std::move(whole);
                } else if (looksDoubleEncoded(cell)) {
                    // The likely original is offered only when encoding back gives well-formed
                    // UTF-8.
                    const std::string original = encodeWindows1252(cell);
                    std::string message = "'" + cell +
                                          "' looks like UTF-8 text that was read as Windows-1252 "
                                          "and saved again";
                    if (malformedUtf8At(original) == std::string_view::npos)
                        message += " (it was likely '" + original + "')";
                    throw Error(message + "; open the file in its program as UTF-8 and save "
                                          "it again");
                } else if ((col.kind == ColumnKind::Name || col.kind == ColumnKind::Description) &&
                           rewrittenBySpreadsheet(before, cell)) {
                    // This is only a warning: the cell is still written into the state.
                    at.message = "'" + cell +
                                 "' looks like a number or a date a spreadsheet made "
                                 "of the text '" +
                                 before + "'";
                    plan.addWarning(at);
                }
                // Each cell builds on the state returned for the previous one, so a cell that
                // withCell refuses leaves the earlier cells' changes in place.
                state = table.withCell(*r, state, c, cell);
            } catch (const std::exception& e) {
                at.message = e.what();
                plan.addProblem(std::move(at));
            }
        }
        // The row is stored even when some of its cells failed; the check after the loop discards
        // every state once any problem exists.
        plan.states.emplace_back(*r, std::move(state));
    }
    if (!plan.ok()) {
        plan.states.clear();
        return plan;
    }
    // The summary: every cell the import changes, in table order.
    std::sort(plan.states.begin(), plan.states.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Rows whose state equals their edited state are dropped here; for example "55.0" in a number
    // column whose value is 55 yields no change.
    std::vector<std::pair<std::size_t, RowState>> changed;
    for (auto& [r, state] : plan.states) {
        bool any = false;
        for (std::size_t c = 0; c < tableColumns().size(); ++c) {
            const Column& col = tableColumns()[c];
            if (col.kind == ColumnKind::Reference)
                continue;
            // The old value is the table's shown cell and the new one is read from the planned
            // state, while the test itself compares the edited and planned states.
            const std::string from = table.cell(r, static_cast<int>(c));
            const std::string to = table.cellOf(r, state, static_cast<int>(c));
            if (table.differs(r, table.row(r).edited(), state, static_cast<int>(c))) {
                plan.changes.push_back({table.row(r).fileName, std::string(col.key), from, to});
                any = true;
            }
        }
        // Only rows with at least one difference survive, so applying the plan touches no
        // unchanged row.
        if (any)
            changed.emplace_back(r, std::move(state));
    }
    plan.states = std::move(changed);
    return plan;
}

void applyImport(FolderTable& table, const ImportPlan& plan) {
    // The check repeats the plan's own problem test, so a plan with problems never reaches the
    // table.
    if (!plan.ok())
        throw Error("the import has problems; nothing was applied");
    // Each row's whole state is replaced at once, in table-row order.
    for (const auto& [r, state] : plan.states)
        table.setState(r, state);
}

} // namespace zantor
