// SPDX-License-Identifier: GPL-3.0-or-later
// The item form's pages. Labels, limits and hints of the item's fields come from the
// record's field tables; each page lays its controls out where the form has them.
#include "ui/form_pages.h"

#include "record/controls.h"
#include "record/fields.h"
#include "ui/picture_pane.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
#include <utility>

namespace zantor {

namespace {

// Converts with the view's explicit size, so the view need not end in a null character and nothing
// past its end is read.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A list of the form. It keeps the width of six letters and an icon whatever it holds,
// as the "minimum contents length with icon" policy sizes a list; it answers that size
// itself, because setting the policy makes a list build its popup (some eight widgets)
// at once, fourteen popups at start-up. Built here, a popup waits until first opened.
// No class of its own in the meta-object system: to the outside it is a plain list.
class FormList final : public QComboBox {
public:
    explicit FormList(QWidget* parent) : QComboBox(parent) {}

    // Both hints answer the same size, so a list keeps its slot in the layout as its entries
    // change.
    QSize sizeHint() const override { return policySize(); }
    QSize minimumSizeHint() const override { return policySize(); }

private:
    // The contents size follows the "minimum contents length with icon" rule: for example, with
    // the 6 letters that makeList sets, an 'X' 8 pixels wide and a 16-pixel icon, the width is
    // 6*8+16+4 = 68 pixels.
    QSize policySize() const {
        const QFontMetrics fm = fontMetrics();
        const QSize icon = iconSize();
        const int width =
            minimumContentsLength() * fm.horizontalAdvance(QLatin1Char('X')) + icon.width() + 4;
        // The height is the largest of three values: the line height rounded up plus 2, a floor of
        // 16, and the icon height plus 2. For example, a 13.4-pixel line gives 16, and a 16-pixel
        // icon then raises it to 18.
        const int height = std::max({qCeil(QFontMetricsF(fm).height()) + 2, 16, icon.height() + 2});
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The style adds its own frame, margins and drop-down arrow to the contents size, so the
        // result follows the current style.
        return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(width, height), this);
    }
};

// Fills an empty list with the texts of `entries` in one insertion: the list (and its
// popup, once built) takes in one change, not one per entry.
template <typename Entries, typename Text>
void fill(QComboBox* list, const Entries& entries, Text textOf) {
    QStringList texts;
    // One allocation for all the texts; entries must be a sized range that std::size accepts.
    texts.reserve(qsizetype(std::size(entries)));
    // textOf turns one entry into a string view for text(): std::identity for tables of names, a
    // member for structs, or a function of a position.
    for (const auto& entry : entries)
        texts.append(text(textOf(entry)));
    // Appends after any entries already present; every caller here passes a list it has just made.
    list->addItems(texts);
}

// The label of a control that the field tables describe; `fallback` for the others.
QString tableLabel(std::string_view control, const QString& fallback) {
    // A null answer means the tables do not list the control, and only then is the fallback used.
    const Field* f = fieldByControl(control);
    return f ? text(f->label) : fallback;
}

// A label for a control: its buddy, right-aligned; its text (without the accelerator
// mark) becomes the control's accessible name when it has none.
QLabel* labelFor(QWidget* control, const QString& text) {
    // Parented like the control, so the label sits in the same group and is destroyed with it.
    auto* label = new QLabel(text, control->parentWidget());
    // With a buddy, the label's accelerator letter moves focus to the control.
    label->setBuddy(control);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only an empty name is filled, so a name that makeEdit or makeList took from the tables
    // stays. For example, "&Name:" gives the name "Name:".
    if (control->accessibleName().isEmpty())
        control->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return label;
}

/// Puts a control with its label at a row and column pair of a grid.
void place(QGridLayout* grid, QWidget* control, int row, int col) {
    // The label shows the control's accessible name, so the control must be named first, as
    // makeEdit and makeList do. Column pair 1 puts the label in grid column 2 and the control in
    // grid column 3.
    grid->addWidget(labelFor(control, control->accessibleName()), row, col * 2);
    grid->addWidget(control, row, col * 2 + 1);
}

QGroupBox* groupWithGrid(const QString& caption, QWidget* parent, QGridLayout*& grid) {
    // grid is an out-parameter: each call points the caller's g at the new group's grid. Every
    // later place() call then fills the group made most recently, so a page must build a group's
    // controls before making the next group.
    auto* g = new QGroupBox(caption, parent);
    grid = new QGridLayout(g);
    grid->setContentsMargins(6, 2, 6, 3);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    return g;
}

QGridLayout* pageGrid(QWidget* page) {
    // The grid is installed on the page itself, so it sizes the whole page.
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(3, 2, 3, 2);
    grid->setSpacing(3);
    return grid;
}

// A group holding one picture area that fills it.
QGroupBox* pictureGroup(const QString& caption, std::string_view name, QWidget* parent) {
    auto* group = new QGroupBox(caption, parent);
    auto* box = new QVBoxLayout(group);
    box->setContentsMargins(4, 2, 4, 4);
    auto* pane = new PicturePane(group);
    // The pane gets the control name, so it is found by objectName like the fields.
    pane->setObjectName(text(name));
    box->addWidget(pane);
    return group;
}

} // namespace

