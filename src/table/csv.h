// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/files.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

using CsvRecord = std::vector<std::string>;

// What a CSV may hold, far above an export of a whole folder of items (a few hundred
// rows of about two hundred cells): each record costs memory of its own, so a text of
// millions of tiny records or cells is refused rather than held.
inline constexpr SizeLimit kCsvFileLimit{std::uint64_t{16} << 20, "a CSV file"};
struct CsvLimits {
    std::size_t cellBytes = std::size_t{64} << 10;
    std::size_t cellsInRecord = 1024;
    std::size_t cells = std::size_t{1} << 22;
};

/// The bytes of a CSV file; one over kCsvFileLimit is refused (FileTooLarge) before it
/// is read. Throws Error as readFile.
Bytes readCsvFile(const FilePath& path);

/// The records of CSV text (RFC 4180): fields split at `delimiter`, quoted fields
/// may hold the delimiter, doubled quotes and line breaks; lines end in CR LF, LF or
/// CR; a UTF-8 byte-order mark at the start is passed over; blank lines are skipped.
/// Spaces around a field are part of it. Time and memory are linear in the text's
/// size. Throws Error naming the record (and the cell) when a quote is not closed or
/// stands inside an unquoted field, when the text is longer than kCsvFileLimit, a cell
/// longer than limits.cellBytes, a record holds more than limits.cellsInRecord cells
/// or the text more than limits.cells.
std::vector<CsvRecord> readCsv(std::string_view text, char delimiter = ',',
                               const CsvLimits& limits = {});

/// The delimiter a CSV text uses, told from its first line: the one of `,` `;` and tab
/// that stands most often outside quotes there; `,` when none does. Reads that line
/// only.
char sniffCsvDelimiter(std::string_view text);

/// One record as CSV: a field is quoted when it holds the delimiter, a quote, a line
/// break or space at either end, or is the only field and empty, with its quotes
/// doubled; `lineEnd` follows it.
std::string csvRecord(const CsvRecord& fields, char delimiter = ',',
                      std::string_view lineEnd = "\r\n");

} // namespace zantor
