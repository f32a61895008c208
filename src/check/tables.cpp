// SPDX-License-Identifier: GPL-3.0-or-later
// The check of one message table: braces as the lookup reads them, ids as the table's
// writer meant them (one entry a line), and the lines Save rewrites in pro_item.msg.
#include "check/check.h"
#include "common/numbers.h"
#include "texts/encoding.h"
#include "texts/line_index.h"
#include "texts/line_split.h"
#include "texts/message_snapshot.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_set>

namespace zantor {

namespace {

constexpr char kEndOfFile = 0x1A; // the lookup reads no further
constexpr std::string_view kCrLf = "\r\n";

class TableCheck {
public:
    TableCheck(std::string_view name, std::string_view bytes, const TextCodePage& page,
               std::vector<Finding>& out)
        : m_name(name), m_page(page), m_bytes(bytes),
          m_text(bytes.substr(0, bytes.find(kEndOfFile))), m_out(out), m_lines(m_text) {}

    void run(std::span<const TextIdUse> itemTexts, const MessageSnapshot* table) {
        groups();
        closingBraces();
        duplicateIds();
        if (!itemTexts.empty()) {
            std::optional<MessageSnapshot> own;
            if (!table)
                table = &own.emplace(MessageSnapshot::fromBytes(m_bytes));
            writeBack(itemTexts, *table);
        }
        lineBreaks();
        // The findings left out of a rule's list, counted on one line after them.
        for (const auto& [rule, count] : m_perRule)
            if (count > kShownPerRule)
                m_out.push_back({std::string(m_name),
                                 {},
                                 &checkRule(rule),
                                 {},
                                 std::to_string(count - kShownPerRule) + " more like the above",
                                 false,
                                 m_lastShown[rule] + 1});
    }

private:
    // A hostile table could give a finding on each of millions of lines: each rule lists
    // its first hundred and a count of the rest.
    static constexpr std::size_t kShownPerRule = 100;

    void add(std::string_view rule, std::size_t lineIndex, const std::string& message) {
        if (++m_perRule[rule] > kShownPerRule)
            return;
        m_lastShown[rule] = lineIndex;
        m_out.push_back({std::string(m_name),
                         {},
                         &checkRule(rule),
                         {},
                         "line " + std::to_string(lineIndex + 1) + ": " + message,
                         false,
                         lineIndex + 1});
    }

    std::size_t lineAt(std::size_t pos) const { return m_lines.lineAt(pos); }

    // The id of an entry line: what stands between its first "{" and the next "}" (or
    // `end`), or nothing for a line that does not begin with "{".
    static std::optional<std::string_view> leadingId(std::string_view line,
                                                     std::size_t end = std::string_view::npos) {
        if (line.empty() || line[0] != '{')
            return std::nullopt;
        const std::size_t close = std::min(line.find('}'), end);
        return line.substr(1, close == std::string_view::npos ? close : close - 1);
    }

    // The ids a group hides: the first hundred named, the rest counted.
    struct Hidden {
        std::vector<std::string> ids;
        std::size_t more = 0;
        void add(std::string_view id) {
            if (ids.size() < kShownPerRule)
                ids.emplace_back(id);
            else
                ++more;
        }
        bool empty() const { return ids.empty(); }
    };

    std::string idList(const Hidden& hidden) const {
        const auto& ids = hidden.ids;
        if (ids.empty())
            return "no entry";
        std::string s = ids.size() == 1 ? "the entry " : "the entries ";
        for (std::size_t i = 0; i < ids.size(); ++i)
            s += (i ? ", " : "") + m_page.decode(ids[i]);
        if (hidden.more > 0)
            s += " and " + std::to_string(hidden.more) + " more";
        return s;
    }

    // True the first time a line gets a brace-in-text finding.
    bool firstBraceFinding(std::size_t line) {
        if (m_braceLines.empty())
            m_braceLines.resize(m_lines.size());
        if (m_braceLines[line])
            return false;
        m_braceLines[line] = true;
        return true;
    }

    std::string entryOf(std::size_t lineIndex) const {
        const auto id = leadingId(m_lines.line(lineIndex));
        return id ? " of entry " + m_page.decode(*id) : std::string();
    }