FormPage::FormPage(const char* name, Section section, QWidget* parent)
    : QWidget(parent), m_section(section) {
    // The page's objectName is the name given, for example "commonTab"; the names passed here are
    // ASCII literals.
    setObjectName(QString::fromLatin1(name));
}

QLineEdit* FormPage::makeEdit(std::string_view control, QWidget* parent, const QString& label) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(text(control));
    // The accessible name is the table's label when the control is a field, else `label`; the
    // label that place() makes later shows this name.
    edit->setAccessibleName(tableLabel(control, label));
    if (const Field* f = fieldByControl(control)) {
        // A zero or negative table limit leaves the edit's default length limit in place.
        if (f->maxLength > 0)
            edit->setMaxLength(f->maxLength);
        edit->setToolTip(text(f->hint));
    }
    return edit;
}

// The edit's contents come from elsewhere, so it cannot be focused or typed into.
QLineEdit* FormPage::makeNameBox(std::string_view control, QWidget* parent, const QString& label) {
    QLineEdit* edit = makeEdit(control, parent, label);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette p = edit->palette();
    // Painting the base in the window colour makes the box look like part of the window rather
    // than an input field.
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    edit->setPalette(p);
    return edit;
}

QComboBox* FormPage::makeList(std::string_view control, QWidget* parent) {
    auto* list = new FormList(parent);
    list->setObjectName(text(control));
    list->setEditable(false);
    // The popup shows at most 10 entries before it scrolls.
    list->setMaxVisibleItems(10);
    // Sets the 6 that policySize multiplies by a letter's width.
    list->setMinimumContentsLength(6);
    // Lists that the tables do not describe get an empty name, and so a blank label in place().
    list->setAccessibleName(tableLabel(control, {}));
    return list;
}

