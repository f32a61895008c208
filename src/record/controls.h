// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// The names of the item form's controls: the field tables, the windows (as objectNames),
// zantor-cli, the folder table and the check all call a control by one of these.
namespace zantor::ctl {

// Each value spells its own identifier exactly, so a control named in text, such as a window's
// objectName, compares equal to the constant in code. A string_view compares contents, so any copy
// of the text matches. `inline constexpr` gives one definition shared by every file that includes
// this header, usable at compile time.
inline constexpr std::string_view itemIDfield = "itemIDfield";
inline constexpr std::string_view textIDfield = "textIDfield";
inline constexpr std::string_view groundArtList = "groundArtList";
inline constexpr std::string_view materialIDfield = "materialIDfield";
inline constexpr std::string_view weightField = "weightField";
inline constexpr std::string_view priceField = "priceField";
inline constexpr std::string_view invenArtList = "invenArtList";
inline constexpr std::string_view iTypeList = "iTypeList";
// The seven DR names, and after them the seven DT names, run through the same kinds in the same
// order: normal, laser, fire, plasma, electric, emp, exp. Keep the two runs in step when adding or
// renaming one.
inline constexpr std::string_view ACfield = "ACfield";
inline constexpr std::string_view DRnormalField = "DRnormalField";
inline constexpr std::string_view DRlaserField = "DRlaserField";
inline constexpr std::string_view DRfireField = "DRfireField";
inline constexpr std::string_view DRplasmaField = "DRplasmaField";
inline constexpr std::string_view DRelectricField = "DRelectricField";
inline constexpr std::string_view DRempField = "DRempField";
inline constexpr std::string_view DRexpField = "DRexpField";
inline constexpr std::string_view DTnormalField = "DTnormalField";
inline constexpr std::string_view DTlaserField = "DTlaserField";
inline constexpr std::string_view DTfireField = "DTfireField";
inline constexpr std::string_view DTplasmaField = "DTplasmaField";
inline constexpr std::string_view DTelectricField = "DTelectricField";
inline constexpr std::string_view DTempField = "DTempField";
inline constexpr std::string_view DTexpField = "DTexpField";
inline constexpr std::string_view maleLooksList = "maleLooksList";
inline constexpr std::string_view femaleLooksList = "femaleLooksList";
inline constexpr std::string_view containerCapacity = "containerCapacity";
// After the three stat lists come three groups of three effect fields. The first digit of each
// effect name matches its group and the second its place in the group. midTermField stands before
// the second group and longTermField before the third.
inline constexpr std::string_view statList1 = "statList1";
inline constexpr std::string_view statList2 = "statList2";
inline constexpr std::string_view statList3 = "statList3";
inline constexpr std::string_view effectField11 = "effectField11";
inline constexpr std::string_view effectField12 = "effectField12";
inline constexpr std::string_view effectField13 = "effectField13";
inline constexpr std::string_view midTermField = "midTermField";
inline constexpr std::string_view effectField21 = "effectField21";
inline constexpr std::string_view effectField22 = "effectField22";
inline constexpr std::string_view effectField23 = "effectField23";
inline constexpr std::string_view longTermField = "longTermField";
inline constexpr std::string_view effectField31 = "effectField31";
inline constexpr std::string_view effectField32 = "effectField32";
inline constexpr std::string_view effectField33 = "effectField33";
inline constexpr std::string_view addictionField = "addictionField";
inline constexpr std::string_view addList = "addList";
inline constexpr std::string_view withdrawField = "withdrawField";
// The two attack-mode lists differ only by the digit in their names; any text that selects one
// must carry that digit.
inline constexpr std::string_view atkMode1List = "atkMode1List";
inline constexpr std::string_view atkMode2List = "atkMode2List";
inline constexpr std::string_view looksList = "looksList";
inline constexpr std::string_view minDmgField = "minDmgField";
inline constexpr std::string_view maxDmgField = "maxDmgField";
inline constexpr std::string_view damageTypeIDfield = "damageTypeIDfield";
inline constexpr std::string_view range1Field = "range1Field";
inline constexpr std::string_view range2Field = "range2Field";
inline constexpr std::string_view fireFileList = "fireFileList";
inline constexpr std::string_view fireArtIDField = "fireArtIDField";
inline constexpr std::string_view minSTfield = "minSTfield";
inline constexpr std::string_view ap1field = "ap1field";
inline constexpr std::string_view ap2field = "ap2field";
inline constexpr std::string_view reloadAP = "reloadAP";
inline constexpr std::string_view burstAmmoField = "burstAmmoField";
inline constexpr std::string_view ammoTypeIDfield = "ammoTypeIDfield";
inline constexpr std::string_view ammoIDfield = "ammoIDfield";
inline constexpr std::string_view capacityField = "capacityField";
inline constexpr std::string_view fireSoundIDfield = "fireSoundIDfield";
inline constexpr std::string_view ammoTypeList = "ammoTypeList";
inline constexpr std::string_view ACmodField = "ACmodField";
inline constexpr std::string_view DRmodField = "DRmodField";
inline constexpr std::string_view ACdmgMod = "ACdmgMod";
inline constexpr std::string_view DRdmgMod = "DRdmgMod";
// The name, description and name-of-id controls from here on are called by these exact strings
// too.
inline constexpr std::string_view nameField = "nameField";
inline constexpr std::string_view descField = "descField";
inline constexpr std::string_view materialNameField = "materialNameField";
inline constexpr std::string_view damageTypeNameField = "damageTypeNameField";
inline constexpr std::string_view ammoTypeNameFIeld = "ammoTypeNameFIeld";
inline constexpr std::string_view ammoNameField = "ammoNameField";
inline constexpr std::string_view fireArtNameField = "fireArtNameField";
inline constexpr std::string_view maleLooksDesc = "maleLooksDesc";
inline constexpr std::string_view femaleLooksDesc = "femaleLooksDesc";
// groundPic and invPic close the list. They carry no Field or List suffix, so code that picks
// controls by suffix does not catch them.
inline constexpr std::string_view groundPic = "groundPic";
inline constexpr std::string_view invPic = "invPic";

} // namespace zantor::ctl
