// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/error_of.h"
#include "table/csv.h"

#include <gtest/gtest.h>

using namespace zantor;
using Records = std::vector<CsvRecord>;

// The cases cover CRLF, LF and lone CR line ends, a leading UTF-8 BOM that is dropped, doubled
// quotes inside quoted cells, a line break kept inside quotes, empty lines skipped, spaces and
// UTF-8 bytes kept as they are. In the last case, the empty lines vanish but a line holding only
// "" forms a record of one empty cell.
TEST(Csv, readsWhatSpreadsheetsWrite) {
    const struct {
        const char* text;
        Records records;
    } cases[] = {
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
        {"\xEF\xBB\xBF"
         "file,x\r\n",
         {{"file", "x"}}},
        {"\"1,5\",\"say \"\"hi\"\"\"\r\n", {{"1,5", "say \"hi\""}}},
        {"\"two\r\nlines\",x\n", {{"two\r\nlines", "x"}}},
        {"a,,\r\n\r\nb,c,d\r\n", {{"a", "", ""}, {"b", "c", "d"}}},
        {" a , b \n", {{" a ", " b "}}},
        {"Cr\xC3\xA8me,\xE2\x82\xAC\n", {{"Cr\xC3\xA8me", "\xE2\x82\xAC"}}},
        {"\xEF\xBB\xBF\r\n\n\"a\"\"b\",\"\"\r\n\r\r\n\"\"\r", {{"a\"b", ""}, {""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readCsv(c.text).strings(), c.records) << c.text;
}

// A line with a delimiter or quoted cells still forms a record, even when blank() is true. A
// space, or an escaped quote, makes a cell non-empty.
TEST(Csv, aRecordIsBlankWhenEveryCellIsEmptyQuotedOrNot) {
    const CsvTable t = readCsv(",\"\"\n\" \",\n\"\"\"\",\nx\n");
    ASSERT_EQ(t.size(), 4u);
    EXPECT_TRUE(t[0].blank());
    EXPECT_FALSE(t[1].blank());
    EXPECT_FALSE(t[2].blank());
    EXPECT_FALSE(t[3].blank());
}

TEST(Csv, unclosedOrStrayQuoteIsAnError) {
    for (const char* text :
         {"a,b\n\"open,c\n", "a,b\nc,d\"e\"\n", "a,b\n\"c\"d,e\n", "a\n\n\"c\" ,d\n"})
        EXPECT_NE(test::errorOf([&] { readCsv(text); }).find("CSV record 2"), std::string::npos)
            << text;
}

// csvRecord quotes only the cells that need it and ends with CRLF unless told otherwise. A record
// of one empty cell must read back as {""} and not as a skipped empty line.
TEST(Csv, writtenRecordsReadBack) {
    const CsvRecord fields{"plain", "1,5", "say \"hi\"", "two\r\nlines", " pad ", "", "\t"};
    EXPECT_EQ(csvRecord({"a", "b,c"}), "a,\"b,c\"\r\n");
    EXPECT_EQ(readCsv(csvRecord(fields) + csvRecord(fields)).strings(), (Records{fields, fields}));
    EXPECT_EQ(readCsv(csvRecord(fields, '\t', "\n"), '\t').strings(), Records{fields});
    EXPECT_EQ(readCsv(csvRecord({""}) + csvRecord({"x"})).strings(), (Records{{""}, {"x"}}));
}

// Hostile texts are refused by the limits, naming the record (and the cell), before
// they cost memory of their own for every tiny record or cell.
TEST(Csv, textsBeyondTheLimitsAreRefusedNamingTheRecord) {
    // The default limits, going by the messages, are 65536 bytes per cell and 1024 cells per
    // record.
    const CsvLimits limits;
    const std::string bigCell(limits.cellBytes + 1, 'x');
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"file,name\r\nA.pro," + bigCell + "\r\n",
         "CSV record 2: cell 2 holds more than 65536 bytes"},
        {"\"" + bigCell + "\"\r\n", "CSV record 1: cell 1 holds more than 65536 bytes"},
        {std::string(limits.cellsInRecord, ',') + "\r\n", "CSV record 1: more than 1024 cells"},
        {std::string(kCsvFileLimit.bytes + 1, '\n'),
         "The CSV text has 16777217 bytes, too many for a CSV file (at most 16777216)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::errorOf([&] { readCsv(c.text); }), c.error) << c.error;
    // At the limits, nothing is refused.
    EXPECT_EQ(readCsv("a," + std::string(limits.cellBytes, 'y')).front().back().size(),
              limits.cellBytes);
    EXPECT_EQ(readCsv(std::string(limits.cellsInRecord - 1, ',')).front().size(),
              limits.cellsInRecord);
    // The cells of the whole text are counted across records (a smaller limit here: the
    // real one takes millions of cells to reach).
    const CsvLimits few{limits.cellBytes, limits.cellsInRecord, 10};
    // With a total of 10 cells: 3 + 3 + 3 + 1 is exactly 10, and the empty line adds none, giving
    // 4 records. Adding k makes 11, refused at record 4, because the empty line is not counted as
    // a record.
    EXPECT_EQ(readCsv("a,b,c\nd,e,f\n\ng,h,i\nj\n", ',', few).size(), 4u);
    EXPECT_EQ(test::errorOf([&] { readCsv("a,b,c\nd,e,f\n\ng,h,i\nj,k\n", ',', few); }),
              "CSV record 4: the text holds more than 10 cells");
}

// Only the header line decides the delimiter; a leading BOM and anything inside quotes are
// skipped, even when the quotes span lines. In "a;b";"c,d",e,f the header holds one unquoted ';'
// and two ',', and comma is chosen. An empty text, or a header with no delimiter, gives comma.
TEST(Csv, theDelimiterIsToldFromTheHeaderLine) {
    const struct {
        const char* text;
        char delimiter;
    } cases[] = {
        {"file,priceField\r\nweapon.pro;1\r\n", ','},
        {"\xEF\xBB\xBF"
         "file;priceField;nameField\r\nweapon.pro,1;1;x\r\n",
         ';'},
        {"file\tpriceField\nweapon.pro\t1,5\n", '\t'},
        {"\"a;b\";\"c,d\",e,f\n", ','}, // quoted delimiters do not count
        {"\"two\nlines;;\";x\n", ';'},
        {"file\r\nw;x,y\r\n", ','}, // none on the header line: comma
        {"", ','},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sniffCsvDelimiter(c.text), c.delimiter) << c.text;
}