CommonPage::CommonPage(QWidget* parent) : FormPage("commonTab", Section::Header, parent) {
    QGridLayout* grid = pageGrid(this);
    QGridLayout* g = nullptr;

    // "&&" shows one ampersand in the caption instead of marking an accelerator.
    auto* nameGroup = groupWithGrid(QStringLiteral("[ Name && description ]"), this, g);
    QLineEdit* itemId = makeEdit(ctl::itemIDfield, nameGroup);
    QLineEdit* textId = makeEdit(ctl::textIDfield, nameGroup);
    QLineEdit* name = makeEdit(ctl::nameField, nameGroup, QStringLiteral("Name:"));
    // Set while nothing is connected: a start value, not an edit.
    itemId->setText(QStringLiteral("0"));
    textId->setText(QStringLiteral("0"));
    place(g, itemId, 0, 0);
    place(g, textId, 1, 0);
    place(g, name, 2, 0);
    auto* desc = new QPlainTextEdit(nameGroup);
    desc->setObjectName(QLatin1String(ctl::descField.data(), qsizetype(ctl::descField.size())));
    // The fixed size sets the height of the name group and part of the first column's width,
    // whatever its contents.
    desc->setFixedSize(229, 85);
    desc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves focus to the next control instead of typing a tab character into the description.
    desc->setTabChangesFocus(true);
    auto* descLabel = labelFor(desc, QStringLiteral("Description:"));
    descLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // The label and the box each span both grid columns, one above the other in rows 3 and 4.
    g->addWidget(descLabel, 3, 0, 1, 2);
    g->addWidget(desc, 4, 0, 1, 2);

    // Labels above their lists here, to leave the lists their width.
    auto* graphics = groupWithGrid(QStringLiteral("[ Graphics ]"), this, g);
    QComboBox* invenArt = makeList(ctl::invenArtList, graphics);
    QComboBox* groundArt = makeList(ctl::groundArtList, graphics);
    // Each list takes two rows, label then list, so after the loop row is 4; stretching row 4
    // keeps both lists at the top of the group.
    int row = 0;
    for (QComboBox* list : {invenArt, groundArt}) {
        auto* label = labelFor(list, list->accessibleName());
        label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        g->addWidget(label, row++, 0);
        g->addWidget(list, row++, 0);
    }
    g->setRowStretch(row, 1);

    auto* typeGroup = groupWithGrid(QStringLiteral("[ Item type ]"), this, g);
    QComboBox* type = makeList(ctl::iTypeList, typeGroup);
    fill(type, kItemTypeNames, std::identity{});
    type->setCurrentIndex(-1); // the lists start without a choice
    QLineEdit* materialId = makeEdit(ctl::materialIDfield, typeGroup);
    QLineEdit* materialName =
        makeNameBox(ctl::materialNameField, typeGroup, QStringLiteral("Material:"));
    QLineEdit* weight = makeEdit(ctl::weightField, typeGroup);
    QLineEdit* price = makeEdit(ctl::priceField, typeGroup);
    row = 0;
    // The five controls take rows 0 to 4 in this order, and the stretch on row 5 pushes them to
    // the top.
    for (QWidget* w :
         std::initializer_list<QWidget*>{type, materialId, materialName, weight, price})
        place(g, w, row++, 0);
    g->setRowStretch(row, 1);

    QGroupBox* invGroup = pictureGroup(QStringLiteral("[ Inventory picture ]"), ctl::invPic, this);
    QGroupBox* groundGroup =
        pictureGroup(QStringLiteral("[ Ground picture ]"), ctl::groundPic, this);

    grid->addWidget(nameGroup, 0, 0);
    grid->addWidget(graphics, 0, 1);
    // The type group spans rows 0 and 1 of column 2, beside the name group and both picture
    // groups.
    grid->addWidget(typeGroup, 0, 2, 2, 1);
    grid->addWidget(invGroup, 1, 0);
    grid->addWidget(groundGroup, 1, 1);
    grid->setRowStretch(1, 1);
    // Extra width is shared 3:2:3 among the three columns.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);
}