    // The brace groups in the order the lookup meets them: a group that swallows the
    // start of a later entry line, or is never closed, hides entries.
    void groups() {
        for (std::size_t pos = 0;;) {
            const std::size_t open = m_text.find('{', pos);
            if (open == std::string_view::npos)
                return;
            const std::size_t close = m_text.find('}', open + 1);
            const std::size_t end = close == std::string_view::npos ? m_text.size() : close;
            Hidden hidden;
            const std::size_t line = lineAt(open);
            std::size_t lastLine = line;
            for (std::size_t i = line + 1; i < m_lines.size() && m_lines.start(i) < end; ++i) {
                lastLine = i;
                const std::size_t rest = end - m_lines.start(i);
                if (const auto id = leadingId(m_lines.line(i), rest))
                    hidden.add(*id);
            }
            const std::string_view content = m_text.substr(open + 1, end - open - 1);
            if (close == std::string_view::npos) {
                add("unclosed-brace", line, "\"{\" is never closed: it hides " + idList(hidden));
                return;
            }
            if (!hidden.empty())
                add("unclosed-brace", line,
                    "\"{\" is not closed on its line: it runs on to line " +
                        std::to_string(lastLine + 1) + " and hides " + idList(hidden));
            else if (content.find('{') != std::string_view::npos && firstBraceFinding(line))
                add("brace-in-text", line, "\"{\" inside the text" + entryOf(line));
            pos = close + 1;
        }
    }

    // A "}" after an entry's third group on its line: the writer's text went on, the
    // lookup's text ended at the first "}".
    void closingBraces() {
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            const std::string_view line = m_lines.line(i);
            if (!leadingId(line))
                continue;
            std::size_t p = 0;
            int closed = 0;
            std::string_view text;
            for (; closed < 3; ++closed) {
                const std::size_t open = line.find('{', p);
                const std::size_t close =
                    open == std::string_view::npos ? open : line.find('}', open + 1);
                if (close == std::string_view::npos)
                    break;
                text = line.substr(open + 1, close - open - 1);
                p = close + 1;
            }
            if (closed == 3 && line.find('}', p) != std::string_view::npos && firstBraceFinding(i))
                add("brace-in-text", i,
                    "\"}\" inside the text" + entryOf(i) + " ends it early: it reads \"" +
                        m_page.decode(text) + "\"");
        }
    }

    // The id of the entry line `line` (one that begins with "{" and holds a "}").
    std::optional<std::string_view> entryId(std::size_t line) const {
        const std::string_view text = m_lines.line(line);
        if (text.find('}') == std::string_view::npos)
            return std::nullopt;
        return leadingId(text);
    }

    static std::uint32_t hashOf(std::string_view id) {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(id));
    }

    // The entry lines sorted by the hash of their id, then by line: the lines of one id
    // stand together, in file order. Eight bytes an entry line, where a map of ids would
    // cost several times the line itself.
    void duplicateIds() {
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            if (const auto id = entryId(i))
                m_entries.push_back({hashOf(*id), static_cast<std::uint32_t>(i)});
        std::sort(m_entries.begin(), m_entries.end());
        // Each later line with the line whose entry wins, reported in file order.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> later;
        for (std::size_t from = 0; from < m_entries.size();) {
            std::size_t to = from + 1;
            while (to < m_entries.size() && m_entries[to].hash == m_entries[from].hash)
                ++to;
            // Ids of one hash, usually one: each line goes with the first of its id.
            std::vector<std::pair<std::string_view, std::uint32_t>> firsts;
            for (std::size_t k = from; k < to; ++k) {
                const std::uint32_t line = m_entries[k].line;
                const std::string_view id = *entryId(line);
                const auto first = std::find_if(firsts.begin(), firsts.end(),
                                                [&](const auto& f) { return f.first == id; });
                if (first == firsts.end())
                    firsts.emplace_back(id, line);
                else
                    later.emplace_back(line, first->second);
            }
            from = to;
        }
        std::sort(later.begin(), later.end());
        for (const auto& [line, first] : later)
            add("duplicate-message-id", line,
                "id " + m_page.decode(*entryId(line)) + " appears again; the entry on line " +
                    std::to_string(first + 1) + " wins");
    }

