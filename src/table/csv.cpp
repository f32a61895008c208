// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/csv.h"

#include "common/error.h"

#include <algorithm>
#include <cstddef>

namespace zantor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// record is 1-based: the number of records already ended, plus one.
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

// Scans the text once and keeps only offsets. cellEnds holds, for each cell, the offset just past
// it, where its delimiter or line break stands; recordEnds holds, for each record, how many cells
// had ended by its end. CsvRow later cuts its cells out of m_text using these two arrays.
CsvTable readCsv(std::string text, char delimiter, const CsvLimits& limits) {
    if (text.size() > kCsvFileLimit.bytes)
        throw Error("The CSV text has " + std::to_string(text.size()) + " bytes, too many for " +
                    std::string(kCsvFileLimit.kind) + " (at most " +
                    std::to_string(kCsvFileLimit.bytes) + ")");
    CsvTable table;
    table.m_text = std::move(text);
    const std::string_view t = table.m_text;
    std::vector<std::uint32_t>& cellEnds = table.m_cellEnds;
    std::vector<std::uint32_t>& recordEnds = table.m_recordEnds;
    // Reserved to what the text can hold at most, so that no growth doubles them.
    std::size_t breaks = 0;
    std::size_t delimiters = 0;
    // A break is a \n, or a \r not followed by \n, so \r\n counts once. For example, "a,b\r\nc"
    // has 1 break and 1 delimiter, which reserves room for 2 records and 3 cells.
    for (std::size_t k = 0; k < t.size(); ++k) {
        breaks += t[k] == '\n' || (t[k] == '\r' && (k + 1 == t.size() || t[k + 1] != '\n'));
        delimiters += t[k] == delimiter;
    }
    recordEnds.reserve(breaks + 1);
    cellEnds.reserve(std::min(breaks + delimiters + 1, limits.cells));

    const char specialChars[] = {delimiter, '"', '\r', '\n'};
    const std::string_view specials(specialChars, sizeof specialChars);
    // A leading UTF-8 byte order mark is skipped and never becomes part of the first cell.
    std::size_t i = t.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    bool inRecord = false; // a line with no characters at all is no record
    std::size_t cellStart = i;
    std::size_t cellBytes = 0; // unquoted
    std::size_t cellsInRecord = 0;
    // Ends the field, refusing it or its record beyond the limits.
    const auto endField = [&](std::size_t end) {
        const std::size_t record = recordEnds.size() + 1;
        if (cellBytes > limits.cellBytes)
            tooMany(record, "cell " + std::to_string(cellsInRecord + 1) + " holds more than " +
                                std::to_string(limits.cellBytes) + " bytes");
        if (cellsInRecord == limits.cellsInRecord)
            tooMany(record, "more than " + std::to_string(limits.cellsInRecord) + " cells");
        if (cellEnds.size() == limits.cells)
            tooMany(record, "the text holds more than " + std::to_string(limits.cells) + " cells");
        cellEnds.push_back(static_cast<std::uint32_t>(end));
        ++cellsInRecord;
        cellBytes = 0;
    };
    while (i < t.size()) {
        const char ch = t[i];
        // A break ends a record only if one has begun, so blank lines produce no record.
        if (ch == '\r' || ch == '\n') {
            if (inRecord) {
                endField(i);
                recordEnds.push_back(static_cast<std::uint32_t>(cellEnds.size()));
                cellsInRecord = 0;
                inRecord = false;
            }
            // \r\n is consumed as one break; a lone \r or \n is one break too.
            i += ch == '\r' && i + 1 < t.size() && t[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        if (!inRecord) {
            inRecord = true;
            cellStart = i;
        }
        // The next field starts after the delimiter, so "a," still ends with an empty last field
        // when the record closes.
        if (ch == delimiter) {
            endField(i);
            cellStart = ++i;
        } else if (ch == '"' && i == cellStart) {
            // A quoted field runs to the quote not doubled; it must end the field.
            for (++i;; ++i) {
                // Reaching the end of the text inside quotes throws.
                if (i == t.size())
                    badQuote(recordEnds.size() + 1);
                if (t[i] != '"') {
                    ++cellBytes;
                } else if (i + 1 < t.size() && t[i + 1] == '"') {
                    ++cellBytes;
                    ++i;
                } else {
                    break;
                }
            }
            // Steps past the closing quote, after which only a delimiter, a line break or the end
            // of the text may follow; "ab"c throws.
            ++i;
            if (i < t.size() && t[i] != delimiter && t[i] != '\r' && t[i] != '\n')
                badQuote(recordEnds.size() + 1);
        } else if (ch == '"') {
            // A quote after the field has begun, as in ab"c, throws.
            badQuote(recordEnds.size() + 1);
        } else {
            // An unquoted run jumps to the next special character in one search and adds its
            // length to cellBytes.
            const std::size_t end = t.find_first_of(specials, i);
            const std::size_t stop = end == std::string_view::npos ? t.size() : end;
            cellBytes += stop - i;
            i = stop;
        }
    }
    // A last record with no line break after it is ended here.
    if (inRecord) {
        endField(t.size());
        recordEnds.push_back(static_cast<std::uint32_t>(cellEnds.size()));
    }
    return table;
}

// m_first is the index of the record's first cell in cellEnds, and m_cells is its number of cells.
// For example, with recordEnds {2, 5}, record 1 covers cells 2 to 4, three cells in all.
CsvRow::CsvRow(const CsvTable& table, std::size_t record)
    : m_table(&table), m_first(record == 0 ? 0 : table.m_recordEnds[record - 1]),
      m_cells(table.m_recordEnds[record] - m_first) {
    // The record starts at its line's first character: blank lines and the line break
    // of the record before are passed over.
    const std::string_view t = table.m_text;
    std::size_t start = 0;
    // The end of the previous record's last cell is that record's line break, and the loop below
    // skips it along with any blank lines.
    if (m_first > 0)
        start = table.m_cellEnds[m_first - 1];
    else if (t.starts_with(kByteOrderMark))
        start = kByteOrderMark.size();
    while (start < t.size() && (t[start] == '\r' || t[start] == '\n'))
        ++start;
    m_start = start;
}

std::string CsvRow::operator[](std::size_t cell) const {
    const std::size_t at = m_first + cell;
    // Every cell after the first starts one past the end of the cell before it, skipping that
    // cell's delimiter.
    const std::size_t start = cell == 0 ? m_start : m_table->m_cellEnds[at - 1] + 1;
    const std::string_view raw =
        std::string_view(m_table->m_text).substr(start, m_table->m_cellEnds[at] - start);
    // An unquoted cell is returned exactly as it stands, spaces kept. A quoted cell loses its
    // outer quotes, and each doubled quote becomes one: "a""b" gives a"b. readCsv has already
    // checked that the quotes close.
    if (!raw.starts_with('"'))
        return std::string(raw);
    std::string field;
    field.reserve(raw.size() - 2);
    // The bound k + 1 < raw.size() stops before the closing quote.
    for (std::size_t k = 1; k + 1 < raw.size(); ++k) {
        field += raw[k];
        k += raw[k] == '"'; // a doubled quote stands for one
    }
    return field;
}

// A row is blank when every cell is empty or exactly ""; a quoted single space is three bytes and
// so is not blank.
bool CsvRow::blank() const {
    for (std::size_t c = 0; c < m_cells; ++c) {
        const std::size_t at = m_first + c;
        const std::size_t start = c == 0 ? m_start : m_table->m_cellEnds[at - 1] + 1;
        const std::size_t size = m_table->m_cellEnds[at] - start;
        if (size > 2 || (size > 0 && m_table->m_text[start] != '"'))
            return false;
    }
    return true;
}

CsvRecord CsvRow::strings() const {
    CsvRecord record;
    record.reserve(m_cells);
    for (std::size_t c = 0; c < m_cells; ++c)
        record.push_back((*this)[c]);
    return record;
}

std::vector<CsvRecord> CsvTable::strings() const {
    std::vector<CsvRecord> records;
    records.reserve(size());
    for (std::size_t r = 0; r < size(); ++r)
        records.push_back((*this)[r].strings());
    return records;
}

// Counts commas, semicolons and tabs outside quotes on the first line only. The highest count
// wins, and a tie goes to the earlier candidate, so a line with none of them gives a comma. For
// example, "a;b,c;d" has 1 comma and 2 semicolons, giving a semicolon.
char sniffCsvDelimiter(std::string_view text) {
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    constexpr char kCandidates[] = {',', ';', '\t'};
    std::size_t counts[3] = {};
    bool quoted = false;
    for (const char ch : text) {
        // A line break inside quotes does not end the first line.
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

// Quotes a field that holds the delimiter, a quote or a line break, or that begins or ends with a
// space, and doubles any quotes inside it. With ',' the fields a b, " x" and say "hi" give: a b,"
// x","say ""hi""" followed by lineEnd.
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