WeaponPage::WeaponPage(QWidget* parent) : FormPage("weaponPage", Section::Weapon, parent) {
    QGridLayout* outer = pageGrid(this);
    QGridLayout* g = nullptr;

    auto* modes = groupWithGrid(QStringLiteral("[ Attack modes ]"), this, g);
    // Two rows: the mode, its range and its action points.
    const std::string_view rows[2][3] = {{ctl::atkMode1List, ctl::range1Field, ctl::ap1field},
                                         {ctl::atkMode2List, ctl::range2Field, ctl::ap2field}};
    // Row r places the mode, range and action points in column pairs 0, 1 and 2, which are grid
    // columns 0 to 5.
    for (int r = 0; r < 2; ++r) {
        QComboBox* mode = makeList(rows[r][0], modes);
        fill(mode, kAttackModeNames, std::identity{});
        mode->setCurrentIndex(-1);
        place(g, mode, r, 0);
        place(g, makeEdit(rows[r][1], modes), r, 1);
        place(g, makeEdit(rows[r][2], modes), r, 2);
    }
    // Grid columns 1, 3 and 5 hold the controls; the mode list takes twice the extra width of each
    // number field.
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);

    auto* damage = groupWithGrid(QStringLiteral("[ Damage ]"), this, g);
    QLineEdit* minDmg = makeEdit(ctl::minDmgField, damage);
    QLineEdit* maxDmg = makeEdit(ctl::maxDmgField, damage);
    QLineEdit* typeId = makeEdit(ctl::damageTypeIDfield, damage);
    QLineEdit* typeName =
        makeNameBox(ctl::damageTypeNameField, damage, QStringLiteral("Damage type:"));
    place(g, minDmg, 0, 0);
    place(g, maxDmg, 0, 1);
    place(g, typeId, 1, 0);
    place(g, typeName, 1, 1);

    auto* misc = groupWithGrid(QStringLiteral("[ Miscellaneous ]"), this, g);
    QLineEdit* minST = makeEdit(ctl::minSTfield, misc);
    QLineEdit* reload = makeEdit(ctl::reloadAP, misc);
    place(g, minST, 0, 0);
    place(g, reload, 1, 0);

    auto* ammo = groupWithGrid(QStringLiteral("[ Ammo &]"), this, g);
    QLineEdit* ammoTypeId = makeEdit(ctl::ammoTypeIDfield, ammo);
    QLineEdit* ammoTypeName =
        makeNameBox(ctl::ammoTypeNameFIeld, ammo, QStringLiteral("Ammo type:"));
    QLineEdit* burst = makeEdit(ctl::burstAmmoField, ammo);
    QLineEdit* ammoId = makeEdit(ctl::ammoIDfield, ammo);
    QLineEdit* ammoName = makeNameBox(ctl::ammoNameField, ammo, QStringLiteral("Default ammo:"));
    QLineEdit* capacity = makeEdit(ctl::capacityField, ammo);
    place(g, ammoTypeId, 0, 0);
    place(g, ammoTypeName, 0, 1);
    place(g, burst, 0, 2);
    place(g, ammoId, 1, 0);
    place(g, ammoName, 1, 1);
    place(g, capacity, 1, 2);
    // Grid column 3 holds the name boxes of column pair 1, so they take the extra width.
    g->setColumnStretch(3, 2);

    auto* visuals = groupWithGrid(QStringLiteral("[ Visuals ]"), this, g);
    QComboBox* looks = makeList(ctl::looksList, visuals);
    fill(looks, kLooksNames, std::identity{});
    QComboBox* fireFile = makeList(ctl::fireFileList, visuals);
    // The positions run from 0 to kProjectileFileCount-1, and projectileFileName turns each one
    // into its file's text, so list entry i names the file at position i.
    std::array<int, kProjectileFileCount> positions{};
    std::iota(positions.begin(), positions.end(), 0);
    fill(fireFile, positions, projectileFileName);
    looks->setCurrentIndex(-1);
    fireFile->setCurrentIndex(-1);
    QLineEdit* fireArtId = makeEdit(ctl::fireArtIDField, visuals);
    QLineEdit* fireArtName =
        makeNameBox(ctl::fireArtNameField, visuals, QStringLiteral("Projectile:"));
    place(g, looks, 0, 0);
    place(g, fireFile, 0, 1);
    place(g, fireArtId, 1, 0);
    place(g, fireArtName, 1, 1);

    auto* sound = groupWithGrid(QStringLiteral("[ Sound ]"), this, g);
    place(g, makeEdit(ctl::fireSoundIDfield, sound), 0, 0);
    g->setRowStretch(1, 1);

    // The attack modes and the ammo group span both columns; damage and miscellaneous share row 1,
    // visuals and sound row 3, and row 4 takes the spare height.
    outer->addWidget(modes, 0, 0, 1, 2);
    outer->addWidget(damage, 1, 0);
    outer->addWidget(misc, 1, 1);
    outer->addWidget(ammo, 2, 0, 1, 2);
    outer->addWidget(visuals, 3, 0);
    outer->addWidget(sound, 3, 1);
    outer->setColumnStretch(0, 5);
    outer->setColumnStretch(1, 4);
    outer->setRowStretch(4, 1);
}

