// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lookup's rules on the bytes of a message file: which text an id gives, and where
// its entry lies. Reading files for lookups is the snapshot's and the cache's (see
// message_snapshot.h and message_cache.h); comparing two versions, the entry diff's.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

/// How many bytes two versions of a file are known to share at their start and at
/// their end, as an edit that replaced some lines knows without comparing them.
struct SharedEnds {
    std::size_t start = 0;
    std::size_t end = 0;
};

/// What the lookup reads of the bytes of a message file: all of them up to the first
/// Ctrl-Z. The functions below take one where they would otherwise look for the
/// Ctrl-Z themselves, a pass over the whole file, at every call.
class MessageText {
public:
    explicit MessageText(std::string_view fileBytes);
    /// The text of `fileBytes`, the bytes of `old`'s file with only what lies between
    /// their shared ends changed: only the changed bytes are looked over.
    MessageText(std::string_view fileBytes, const MessageText& old, SharedEnds shared);
    /// The text of the file's bytes from `offset` on.
    MessageText tail(std::size_t offset) const;
    std::string_view bytes() const { return m_bytes; }
    /// Every byte of the file, past a Ctrl-Z too.
    std::string_view fileBytes() const { return {m_bytes.data(), m_fileSize}; }

private:
    MessageText(std::string_view fileBytes, std::size_t textSize)
        : m_bytes(fileBytes.substr(0, textSize)), m_fileSize(fileBytes.size()) {}

    std::string_view m_bytes;
    std::size_t m_fileSize;
};

namespace detail {
/// For each i where at[i] is npos: the first brace group that reads patterns[i] ("{"
/// id "}") and starts in [from, to), or npos; in one pass for all of them. Exposed for
/// its tests.
void firstGroupsBetween(std::string_view bytes, const std::vector<std::string>& patterns,
                        std::size_t from, std::size_t to, std::vector<std::size_t>& at);
} // namespace detail

/// The text of the first entry of a message file whose id is `id`, or "" when there
/// is none. Every brace group of the file is a candidate for the id, compared byte
/// for byte; after the matching group two characters are passed over, whatever they
/// are, and the text is the content of the next brace group (as far as it goes when
/// the file ends inside it). A Ctrl-Z character ends the file. Never throws.
std::string lookupMessageIn(const MessageText& text, std::string_view id);
inline std::string lookupMessageIn(std::string_view fileBytes, std::string_view id) {
    return lookupMessageIn(MessageText(fileBytes), id);
}

/// Where lookupMessageIn finds `id`: the offset of the "{" of the brace group that
/// matches, or npos when none does (before the first Ctrl-Z). Never throws.
std::size_t findMessageGroup(const MessageText& text, std::string_view id);
inline std::size_t findMessageGroup(std::string_view fileBytes, std::string_view id) {
    return findMessageGroup(MessageText(fileBytes), id);
}

/// Where the text group of the entry whose id group opens at `at` opens by the
/// lookup's rules (two characters after the id group passed over, then the next
/// "{"), or npos when there is none before the end of the file or its Ctrl-Z.
/// Never throws.
std::size_t messageTextStart(const MessageText& text, std::size_t at);
inline std::size_t messageTextStart(std::string_view fileBytes, std::size_t at) {
    return messageTextStart(MessageText(fileBytes), at);
}

/// Where the entry whose id group opens at `at` ends by the lookup's own rules: just
/// after the "}" that closes its text group, or npos when the text group is left
/// open (or never opens) before the end of the file or its Ctrl-Z. Never throws.
std::size_t messageEntryEnd(const MessageText& text, std::size_t at);
inline std::size_t messageEntryEnd(std::string_view fileBytes, std::size_t at) {
    return messageEntryEnd(MessageText(fileBytes), at);
}

} // namespace zantor
