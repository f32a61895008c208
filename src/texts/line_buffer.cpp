// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/line_buffer.h"

#include "common/error.h"
#include "common/files.h"
#include "common/system.h"
#include "texts/encoding.h"
#include "texts/message_cache.h"
#include "texts/message_snapshot.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace zantor {

namespace {

constexpr std::string_view kCrLf = "\r\n";

[[noreturn]] void throwCannotOpen(const std::string& path) {
    throw Error("Cannot open file " + path);
}

} // namespace

// Reads no bytes, only the size, so a missing or unreadable file fails here the way load would,
// and a file over kTextTableLimit is refused without being read.
void LineBuffer::checkLoadable(const std::string& path) {
    std::uintmax_t size = 0;
    try {
        readFileStart(path, 0, &size);
    } catch (const Error&) {
        throwCannotOpen(path);
    }
    checkFileSize(path, size, kTextTableLimit);
}

// The buffer's state is touched only by take, after both the snapshot and its bytes were had, so
// any throw here leaves the old content in place.
void LineBuffer::load(const std::string& path) {
    std::shared_ptr<const MessageSnapshot> snapshot;
    std::string_view bytes;
    try {
        snapshot = currentMessages(path);
        bytes = snapshot->fileBytes(); // the rest of a file read in parts so far
    } catch (const FileTooLarge&) {
        throw; // it names the file and says why
    } catch (const Error&) {
        throwCannotOpen(path);
    }
    take(std::move(snapshot), bytes);
}

// The bytes are copied into a shared string that then owns them, so the caller's buffer need not
// outlive this one.
void LineBuffer::assign(std::string_view fileBytes) {
    auto copy = std::make_shared<const std::string>(fileBytes);
    const std::string_view bytes = *copy;
    take(std::move(copy), bytes);
}

// The owner keeps the bytes alive for as long as m_source and every view handed out from it. A
// file whose last line has no break, such as "a\r\nb", gives m_endsWithBreak false, so save leaves
// "b" unterminated again.
void LineBuffer::take(std::shared_ptr<const void> owner, std::string_view bytes) {
    // The index is built into a local first so that a throw leaves every member as it was.
    LineIndex index(bytes); // may throw: nothing changed yet
    m_owner = std::move(owner);
    m_source = bytes;
    m_index = std::move(index);
    m_added.clear();
    m_size = sourceLines();
    m_pieces.clear();
    // An empty file gets no piece at all: every walk over m_pieces then yields nothing.
    if (m_size > 0)
        m_pieces.push_back({0, m_size, false});
    m_edited = false;
    m_endsWithBreak = m_size == 0 || !sourceBreak(m_size - 1).empty();
}

std::string_view LineBuffer::sourceBreak(std::size_t k) const {
    return m_index.lineBreak(k);
}

std::string_view LineBuffer::sourceLine(std::size_t k) const {
    return m_index.line(k);
}

std::string_view LineBuffer::pieceLine(const Piece& piece, std::size_t offset) const {
    return piece.added ? std::string_view(m_added[piece.first + offset])
                       : sourceLine(piece.first + offset);
}

// A linear walk over the pieces, which stay few. With pieces of 3 and 2 lines, index 4 gives piece
// 1, offset 1; index 5 throws.
std::pair<std::size_t, std::size_t> LineBuffer::locate(std::size_t index) const {
    for (std::size_t p = 0; p < m_pieces.size(); ++p) {
        if (index < m_pieces[p].count)
            return {p, index};
        index -= m_pieces[p].count;
    }
    throw std::out_of_range("line index " + std::to_string(index) + " out of range");
}

std::string_view LineBuffer::line(std::size_t index) const {
    const auto [p, offset] = locate(index);
    return pieceLine(m_pieces[p], offset);
}

int LineBuffer::find(std::string_view text, CodePage page) const {
    const TextCodePage& texts = TextCodePage::of(page);
    std::size_t index = 0;
    for (const Piece& piece : m_pieces) {
        for (std::size_t i = 0; i < piece.count; ++i, ++index) {
            // One byte is one character, so lines of another length never match.
            const std::string_view line = pieceLine(piece, i);
            // Comparing sizes first skips the case-folding compare for most lines.
            if (line.size() == text.size() && texts.equalIgnoringCase(line, text))
                return static_cast<int>(index);
        }
    }
    return -1;
}