ArmorPage::ArmorPage(QWidget* parent) : FormPage("armorPage", Section::Armor, parent) {
    QGridLayout* outer = pageGrid(this);
    QGridLayout* g = nullptr;

    // Both groups: Normal, Fire, Electric / Plasma, Laser, EMP / Explosions in the middle.
    const int places[7][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 1}};
    // The lambda captures g by reference, so groupWithGrid's reassignment reaches the place()
    // calls in the loop. The array reference accepts exactly seven names.
    auto damageGroup = [&](const QString& caption, const std::string_view(&names)[7]) {
        auto* group = groupWithGrid(caption, this, g);
        for (int i = 0; i < 7; ++i)
            place(g, makeEdit(names[i], group), places[i][0], places[i][1]);
        return group;
    };
    // The names must keep the order of places: the fourth name lands at row 1, column pair 0.
    const std::string_view drNames[7] = {
        ctl::DRnormalField, ctl::DRfireField, ctl::DRelectricField, ctl::DRplasmaField,
        ctl::DRlaserField,  ctl::DRempField,  ctl::DRexpField};
    const std::string_view dtNames[7] = {
        ctl::DTnormalField, ctl::DTfireField, ctl::DTelectricField, ctl::DTplasmaField,
        ctl::DTlaserField,  ctl::DTempField,  ctl::DTexpField};
    auto* resist = damageGroup(QStringLiteral("[ Damage Resistance %]"), drNames);
    auto* threshold = damageGroup(QStringLiteral("[ Damage Threshold ]"), dtNames);

    auto* misc = groupWithGrid(QStringLiteral("[ Misc. ]"), this, g);
    place(g, makeEdit(ctl::ACfield, misc), 0, 0);
    g->setRowStretch(1, 1);

    auto* visuals = groupWithGrid(QStringLiteral("[ Visuals ]"), this, g);
    QComboBox* maleLooks = makeList(ctl::maleLooksList, visuals);
    QLineEdit* maleDesc = makeNameBox(ctl::maleLooksDesc, visuals, QStringLiteral("Description:"));
    QComboBox* femaleLooks = makeList(ctl::femaleLooksList, visuals);
    QLineEdit* femaleDesc =
        makeNameBox(ctl::femaleLooksDesc, visuals, QStringLiteral("Description:"));
    place(g, maleLooks, 0, 0);
    place(g, maleDesc, 0, 1);
    place(g, femaleLooks, 1, 0);
    place(g, femaleDesc, 1, 1);
    // Grid columns 1 and 3 hold the lists and the descriptions; the descriptions take twice the
    // lists' extra width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 2);

    outer->addWidget(resist, 0, 0);
    outer->addWidget(threshold, 0, 1);
    outer->addWidget(misc, 0, 2);
    outer->addWidget(visuals, 1, 0, 1, 3);
    outer->setRowStretch(2, 1);
}

ContainerPage::ContainerPage(QWidget* parent)
    : FormPage("containerPage", Section::Container, parent) {
    QGridLayout* outer = pageGrid(this);
    QGridLayout* g = nullptr;
    auto* misc = groupWithGrid(QStringLiteral("[ Miscellaneous ]"), this, g);
    place(g, makeEdit(ctl::containerCapacity, misc), 0, 0);
    outer->addWidget(misc, 0, 0);
    outer->setRowStretch(1, 1);
    outer->setColumnStretch(1, 1);
}

