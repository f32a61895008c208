// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/message_lookup.h"

#include "texts/message_bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZANTOR_LOOKUP_SSE2 1
#endif

namespace zantor {

namespace {

// Position of the first occurrence of `pattern` (at least two bytes) at or after
// `from`, or npos. Whole 16-byte blocks are filtered on three of the pattern's bytes
// at once; that keeps a search for a missing id close to the speed of one memchr.
std::size_t findPattern(std::string_view hay, std::string_view pattern, std::size_t from) {
    const std::size_t m = pattern.size();
#ifdef ZANTOR_LOOKUP_SSE2
    const char* s = hay.data();
    const std::size_t n = hay.size();
    const std::size_t mid = m - 2; // the id's last byte
    const __m128i first = _mm_set1_epi8(pattern[0]);
    const __m128i last = _mm_set1_epi8(pattern[m - 1]);
    const __m128i middle = _mm_set1_epi8(pattern[mid]);
    for (; n >= m + 15 && from <= n - m - 15; from += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + from + m - 1));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + from + mid));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last)),
                          _mm_cmpeq_epi8(c, middle))));
        while (mask != 0) {
            const std::size_t at = from + static_cast<std::size_t>(std::countr_zero(mask));
            if (std::memcmp(s + at, pattern.data(), m) == 0)
                return at;
            mask &= mask - 1;
        }
    }
#endif
    return hay.find(pattern, from);
}

} // namespace

namespace message_bytes {

std::string_view untilEndOfFile(std::string_view bytes) {
    if (bytes.empty())
        return bytes; // memchr may not be given the null pointer of empty storage
    const void* end = std::memchr(bytes.data(), kEndOfFile, bytes.size());
    return end ? bytes.substr(
                     0, static_cast<std::size_t>(static_cast<const char*>(end) - bytes.data()))
               : bytes;
}

// True when the "{" at `at` opens a brace group. A "}" always closes the group the
// scan is in (or is passed over outside one), and a "{" always leaves it inside a
// group, so the scan is outside at `at` exactly when the last brace before it is a
// "}" or there is none.
bool opensGroup(std::string_view bytes, std::size_t at) {
    for (std::size_t i = at; i-- > 0;) {
        if (bytes[i] == '}')
            return true;
        if (bytes[i] == '{')
            return false;
    }
    return true;
}

// Where the text group after a matching id group ending just before `pos` opens
// (two characters are passed over first), or npos.
std::size_t textOpen(std::string_view bytes, std::size_t pos) {
    pos = std::min(pos + 2, bytes.size());
    return bytes.find('{', pos);
}

// The text that follows a matching id group ending just before `pos`: two
// characters passed over, then the content of the next brace group, as far as it goes.
std::string textAfter(std::string_view bytes, std::size_t pos) {
    const std::size_t open = textOpen(bytes, pos);
    if (open == std::string_view::npos)
        return {};
    const std::size_t close = bytes.find('}', open + 1);
    return std::string(bytes.substr(
        open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

// What a group that the lookup matches to `id` reads: "{" + id + "}". None for an id
// holding "}": a group's content never holds one, and a match on a group left open at
// the end yields the empty text, so only closed groups can give a text.
std::optional<std::string> groupPattern(std::string_view id) {
    if (id.find('}') != std::string_view::npos)
        return std::nullopt;
    std::string pattern;
    pattern.reserve(id.size() + 2);
    pattern.append("{").append(id).append("}");
    return pattern;
}

// The first brace group that reads `pattern` (see groupPattern) and starts in
// [from, to), or npos.
std::size_t firstGroupBetween(std::string_view bytes, std::string_view pattern, std::size_t from,
                              std::size_t to) {
    const std::string_view hay = bytes.substr(0, std::min(bytes.size(), to + pattern.size() - 1));
    for (std::size_t at = from;; ++at) {
        at = findPattern(hay, pattern, at);
        if (at == std::string_view::npos || at >= to)
            return std::string_view::npos;
        if (opensGroup(bytes, at))
            return at;
    }
}

std::size_t findGroupIn(std::string_view bytes, std::string_view id) {
    const auto pattern = groupPattern(id);
    return pattern ? firstGroupBetween(bytes, *pattern, 0, bytes.size()) : std::string_view::npos;
}

std::string lookupIn(std::string_view bytes, std::string_view id) {
    const std::size_t at = findGroupIn(bytes, id);
    if (at == std::string_view::npos)
        return {};
    return textAfter(bytes, at + id.size() + 2);
}

std::size_t textStartIn(std::string_view bytes, std::size_t at) {
    const std::size_t idClose = bytes.find('}', at + 1);
    return idClose == std::string_view::npos ? idClose : textOpen(bytes, idClose + 1);
}

std::size_t entryEndIn(std::string_view bytes, std::size_t at) {
    const std::size_t open = textStartIn(bytes, at);
    if (open == std::string_view::npos)
        return std::string_view::npos;
    const std::size_t close = bytes.find('}', open + 1);
    return close == std::string_view::npos ? close : close + 1;
}

} // namespace message_bytes

using namespace message_bytes;

namespace detail {

// firstGroupBetween for several patterns in one pass over the bytes: `at[i]` becomes
// the first group that reads patterns[i] and starts in [from, to), for each i where it
// is npos. The files compared after an edit share most of their bytes, in which the
// ids of the changed lines are searched for.
void firstGroupsBetween(std::string_view bytes, const std::vector<std::string>& patterns,
                        std::size_t from, std::size_t to, std::vector<std::size_t>& at) {
    constexpr auto npos = std::string_view::npos;
    std::size_t left = static_cast<std::size_t>(std::count(at.begin(), at.end(), npos));
    std::size_t pos = from;
#ifdef ZANTOR_LOOKUP_SSE2
    std::size_t longest = 0;
    for (const std::string& p : patterns)
        longest = std::max(longest, p.size());
    const char* s = bytes.data();
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    for (; left > 0 && pos < to && pos + longest + 15 <= bytes.size(); pos += 16) {
        const auto opens = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + pos)), open)));
        if (opens == 0)
            continue;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            if (at[i] != npos)
                continue;
            const std::string& p = patterns[i];
            const std::size_t m = p.size();
            const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + pos + m - 1));
            const __m128i lasts =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + pos + m - 2));
            auto mask = opens & static_cast<unsigned>(_mm_movemask_epi8(
                                    _mm_and_si128(_mm_cmpeq_epi8(ends, close),
                                                  _mm_cmpeq_epi8(lasts, _mm_set1_epi8(p[m - 2])))));
            for (; mask != 0; mask &= mask - 1) {
                const std::size_t match = pos + static_cast<std::size_t>(std::countr_zero(mask));
                if (match >= to)
                    break;
                if (std::memcmp(s + match, p.data(), m) == 0 && opensGroup(bytes, match)) {
                    at[i] = match;
                    --left;
                    break;
                }
            }
        }
    }