void LineBuffer::insert(int index, std::string_view text) {
    // Unlike remove, an index past the end is an error here; m_size itself means after the last
    // line.
    if (index < 0 || static_cast<std::size_t>(index) > m_size)
        throw std::out_of_range("line index " + std::to_string(index) + " out of range");
    replace(static_cast<std::size_t>(index), 0, {std::string(text)});
}

void LineBuffer::append(std::string_view text) {
    replace(m_size, 0, {std::string(text)});
}

void LineBuffer::remove(int index) {
    // An index outside the lines is ignored, as the header promises, rather than thrown.
    if (index < 0 || static_cast<std::size_t>(index) >= m_size)
        return;
    replace(static_cast<std::size_t>(index), 1, {});
}

// The piece that was cut keeps its head and a new piece takes the tail. With a single piece {first
// 10, count 5} and index 2, it becomes {10, 2} and {12, 3}, and 1 is returned. An index at a
// piece's start splits nothing.
std::size_t LineBuffer::splitAt(std::size_t index) {
    std::size_t at = 0;
    for (std::size_t p = 0; p < m_pieces.size(); ++p) {
        if (index == at)
            return p;
        const Piece piece = m_pieces[p];
        if (index < at + piece.count) {
            const std::size_t head = index - at;
            m_pieces[p].count = head;
            m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(p) + 1,
                            Piece{piece.first + head, piece.count - head, piece.added});
            return p + 1;
        }
        at += piece.count;
    }
    return m_pieces.size();
}

void LineBuffer::replace(std::size_t first, std::size_t count,
                         const std::vector<std::string>& texts) {
    // Written as count > m_size - first so that first + count cannot overflow.
    if (first > m_size || count > m_size - first)
        throw std::out_of_range("line range out of range");
    const std::size_t from = splitAt(first);
    // The second split inserts only at or after `from`, so `from` still names the first piece of
    // the range; with count 0 both calls return the same place.
    const std::size_t to = splitAt(first + count);
    for (std::size_t p = from; p < to; ++p) {
        const Piece& piece = m_pieces[p];
        // Removing the piece that holds the loaded file's last line drops its own (possibly
        // missing) break, so the saved file ends with a break from then on.
        if (!piece.added && piece.first + piece.count == sourceLines())
            m_endsWithBreak = true; // the loaded file's last line goes
    }
    m_pieces.erase(m_pieces.begin() + static_cast<std::ptrdiff_t>(from),
                   m_pieces.begin() + static_cast<std::ptrdiff_t>(to));
    if (!texts.empty()) {
        m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(from),
                        Piece{m_added.size(), texts.size(), true});
        // m_added only grows: removed added lines stay in storage. Inserting at a deque's end
        // leaves the existing strings in place, so views of earlier lines stay valid.
        m_added.insert(m_added.end(), texts.begin(), texts.end());
    }
    m_size = m_size - count + texts.size();
    // Set even when nothing changed (count 0 and no texts), so loadedBytes gives none after any
    // call.
    m_edited = true;
}

template <class Sink>
void LineBuffer::pieceBytes(const Piece& piece, std::size_t at, std::size_t count,
                            Sink&& sink) const {
    if (count == 0)
        return;
    std::size_t i = 0;
    if (!piece.added) {
        // Loaded lines but the piece's last one keep their bytes as they were: one run.
        const std::size_t whole = std::min(count, piece.count - 1);
        const std::size_t from = m_index.start(piece.first);
        sink(m_source.substr(from, m_index.start(piece.first + whole) - from));
        i = whole;
    }
    for (; i < count; ++i) {
        sink(pieceLine(piece, i));
        // `at` is the piece's first line in the whole buffer, so this is true only for the
        // buffer's last line, the one line that may go out with no break.
        const bool last = at + i + 1 == m_size;
        if (!(last && !m_endsWithBreak)) {
            const std::string_view own =
                piece.added ? std::string_view() : sourceBreak(piece.first + i);
            // Added lines, and loaded lines that had no break but now have lines after them, are
            // given CR LF.
            sink(own.empty() ? kCrLf : own);
        }
    }
}

template <class Sink> void LineBuffer::forEachPart(Sink&& sink) const {
    std::size_t at = 0;
    for (const Piece& piece : m_pieces) {
        pieceBytes(piece, at, piece.count, sink);
        at += piece.count;
    }
}