DrugPage::DrugPage(QWidget* parent) : FormPage("drugPage", Section::Drug, parent) {
    QGridLayout* outer = pageGrid(this);
    QGridLayout* g = nullptr;

    auto* effects = groupWithGrid(QStringLiteral("[ Effects ]"), this, g);
    // The three lists are made before the grid is filled, so the loop below can place each one in
    // its row.
    QComboBox* const stats[3] = {makeList(ctl::statList1, effects),
                                 makeList(ctl::statList2, effects),
                                 makeList(ctl::statList3, effects)};
    // Rows are the statistics, columns the immediate, mid-term and long-term effects.
    const std::string_view cellNames[3][3] = {
        {ctl::effectField11, ctl::effectField21, ctl::effectField31},
        {ctl::effectField12, ctl::effectField22, ctl::effectField32},
        {ctl::effectField13, ctl::effectField23, ctl::effectField33}};
    // Keeps the first row's cells, whose accessible names become the column captions.
    QLineEdit* firstRow[3] = {};
    // Statistic row r goes to grid row r+1, leaving row 0 for the captions; column 0 holds the
    // label, column 1 the list, and columns 2 to 4 the three effect cells.
    for (int row = 0; row < 3; ++row) {
        g->addWidget(labelFor(stats[row], stats[row]->accessibleName()), row + 1, 0);
        g->addWidget(stats[row], row + 1, 1);
        for (int col = 0; col < 3; ++col) {
            QLineEdit* cell = makeEdit(cellNames[row][col], effects);
            if (row == 0)
                firstRow[col] = cell;
            g->addWidget(cell, row + 1, 2 + col);
        }
    }
    // Each column's caption stands above it as the first row's label.
    for (int col = 0; col < 3; ++col) {
        // The cell already has its name from the tables, so labelFor leaves it unchanged; the
        // caption's accelerator focuses the first row's cell.
        auto* caption = labelFor(firstRow[col], firstRow[col]->accessibleName());
        caption->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        g->addWidget(caption, 0, 2 + col);
    }
    // The two times in a fourth row, each with its label under its own column.
    QLineEdit* midTerm = makeEdit(ctl::midTermField, effects);
    QLineEdit* longTerm = makeEdit(ctl::longTermField, effects);
    // Grid columns 3 and 4 are the mid-term and long-term effect columns, so each time lines up
    // under its own effects in row 4.
    for (const auto& [field, col] : {std::pair{midTerm, 3}, std::pair{longTerm, 4}}) {
        auto* time = new QHBoxLayout;
        time->setSpacing(4);
        time->addWidget(labelFor(field, field->accessibleName()));
        // The stretch factor 1 lets the field take the row's spare width rather than its label.
        time->addWidget(field, 1);
        g->addLayout(time, 4, col);
    }
    // Column 0, the lists' labels, gets no stretch and keeps its hinted width.
    for (int col = 1; col < 5; ++col)
        g->setColumnStretch(col, 1);

    auto* addiction = groupWithGrid(QStringLiteral("[ Addiction ]"), this, g);
    QComboBox* add = makeList(ctl::addList, addiction);
    // Each Addiction entry shows its name member.
    fill(add, kAddictions, [](const Addiction& a) { return a.name; });
    add->setCurrentIndex(0); // the one list that starts with a choice: "None"
    QLineEdit* addictionChance = makeEdit(ctl::addictionField, addiction);
    QLineEdit* withdraw = makeEdit(ctl::withdrawField, addiction);
    place(g, add, 0, 0);
    place(g, addictionChance, 0, 1);
    place(g, withdraw, 0, 2);

    outer->addWidget(effects, 0, 0);
    outer->addWidget(addiction, 1, 0);
    outer->setRowStretch(2, 1);
}

AmmoPage::AmmoPage(QWidget* parent) : FormPage("ammoPage", Section::Ammo, parent) {
    QGridLayout* outer = pageGrid(this);
    QGridLayout* g = nullptr;
    auto* misc = groupWithGrid(QStringLiteral("[ Miscellaneous ]"), this, g);
    QComboBox* calibre = makeList(ctl::ammoTypeList, misc);
    QLineEdit* quantity = makeEdit("ammo_capacity", misc);
    place(g, calibre, 0, 0);
    place(g, quantity, 1, 0);

    auto* mods = groupWithGrid(QStringLiteral("[ Modifiers ]"), this, g);
    QLineEdit* acMod = makeEdit(ctl::ACmodField, mods);
    QLineEdit* drMod = makeEdit(ctl::DRmodField, mods);
    QLineEdit* acDmg = makeEdit(ctl::ACdmgMod, mods);
    QLineEdit* drDmg = makeEdit(ctl::DRdmgMod, mods);
    place(g, acMod, 0, 0);
    place(g, drMod, 1, 0);
    place(g, acDmg, 0, 1);
    place(g, drDmg, 1, 1);
    outer->addWidget(misc, 0, 0);
    outer->addWidget(mods, 0, 1);
    outer->setRowStretch(1, 1);
}

void addFormPages(QTabWidget* pages) {
    // Each page is made with the page control as its parent, and its tab index follows this order,
    // from 0 for the common page to 5 for ammunition.
    pages->addTab(new CommonPage(pages), QStringLiteral("Stats common to all items"));
    pages->addTab(new WeaponPage(pages), QStringLiteral("Weapon stats"));
    pages->addTab(new ArmorPage(pages), QStringLiteral("Armor stats"));
    pages->addTab(new ContainerPage(pages), QStringLiteral("Container stats"));
    pages->addTab(new DrugPage(pages), QStringLiteral("Drug/Medicine stats"));
    pages->addTab(new AmmoPage(pages), QStringLiteral("Ammunition stats"));
}

FormPage* formPageAt(const QTabWidget* pages, int index) {
    // widget() answers null for an index out of range, and qobject_cast answers null for a null or
    // non-FormPage widget, so both cases give nullptr.
    return qobject_cast<FormPage*>(pages->widget(index));
}

} // namespace zantor
