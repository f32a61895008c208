// SPDX-License-Identifier: GPL-3.0-or-later
// New items: free numbers and names in a folder, a blank item of a type, and the write
// of a new item through the session's one commit path.
#include "session/new_item.h"

#include "browser/scan.h"
#include "common/commit_journal.h"
#include "common/error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "record/controls.h"
#include "record/field_value.h"
#include "record/fields.h"
#include "record/item_file.h"
#include "session/edit_session.h"
#include "texts/encoding.h"
#include "texts/item_texts.h"
#include "texts/line_buffer.h"
#include "texts/message_lookup.h"
#include "texts/message_snapshot.h"

#include <algorithm>
#include <climits>
#include <map>

namespace zantor {

namespace {

// Both field lookups dereference without a check: the field tables must hold these controls.
const Field& itemIdField() {
    return *fieldByControl(ctl::itemIDfield);
}

const Field& textIdField() {
    return *fieldByControl(ctl::textIDfield);
}

// The binary search needs `sorted` in ascending order, as sortValues leaves it.
bool holds(const std::vector<std::int64_t>& sorted, std::int64_t value) {
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

void sortValues(std::vector<std::int64_t>& values) {
    std::sort(values.begin(), values.end());
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value most of `values` share, the smaller on a tie; `none` when there are none.
template <class T> T mostCommon(const std::vector<T>& values, T none) {
    std::map<T, std::size_t> counts;
    for (const T& v : values)
        ++counts[v];
    T best = none;
    std::size_t bestCount = 0;
    // The map runs in ascending order and only a strictly larger count replaces best, so the
    // smaller value wins a tie: 3, 5, 5, 3, 7 gives 3. With no values, none is returned.
    for (const auto& [value, count] : counts)
        if (count > bestCount) {
            best = value;
            bestCount = count;
        }
    return best;
}

} // namespace

// The check and read of pro_item.msg come first, so an unreadable table fails before the folder is
// scanned. Its bytes are kept for textIdFree.
FolderNumbers::FolderNumbers(const std::string& folder, const std::string& proItemMsg) {
    LineBuffer::checkLoadable(proItemMsg); // refused as every write of it refuses it
    const Bytes msg = readFileWithin(proItemMsg, kTextTableLimit);
    m_proItemMsg.assign(msg.begin(), msg.end());
    for (const std::string& name : itemFileNames(folder)) {
        const std::string path = joinPath(folder, name);
        Item item{name, {}};
        try {
            readItem(path, item.record);
            // Only items read whole enter m_items, which blankItem and suggestedNameForType draw
            // on. The numbers below are kept for refused files too.
            m_items.push_back(item);
        } catch (const Error&) {
            // A file the editor refuses still holds the numbers of its header, which
            // the game may read: they are not free either.
            const Bytes start = readFileStart(path, kScanHeaderSize, nullptr);
            // A file shorter than a header holds no numbers to keep, so it is passed over
            // entirely.
            if (start.size() < kScanHeaderSize)
                continue;
            // The header bytes go into an otherwise empty record, so the two IDs are read from it
            // below as from a whole item.
            std::copy(start.begin(), start.end(), item.record.header.begin());
        }
        m_itemIds.push_back(storedNumber(item.record, itemIdField()));
        m_itemTextIds.push_back(storedNumber(item.record, textIdField()));
    }
    // Sorted once here, so holds can binary search them in every later check.
    sortValues(m_itemIds);
    sortValues(m_itemTextIds);
}

std::string folderOf(const std::string& path) {
    const std::filesystem::path parent = pathFromUtf8(path).parent_path();
    return parent.empty() ? std::string(".") : utf8Of(parent);
}

bool FolderNumbers::itemIdUsed(std::int64_t id) const {
    return holds(m_itemIds, id);
}

// A text ID t takes entries t (name) and t+1 (description). For ours at 500, an item at 499 (499,
// 500) or 501 (501, 502) overlaps as well as one at 500. The table itself must then hold neither
// group.
bool FolderNumbers::textIdFree(std::string_view textId) const {
    const std::int64_t id = toInt(textId);
    // Another item's pair of entries overlaps ours when its text ID is ours or a neighbour.
    for (const std::int64_t near : {id - 1, id, id + 1})
        if (holds(m_itemTextIds, near))
            return false;
    const MessageText text(m_proItemMsg);
    return findMessageGroup(text, textId) == std::string_view::npos &&
           findMessageGroup(text, descriptionId(textId)) == std::string_view::npos;
}

// Steps one at a time from from + 1. When from is already INT32_MAX or more, the loop never runs
// and the error is thrown.
std::int32_t FolderNumbers::nextItemId(std::int64_t from) const {
    for (std::int64_t id = from + 1; id <= INT32_MAX; ++id)
        if (!itemIdUsed(id))
            return static_cast<std::int32_t>(id);
    throw Error("no free item ID is left after " + std::to_string(from));
}

// Steps as the Up button does until textIdFree accepts. Any Error while stepping or checking is
// reported as no free text ID left.
std::string FolderNumbers::nextTextId(std::string_view from) const {
    std::string id(from);
    try {
        do
            id = stepTextId(id, true);
        while (!textIdFree(id));
    } catch (const Error&) {
        throw Error("no free text ID is left above " + std::string(from));
    }
    return id;
}

// Splits at the last dot. A pattern without a dot is all stem and gets ".pro". The loop starts at
// the pattern's own number, so a free pattern name is returned as it stands.
std::string freeFileName(const std::string& folder, std::string_view pattern) {
    const std::size_t dot = pattern.rfind('.');
    const std::string_view stem = pattern.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view(".pro") : pattern.substr(dot);
    std::size_t digits = 0;
    // At most nine trailing digits count as the number, which keeps stoull in range: "A1234567890"
    // gives prefix "A1" and number 234567890.
    while (digits < stem.size() && digits < 9 && isDigit(stem[stem.size() - 1 - digits]))
        ++digits;
    const std::string_view prefix = stem.substr(0, stem.size() - digits);
    // A name without a number is the first of its series; its copy is the second.
    std::uint64_t n = digits > 0 ? std::stoull(std::string(stem.substr(prefix.size()))) : 1;
    for (;; ++n) {
        // Without digits, n == 1 adds no number, so "Knife.PRO" is tried first and "Knife2.PRO"
        // next. Zero padding keeps the pattern's width: 8 with two digits gives "08", while 100
        // gives "100".
        std::string number = n == 1 && digits == 0 ? std::string() : std::to_string(n);
        if (number.size() < digits)
            number.insert(0, digits - number.size(), '0');
        std::string name = std::string(prefix) + number + std::string(extension);
        // The loop has no upper bound. It ends at the first name that no file occupies in any
        // letter case.
        if (EditSession::fileInTheWay(joinPath(folder, name), true).empty())
            return name;
    }
}

NewItemStart blankItem(const std::vector<FolderNumbers::Item>& items, const ItemType& type) {
    std::vector<const ItemRecord*> same;
    // Items of the type are found by comparing type pointers, not codes.
    for (const FolderNumbers::Item& item : items)
        if (item.record.type == &type)
            same.push_back(&item.record);
    ItemRecord blank;
    // The type byte is written directly, since the ItemType field is skipped in fill.
    blank.header[kTypeByteOffset] = type.code;
    blank.type = &type;
    const auto fill = [&](const Field& f) {
        // The type is already set, and both IDs stay zero for chooseNumbers to assign.
        if (f.kind == FieldKind::ItemType || &f == &itemIdField() || &f == &textIdField())
            return;
        std::vector<std::int64_t> values;
        for (const ItemRecord* r : same)
            values.push_back(storedNumber(*r, f));
        // With no item of the type, values is empty and the field is stored as zero.
        storeField(blank, f, mostCommon<std::int64_t>(values, 0));
    };
    for (const Field& f : commonFields())
        fill(f);
    const auto fields = sectionFields(type.section);
    for (const Field& f : fields)
        fill(f);
    // Whole section byte strings are compared, so the most common one is taken; vectors tie-break
    // lexicographically in the map.
    if (fields.empty()) {
        // No field to take values from: the bytes most items of the type hold, or the
        // fewest bytes an item of the type is read with.
        std::vector<std::vector<std::uint8_t>> sections;
        for (const ItemRecord* r : same) {
            const Bytes bytes = itemFileBytes(*r);
            sections.emplace_back(bytes.begin() + kHeaderSize, bytes.end());
        }
        constexpr std::size_t kSmallestSection = 4;
        // Zeros of the section size, at least four bytes, are used when no item of the type
        // exists.
        const std::vector<std::uint8_t> zeros(std::max(type.sectionSize, kSmallestSection), 0);
        const std::vector<std::uint8_t> bytes = mostCommon(sections, zeros);
        // Misc takes the bytes at their own length. Other sections copy at most sectionSize bytes
        // into their fixed area.
        if (type.section == Section::Misc)
            blank.misc = bytes;
        else
            std::copy_n(bytes.begin(), std::min(bytes.size(), type.sectionSize),
                        blank.area(type.section).begin());
    }
    return {blank, "New " + std::string(type.name), {}};
}

std::string suggestedNameForType(const std::string& folder, const FolderNumbers& numbers,
                                 const ItemType& type) {
    const FolderNumbers::Item* highest = nullptr;
    for (const FolderNumbers::Item& item : numbers.items())
        if (item.record.type == &type &&
            (!highest || storedNumber(item.record, itemIdField()) >
                             storedNumber(highest->record, itemIdField())))
            highest = &item;
    // The "<type>01.pro" fallback becomes "<type>02.pro" and so on when that name is taken.
    return freeFileName(folder, highest ? highest->file : std::string(type.name) + "01.pro");
}

NewItemStart EditSession::copyOfOpenItem() const {
    // Checks pro_item.msg before looking anything up in it.
    LineBuffer::checkLoadable(m_paths.proItemMsg);
    const std::string textId = shownText(m_record, textIdField());
    const TextCodePage& page = TextCodePage::of(m_paths.codePage);
    // The record is taken as it is. The name and description are looked up under its text ID and
    // decoded from the table's code page to UTF-8.
    return {m_record, page.decode(lookupName(m_paths.proItemMsg, textId)),
            page.decode(lookupDescription(m_paths.proItemMsg, textId))};
}

void EditSession::chooseNumbers(PreparedSave& p, bool keepFree) const {
    // A target occupied in any letter case is refused. The message tells an exact match apart from
    // one differing only in case.
    if (const std::string inTheWay = fileInTheWay(p.target, true); !inTheWay.empty())
        throw Error(inTheWay == p.target ? p.target + " exists; a new item never replaces a file"
                                         : inTheWay + " is in the way of " + p.target +
                                               ": their names differ only in letter case");
    // Numbers are read from the target's folder, which can differ from the open item's folder.
    const FolderNumbers numbers(folderOf(p.target), m_paths.proItemMsg);
    const std::int64_t id = storedNumber(p.updated, itemIdField());
    // Without keepFree a new item ID is always chosen, starting after the current one: from 0 with
    // 1 and 2 used, the result is 3.
    if (!keepFree || numbers.itemIdUsed(id))
        storeField(p.updated, itemIdField(), numbers.nextItemId(id));
    const std::string textId = shownText(p.updated, textIdField());
    if (!keepFree || !numbers.textIdFree(textId)) {
        const std::string next = numbers.nextTextId(textId);
        // The record stores the number, and p.texts takes the new ID so the name and description
        // entries are written under it.
        storeField(p.updated, textIdField(), toInt(next));
        p.texts->textId = next;
    }
}

NewItem EditSession::createItem(const NewItemStart& start, const std::string& path) {
    // A new item's name and description must be written to pro_item.msg, so a session barred from
    // writing texts cannot create one.
    if (!m_policy.writeTexts)
        throw Error("a new item needs the folder of pro_item.msg for its name and description");
    // A commit that a killed writer left half done is finished before its numbers count.
    recoverInterruptedCommits({path, m_paths.proItemMsg});
    PreparedSave p;
    p.kind = SaveKind::SaveAs;
    p.fresh = true;
    p.target = path;
    p.updated = start.record;
    const ItemTextsEdit texts{shownText(p.updated, textIdField()), start.name, start.description};
    // prepareTexts must run before chooseNumbers, which writes the chosen text ID into the p.texts
    // it fills.
    prepareTexts(p, &texts);
    p.texts->remembered.clear(); // no old name line: the entries are new
    p.texts->place = NewEntryPlace::InIdOrder;
    // false makes fresh numbers be chosen even when the start's own are free.
    chooseNumbers(p, false);
    std::vector<std::optional<PreparedSave>> prepared;
    prepared.emplace_back(std::move(p));
    commitNew(prepared);
    const PreparedSave& done = *prepared[0];
    // The path comes from the committed save and the numbers from m_record after commitNew has
    // run.
    NewItem made{done.target, static_cast<std::int32_t>(storedNumber(m_record, itemIdField())),
                 shownText(m_record, textIdField())};
    // From here the session's path and version describe the written file, not the one open before.
    m_openPath = made.path;
    m_version = currentVersion(m_openPath, kLargestItemFile + 1);
    return made;
}

} // namespace zantor