void LineBuffer::bytesInto(std::string& out) const {
    out.clear();
    // Room for the loaded size plus 64 bytes, so edits that add little need no growth while
    // appending.
    platform::reserveInLargePages(out, m_source.size() + 64);
    forEachPart([&](std::string_view bytes) { out.append(bytes); });
}

std::vector<std::string_view> LineBuffer::parts() const {
    std::vector<std::string_view> out;
    forEachPart([&](std::string_view bytes) {
        // A line and its break, or runs of loaded lines, that follow each other in
        // the loaded bytes go out as one part.
        if (!out.empty() && out.back().data() + out.back().size() == bytes.data())
            out.back() = std::string_view(out.back().data(), out.back().size() + bytes.size());
        else if (!bytes.empty())
            out.push_back(bytes);
    });
    return out;
}

std::string LineBuffer::bytes() const {
    std::string out;
    bytesInto(out);
    return out;
}

std::optional<std::string_view> LineBuffer::loadedBytes() const {
    // Only the edited flag decides, so an edit that restored the same bytes still gives none.
    if (m_edited)
        return std::nullopt;
    return m_source;
}

std::optional<std::string_view> LineBuffer::loadedFrom(std::size_t index) const {
    if (index >= m_size)
        return std::nullopt;
    const auto [p, offset] = locate(index);
    const Piece& piece = m_pieces[p];
    // The loaded file's last line keeps its own break (or none) only when nothing
    // follows it; a run up to it is then the loaded bytes exactly.
    if (p + 1 != m_pieces.size() || piece.added || piece.first + piece.count != sourceLines())
        return std::nullopt;
    // From the line's start to the end of the loaded bytes, with the last line's own break or lack
    // of one.
    return m_source.substr(m_index.start(piece.first + offset));
}

std::size_t LineBuffer::unchangedStart() const {
    if (m_pieces.empty() || m_pieces.front().added || m_pieces.front().first != 0)
        return 0;
    // The piece's last line may be written with another break than its own.
    const std::size_t last = m_pieces.front().count - 1;
    return m_index.start(last) + sourceLine(last).size();
}

std::size_t LineBuffer::unchangedEnd() const {
    // As in loadedFrom: a run up to the loaded file's last line is written as loaded.
    if (m_pieces.empty() || m_pieces.back().added ||
        m_pieces.back().first + m_pieces.back().count != sourceLines())
        return 0;
    // Counts from the start of the last piece's first line to the end of the loaded bytes.
    return m_source.size() - m_index.start(m_pieces.back().first);
}

bool LineBuffer::holdsBefore(std::size_t index, char c) const {
    bool holds = false;
    std::size_t at = 0;
    for (const Piece& piece : m_pieces) {
        // Stops at the first piece after a hit; lines that follow the hit within the same piece
        // are still scanned. Breaks are searched too, so '\r' or '\n' is found in them.
        if (at >= index || holds)
            break;
        const std::size_t count = std::min(piece.count, index - at);
        pieceBytes(piece, at, count, [&](std::string_view bytes) {
            holds = holds || bytes.find(c) != std::string_view::npos;
        });
        at += piece.count;
    }
    return holds;
}

std::size_t LineBuffer::byteOffset(std::size_t index) const {
    std::size_t offset = 0;
    std::size_t at = 0;
    for (const Piece& piece : m_pieces) {
        if (at >= index)
            break;
        const std::size_t count = std::min(piece.count, index - at);
        pieceBytes(piece, at, count, [&](std::string_view bytes) { offset += bytes.size(); });
        at += piece.count;
    }
    return offset;
}

void LineBuffer::save(const std::string& path) const {
    FileWrite w;
    w.path = path;
    // The parts are views into this buffer, so it must stay unchanged until commitFiles returns.
    w.parts = parts();
    w.cannotCreate = "Cannot create file " + path;
    commitFiles({std::move(w)});
}

std::vector<std::string> LineBuffer::lines() const {
    std::vector<std::string> out;
    out.reserve(m_size);
    // Each line's text only, without its break.
    for (const Piece& piece : m_pieces)
        for (std::size_t i = 0; i < piece.count; ++i)
            out.emplace_back(pieceLine(piece, i));
    return out;
}

} // namespace zantor
