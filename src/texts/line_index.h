// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace zantor {

// Where the lines of a text begin, with the line splitting of forEachLine: a line ends
// at CR LF, a lone CR or a lone LF, and a break at the very end starts no further line.
// Only every 32nd line's start is kept and the others are found from there, so a text
// of millions of empty lines costs a small part of its own size (a start for each would
// cost eight bytes a line: four times a file of empty CR LF lines). Reading lines in
// order finds each start once. The text must outlive the index. Not for use by two
// threads at once.
class LineIndex {
public:
    LineIndex() = default;
    explicit LineIndex(std::string_view text);

    /// The number of lines.
    std::size_t size() const { return m_lines; }
    /// Where line `k` begins; the text's size for k == size().
    std::size_t start(std::size_t k) const;
    /// Where line `k` begins and where the next one does (its break included).
    std::pair<std::size_t, std::size_t> bounds(std::size_t k) const;
    /// Line `k` without its break, and its break (empty for a last line without one).
    std::string_view line(std::size_t k) const;
    std::string_view lineBreak(std::size_t k) const;
    /// The line that holds byte `pos`; the last line for a position past the end, 0
    /// when there are no lines.
    std::size_t lineAt(std::size_t pos) const;

private:
    static constexpr std::size_t kStride = 32;
    // Where the line after the one that begins at `pos` begins.
    std::size_t nextStart(std::size_t pos) const;

    std::string_view m_text;
    std::vector<std::size_t> m_every; // the start of lines 0, kStride, 2 * kStride, ...
    std::size_t m_lines = 0;
    // The line last asked for and its start: the next one is a step away.
    mutable std::size_t m_cursorLine = 0;
    mutable std::size_t m_cursorStart = 0;
};

} // namespace zantor