#endif
    for (std::size_t i = 0; i < patterns.size() && left > 0; ++i)
        if (at[i] == npos && pos < to)
            at[i] = firstGroupBetween(bytes, patterns[i], pos, to);
}

} // namespace detail

MessageText::MessageText(std::string_view fileBytes)
    : m_bytes(untilEndOfFile(fileBytes)), m_fileSize(fileBytes.size()) {}

MessageText::MessageText(std::string_view fileBytes, const MessageText& old, SharedEnds shared)
    : MessageText(fileBytes, fileBytes.size()) {
    const std::string_view oldFile = old.fileBytes();
    const std::size_t start = std::min({shared.start, oldFile.size(), fileBytes.size()});
    const std::size_t end =
        std::min(shared.end, std::min(oldFile.size(), fileBytes.size()) - start);
    const std::size_t oldMark = old.m_bytes.size(); // the old file's size when it has none
    if (oldMark < start) {
        m_bytes = fileBytes.substr(0, oldMark);
        return;
    }
    const std::size_t changed = fileBytes.size() - end;
    const std::size_t inChange = untilEndOfFile(fileBytes.substr(start, changed - start)).size();
    if (start + inChange < changed) {
        m_bytes = fileBytes.substr(0, start + inChange);
        return;
    }
    // Past the change the two files hold the same bytes.
    const std::size_t oldEnd = oldFile.size() - end;
    const std::size_t inEnd =
        oldMark >= oldEnd ? oldMark - oldEnd : untilEndOfFile(oldFile.substr(oldEnd)).size();
    m_bytes = fileBytes.substr(0, changed + inEnd);
}

MessageText MessageText::tail(std::size_t offset) const {
    const std::string_view file = fileBytes().substr(offset);
    return offset <= m_bytes.size() ? MessageText(file, m_bytes.size() - offset)
                                    : MessageText(file);
}

std::size_t findMessageGroup(const MessageText& text, std::string_view id) {
    return findGroupIn(text.bytes(), id);
}

std::size_t messageTextStart(const MessageText& text, std::size_t at) {
    return textStartIn(text.bytes(), at);
}

std::size_t messageEntryEnd(const MessageText& text, std::size_t at) {
    return entryEndIn(text.bytes(), at);
}

std::string lookupMessageIn(const MessageText& text, std::string_view id) {
    return lookupIn(text.bytes(), id);
}
} // namespace zantor