    // The lines that begin with an entry of this id, in file order.
    std::vector<std::size_t> entryLines(std::string_view id) const {
        std::vector<std::size_t> lines;
        const std::uint32_t hash = hashOf(id);
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), Entry{hash, 0});
        for (; it != m_entries.end() && it->hash == hash; ++it)
            if (entryId(it->line) == id)
                lines.push_back(it->line);
        return lines;
    }

    // Save rewrites an item's name line, found ignoring letter case, and puts the
    // description entry right after it, every line ended by CR LF. Unchanged texts must
    // come back as they stand.
    void writeBack(std::span<const TextIdUse> uses, const MessageSnapshot& table) {
        std::unordered_set<std::string_view> done;
        for (const TextIdUse& use : uses) {
            if (!done.insert(use.textId).second)
                continue;
            const std::string name = table.lookup(use.textId);
            std::int32_t id = 0;
            try {
                id = toInt(use.textId);
            } catch (const std::exception&) {
                continue;
            }
            if (name.empty() || id == std::numeric_limits<std::int32_t>::max())
                continue;
            writeBackOf(use, name, std::to_string(id + 1), table);
        }
    }

    void writeBackOf(const TextIdUse& use, const std::string& name, const std::string& descId,
                     const MessageSnapshot& table) {
        const std::string nameLine = "{" + use.textId + "}{}{" + name + "}";
        const std::vector<std::size_t> candidates = entryLines(use.textId);
        const auto at = std::find_if(candidates.begin(), candidates.end(), [&](std::size_t i) {
            return m_lines.line(i) == nameLine ||
                   m_page.equalIgnoringCase(m_lines.line(i), nameLine);
        });
        const auto save = [&] { return "Save of " + use.file; };
        if (at == candidates.end()) {
            add("write-back-differs", candidates.empty() ? 0 : candidates.front(),
                "the name of text id " + use.textId + " is not the one line " +
                    m_page.decode(nameLine) + ": " + save() + " would add it again");
            return;
        }
        const std::size_t i = *at;
        if (m_lines.line(i) != nameLine || m_lines.lineBreak(i) != kCrLf)
            add("write-back-differs", i,
                save() + " would write this name line as " + m_page.decode(nameLine) +
                    " ended by CR LF");
        const std::string description = table.lookup(descId);
        std::vector<std::string_view> expected;
        const std::string entry = "{" + descId + "}{}{" + description + "}";
        forEachLine(entry, [&](std::string_view l, std::string_view) { expected.push_back(l); });
        const bool follows =
            i + 1 < m_lines.size() && m_lines.line(i + 1).starts_with("{" + descId + "}");
        if (!follows) {
            if (!description.empty())
                add("write-back-differs", i,
                    "the description entry " + descId + " does not follow this name line: " +
                        save() + " would add another after it");
            return;
        }
        bool same = i + expected.size() < m_lines.size();
        for (std::size_t k = 0; same && k < expected.size(); ++k)
            same = m_lines.line(i + 1 + k) == expected[k] && m_lines.lineBreak(i + 1 + k) == kCrLf;
        if (!same)
            add("write-back-differs", i + 1,
                save() + " would write the description entry " + descId + " over these lines as " +
                    std::to_string(expected.size()) + " line(s) ended by CR LF");
    }

    // Over the whole file, Ctrl-Z or not: the write-back keeps every line.
    void lineBreaks() {
        std::size_t count = 0;
        std::size_t firstLine = 0;
        std::size_t i = 0;
        forEachLine(m_bytes, [&](std::string_view, std::string_view lineBreak) {
            if (lineBreak != kCrLf && count++ == 0)
                firstLine = i;
            ++i;
        });
        if (count == 1)
            add("not-crlf", firstLine, "not ended by CR LF");
        else if (count > 1)
            add("not-crlf", firstLine,
                "not ended by CR LF, nor are " + std::to_string(count - 1) + " more lines");
    }

    std::string_view m_name;
    const TextCodePage& m_page;
    std::string_view m_bytes;
    std::string_view m_text; // as far as the lookup reads
    std::vector<Finding>& m_out;
    LineIndex m_lines;                                   // of m_text
    std::map<std::string_view, std::size_t> m_perRule;   // findings of each rule
    std::map<std::string_view, std::size_t> m_lastShown; // the line of its last one listed
    std::vector<bool> m_braceLines; // lines that already have a brace-in-text finding
    // Every entry line by the hash of its id (see duplicateIds).
    struct Entry {
        std::uint32_t hash;
        std::uint32_t line;
        auto operator<=>(const Entry&) const = default;
    };
    std::vector<Entry> m_entries;
};

} // namespace

std::vector<Finding> checkMessageTable(std::string_view name, std::string_view bytes,
                                       std::span<const TextIdUse> itemTexts,
                                       const MessageSnapshot* table, CodePage page) {
    std::vector<Finding> out;
    TableCheck(name, bytes, TextCodePage::of(page), out).run(itemTexts, table);
    std::stable_sort(out.begin(), out.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return out;
}

} // namespace zantor
