// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/line_index.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZANTOR_LINES_SSE2 1
#endif

namespace zantor {

LineIndex::LineIndex(std::string_view text) : m_text(text) {
    const std::size_t n = text.size();
    const auto lineStartsAt = [&](std::size_t p) {
        if (m_lines % kStride == 0)
            m_every.push_back(p);
        ++m_lines;
    };
    if (n > 0)
        lineStartsAt(0);
    // A break begins a line after it, unless it is the CR of a CR LF (whose LF does) or
    // ends the text.
    const auto breakAt = [&](std::size_t p) {
        if (p + 1 >= n || (text[p] == '\r' && text[p + 1] == '\n'))
            return;
        lineStartsAt(p + 1);
    };
    std::size_t i = 0;
#ifdef ZANTOR_LINES_SSE2
    // Whole 16-byte blocks are looked over for CR and LF at once: a large file holds a
    // line every few dozen bytes.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
        for (; mask != 0; mask &= mask - 1)
            breakAt(i + static_cast<std::size_t>(std::countr_zero(mask)));
    }
#endif
    for (; i < n; ++i)
        if (text[i] == '\r' || text[i] == '\n')
            breakAt(i);
    m_every.shrink_to_fit();
}

std::size_t LineIndex::nextStart(std::size_t pos) const {
    const std::size_t n = m_text.size();
    // A plain loop: find_first_of looks each byte up in the set with a call of its own.
    while (pos < n && m_text[pos] != '\r' && m_text[pos] != '\n')
        ++pos;
    if (pos == n)
        return n;
    return m_text[pos] == '\r' && pos + 1 < n && m_text[pos + 1] == '\n' ? pos + 2 : pos + 1;
}

std::size_t LineIndex::start(std::size_t k) const {
    if (k >= m_lines)
        return m_text.size();
    const std::size_t checkpoint = k / kStride * kStride;
    if (m_cursorLine > k || m_cursorLine < checkpoint) {
        m_cursorLine = checkpoint;
        m_cursorStart = m_every[k / kStride];
    }
    for (; m_cursorLine < k; ++m_cursorLine)
        m_cursorStart = nextStart(m_cursorStart);
    return m_cursorStart;
}

std::pair<std::size_t, std::size_t> LineIndex::bounds(std::size_t k) const {
    const std::size_t from = start(k);
    return {from, k + 1 >= m_lines ? m_text.size() : nextStart(from)};
}

std::string_view LineIndex::lineBreak(std::size_t k) const {
    const auto [from, next] = bounds(k);
    if (next == from)
        return {};
    const char last = m_text[next - 1];
    if (last == '\n') {
        const std::size_t size = next - from >= 2 && m_text[next - 2] == '\r' ? 2 : 1;
        return m_text.substr(next - size, size);
    }
    return last == '\r' ? m_text.substr(next - 1, 1) : std::string_view();
}

std::string_view LineIndex::line(std::size_t k) const {
    const auto [from, next] = bounds(k);
    return m_text.substr(from, next - from - lineBreak(k).size());
}

std::size_t LineIndex::lineAt(std::size_t pos) const {
    if (m_lines == 0)
        return 0;
    const auto after = std::upper_bound(m_every.begin(), m_every.end(), pos);
    std::size_t k = static_cast<std::size_t>(after - m_every.begin() - 1) * kStride;
    // Positions asked in order step on from the line asked last.
    std::size_t at = 0;
    if (m_cursorLine >= k && m_cursorStart <= pos) {
        k = m_cursorLine;
        at = m_cursorStart;
    } else {
        at = start(k);
    }
    for (; k + 1 < m_lines; ++k) {
        const std::size_t next = nextStart(at);
        if (next > pos)
            break;
        at = next;
    }
    m_cursorLine = k;
    m_cursorStart = at;
    return k;
}

} // namespace zantor
