// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lookup's rules on the bytes of a message file, shared by the lookup itself, the
// entry diff and the snapshot so that all three read a file the same way. Functions
// whose names end in "In" take what the lookup reads of a file, cut at its Ctrl-Z
// already: finding that Ctrl-Z means a pass over the whole file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zantor::message_bytes {

constexpr char kEndOfFile = 0x1A; // Ctrl-Z: the text reader stops there

/// The bytes up to the first Ctrl-Z.
std::string_view untilEndOfFile(std::string_view bytes);

/// True when the "{" at `at` opens a brace group.
bool opensGroup(std::string_view bytes, std::size_t at);

/// Where the text group after a matching id group ending just before `pos` opens (two
/// characters are passed over first), or npos.
std::size_t textOpen(std::string_view bytes, std::size_t pos);

/// The text that follows a matching id group ending just before `pos`: two characters
/// passed over, then the content of the next brace group, as far as it goes.
std::string textAfter(std::string_view bytes, std::size_t pos);

/// What a group that the lookup matches to `id` reads: "{" + id + "}"; none for an id
/// holding "}", which no closed group matches.
std::optional<std::string> groupPattern(std::string_view id);

/// The first brace group that reads `pattern` (see groupPattern) and starts in
/// [from, to), or npos.
std::size_t firstGroupBetween(std::string_view bytes, std::string_view pattern, std::size_t from,
                              std::size_t to);

/// The group the lookup matches to `id`, its text, the start of its text group and the
/// end of its entry (see findMessageGroup, lookupMessageIn, messageTextStart and
/// messageEntryEnd).
std::size_t findGroupIn(std::string_view bytes, std::string_view id);
std::string lookupIn(std::string_view bytes, std::string_view id);
std::size_t textStartIn(std::string_view bytes, std::size_t at);
std::size_t entryEndIn(std::string_view bytes, std::size_t at);

} // namespace zantor::message_bytes
