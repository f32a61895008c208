// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/csv.h"

#include "common/error.h"

#include <cstddef>

namespace zantor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void badQuote(std::size_t record) {
    throw Error("CSV record " + std::to_string(record) +
                ": a quote is not closed, or stands inside a field that is not quoted");
}

[[noreturn]] void tooMany(std::size_t record, const std::string& what) {
    throw Error("CSV record " + std::to_string(record) + ": " + what);
}

} // namespace

// Read by hand rather than through a CSV library: Debian builds none for the Windows
// target, and one reader must serve every platform.
Bytes readCsvFile(const FilePath& path) {
    return readFileWithin(path, kCsvFileLimit);
}

std::vector<CsvRecord> readCsv(std::string_view text, char delimiter, const CsvLimits& limits) {
    if (text.size() > kCsvFileLimit.bytes)
        throw Error("The CSV text has " + std::to_string(text.size()) + " bytes, too many for " +
                    std::string(kCsvFileLimit.kind) + " (at most " +
                    std::to_string(kCsvFileLimit.bytes) + ")");
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    std::vector<CsvRecord> records;
    CsvRecord current;
    std::string field;
    bool inRecord = false; // a line with no characters at all is no record
    const char specialChars[] = {delimiter, '"', '\r', '\n'};
    const std::string_view specials(specialChars, sizeof specialChars);
    std::size_t i = 0;
    std::size_t cells = 0;
    // Ends the field, refusing it or its record beyond the limits.
    const auto endField = [&] {
        const std::size_t record = records.size() + 1;
        if (field.size() > limits.cellBytes)
            tooMany(record, "cell " + std::to_string(current.size() + 1) + " holds more than " +
                                std::to_string(limits.cellBytes) + " bytes");
        if (current.size() == limits.cellsInRecord)
            tooMany(record, "more than " + std::to_string(limits.cellsInRecord) + " cells");
        if (++cells > limits.cells)
            tooMany(record, "the text holds more than " + std::to_string(limits.cells) + " cells");
        current.push_back(std::move(field));
        field.clear();
    };
    const auto endRecord = [&] {
        endField();
        records.push_back(std::move(current));
        current.clear();
        inRecord = false;
    };
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            i += ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            if (inRecord)
                endRecord();
            continue;
        }
        inRecord = true;
        if (ch == delimiter) {
            endField();
            ++i;
        } else if (ch == '"' && field.empty()) {
            // A quoted field runs to the quote not doubled; it must end the field.
            for (++i;; ++i) {
                if (i == text.size())
                    badQuote(records.size() + 1);
                if (text[i] != '"') {
                    field += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    break;
                }
            }
            ++i;
            if (i < text.size() && text[i] != delimiter && text[i] != '\r' && text[i] != '\n')
                badQuote(records.size() + 1);
        } else if (ch == '"') {
            badQuote(records.size() + 1);
        } else {
            const std::size_t end = text.find_first_of(specials, i);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end;
            field.append(text.substr(i, stop - i));
            i = stop;
        }
    }
    if (inRecord)
        endRecord();
    return records;
}

char sniffCsvDelimiter(std::string_view text) {
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    constexpr char kCandidates[] = {',', ';', '\t'};
    std::size_t counts[3] = {};
    bool quoted = false;
    for (const char ch : text) {
        if (ch == '"')
            quoted = !quoted; // a doubled quote toggles twice
        else if (!quoted && (ch == '\r' || ch == '\n'))
            break;
        else if (!quoted)
            for (std::size_t k = 0; k < 3; ++k)
                counts[k] += ch == kCandidates[k];
    }
    std::size_t best = 0;
    for (std::size_t k = 1; k < 3; ++k)
        if (counts[k] > counts[best])
            best = k;
    return kCandidates[best];
}

std::string csvRecord(const CsvRecord& fields, char delimiter, std::string_view lineEnd) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& f = fields[i];
        if (i > 0)
            out += delimiter;
        const bool quote =
            f.find_first_of(std::string{delimiter, '"', '\r', '\n'}) != std::string::npos ||
            (!f.empty() && (f.front() == ' ' || f.back() == ' ')) ||
            // A lone empty field written bare would be a blank line, which reads as none.
            (fields.size() == 1 && f.empty());
        if (!quote) {
            out += f;
            continue;
        }
        out += '"';
        for (const char ch : f) {
            if (ch == '"')
                out += '"';
            out += ch;
        }
        out += '"';
    }
    out += lineEnd;
    return out;
}

} // namespace zantor
