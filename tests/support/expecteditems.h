// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The three item tables as the games name them, letter for letter, written out here apart from
// items/: a changed letter, a lost entry or a shifted code there shows up as a mismatch. Each line
// ends with the item code of its first entry.

#include "charfile/gamekind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace expecteditems {

// clang-format off
// Quenfar 1: codes 0 to 127.
inline const QStringList Quenfar1Names = {
    "None", "Torch", "Lamp", "Broadsword", "Short Sword", "Dagger", "War Axe", "Halbard", // 0
    "Mace", "Staff", "Buckler", "Tower Shield", "Leather Armor", "Chain Mail", "Scale Armor", // 8
    "Plate Armor", // 15
    "Robes", "Helm", "Leather Glvs.", "Gauntlets", "Mandolin", "Harp", "Flute", "Mthr Sword", // 16
    "Mthr Shield", "Mthr Chain", "Mthr Scale", "Samurai Fgn", "Bracers [6]", "Bardsword", // 24
    "Fire Horn", "Lightwand", // 30
    "Mthr Dagger", "Mthr Helm", "Mthr Gloves", "Mthr Axe", "Mthr Mace", "Mthr Plate", // 32
    "Ogre Fgn", "Lak's Lyre", "Shield Ring", "Dork Ring", "Fin's Flute", "Kael's Axe", // 38
    "Blood Axe", "Dayblade", "Shield Staff", "Elf Cloak", // 44
    "Hawkblade", "Admt Sword", "Admt Shield", "Admt Dagger", "Admt Helm", "Admt Gloves", // 48
    "Admt Mace", "Broom", "Pureblade", "Exorwand", "Ali's Carpet", "Magic Mouth", // 54
    "Luckshield", "Giant Fgn", "Admt Chain", "Admt Scale", // 60
    "Admt Plate", "Bracers [4]", "Arcshield", "Pure Shield", "Mage Staff", "War Staff", // 64
    "Thief Dagger", "Soul Mace", "Wither Staff", "Sorcerstaff", "Sword of Pak", "Heal Harp", // 70
    "Galt's Flute", "Frost Horn", "Dmnd Sword", "Dmnd Shield", // 76
    "Dmnd Dagger", "Dmnd Helm", "Golem Fgn", "Titan Fgn", "Conjurstaff", "Arc's Hammer", // 80
    "Staff of Lor", "Powerstaff", "Mournblade", "Dragonshield", "Dmnd Plate", "Wargloves", // 86
    "Lorehelm", "Dragonwand", "Kiel's Compass", "Speedboots", // 92
    "Flame Horn", "Truthdrum", "Spiritdrum", "Pipes of Pan", "Ring of Power", "Deathring", // 96
    "Ybarrashield", "Spectre Mace", "Dag Stone", "Arc's Eye", "Ogrewand", "Spirithelm", // 102
    "Dragon Fgn", "Mage Fgn", "Troll Ring", "Troll Staff", // 108
    "Onyx Key", "Crystal Sword", "Stoneblade", "Travelhelm", "Death Dagger", "Mongo Fgn", // 112
    "Lich Fgn", "Eye", "Master Key", "Wizwand", "Silvr Square", "Silvr Circle", // 118
    "Silvr Triang", "Thor Fgn", "Old Man Fgn", "Spectre Snare", // 124
};

// Quenfar 2: codes 0 to 127, each with whether picking it presets the uses to 255.
inline const QList<std::pair<QString, bool>> Quenfar2Items = {
    {"None", false}, {"Torch", true}, {"Lamp", true}, {"Broadsword", true}, // 0
    {"Short Sword", true}, {"Dagger", true}, {"War Axe", true}, {"Halbard", true}, // 4
    {"Long Bow", true}, {"Staff", true}, {"Buckler", true}, {"Tower Shield", true}, // 8
    {"Leather Armor", false}, {"Chain Mail", true}, {"Scale Armor", true}, // 12
    {"Plate Armor", true}, // 15
    {"Robes", true}, {"Helm", true}, {"Leather Glvs", false}, {"Gauntlets", true}, // 16
    {"Mandolin", true}, {"Spear", true}, {"Arrows", true}, {"Mthr Sword", true}, // 20
    {"Mthr Shield", true}, {"Mthr Chain", true}, {"Mthr Scale", true}, {"Giant Fgn", true}, // 24
    {"Bracers [6]", true}, {"Bardsword", true}, {"Cold Horn", true}, {"Lightwand", true}, // 28
    {"Mthr Dagger", true}, {"Mthr Helm", true}, {"Mthr Gloves", true}, {"Mthr Axe", true}, // 32
    {"Shuriken", true}, {"Mthr Plate", true}, {"Molten Fgn", true}, {"Spell Spear", true}, // 36
    {"Shield Ring", true}, {"Fin's Flute", true}, {"Kael's Axe", true}, {"Mthr Arrows", true}, // 40
    {"Dayblade", true}, {"Shield Staff", true}, {"Elf Cloak", true}, {"Hawkblade", true}, // 44
    {"Admt Sword", true}, {"Admt Shield", true}, {"Admt Helm", true}, {"Admt Gloves", true}, // 48
    {"Pureblade", true}, {"Boomerang", true}, {"Ali's Carpet", true}, {"Luckshield", true}, // 52
    {"Bolldozer Fgn", false}, {"Admt Chain", true}, {"Death Stars", true}, // 56
    {"Admt Plate", true}, {"Bracers [4]", true}, {"Slayer Fgn", true}, {"Pure Shield", true}, // 59
    {"Mage Staff", true}, // 63
    {"War Staff", true}, {"Thief Dagger", true}, {"Soul Mace", true}, {"Ogrewand", true}, // 64
    {"Kato's Bracer", true}, {"Sorcerstaff", true}, {"Galts Flute", true}, // 68
    {"Frost Horn", true}, {"Ag's Arrows", true}, {"Dmnd Shield", true}, {"Bard Bow", true}, // 71
    {"Dmnd Helm", true}, {"Elf Boots", true}, {"Van Fgn", true}, {"Conjurstaff", true}, // 75
    {"Staff of Lor", true}, // 79
    {"Ring of Return", false}, {"Powerstaff", true}, {"Breathring", true}, // 80
    {"Dragonshield", true}, {"Dmnd Plate", true}, {"Wargloves", true}, {"Wizhelm", true}, // 83
    {"Dragonwand", true}, {"Deathring", true}, {"Crystal Sword", false}, {"Speedboots", true}, // 87
    {"Flame Horn", true}, {"Zen Arrows", true}, {"Drums of Death", false}, // 91
    {"Pipes of Pan", true}, {"Ring of Power", true}, // 94
    {"Song Axe", true}, {"Trick Brick", true}, {"Dragon Fgn", true}, // 96
    {"Mastermage Fgn", false}, {"Troll Ring", true}, {"Aram's Knife", true}, // 99
    {"Angra's Eye", true}, {"Herb Fgn", true}, {"Master Wand", true}, {"Brothers Fgn", true}, // 102
    {"Dynamite", true}, {"Thor's Hammer", false}, {"Stoneblade", true}, {"Grenade", true}, // 106
    {"Master Key", true}, {"Nospen Ring", true}, // 110
    {"Torch!", true}, {"Sword of Zar", true}, {"Vial", true}, {"Item of K", true}, // 112
    {"The Ring", true}, {"Troy P", true}, {"Dagger!", true}, {"Seg 1", true}, // 116
    {"Seg 2", true}, {"Seg 3", true}, {"Seg 4", true}, {"Seg 5", true}, {"Seg 6", true}, // 120
    {"Seg 7", true}, {"The Scepter", true}, {"Spectre Snare", true}, // 125
};

// Quenfar 3: codes 0 to 248.
inline const QStringList Quenfar3Names = {
    "None", "Torch", "Lamp", "Broadsword", "Short Sword", "Dagger", "War Axe", "Halbard", // 0
    "Long Bow", "Staff", "Buckler", "Tower Shield", "Leather Armor", "Chain Mail", // 8
    "Scale Armor", "Plate Armor", // 14
    "Robes", "Helm", "Leather Gloves", "Gauntlets", "Mandolin", "Spear", "Arrows", // 16
    "Mthr Sword", "Mthr Shield", "Mthr Chain", "Mthr Scale", "Giant Fgn", "Mthr Bracers", // 23
    "Bardsword", "Fire Horn", "Litewand", // 29
    "Mthr Dagger", "Mthr Helm", "Mthr Gloves", "Mthr Axe", "Shuriken", "Mthr Plate", // 32
    "Molten Fgn", "Spell Spear", "Shield Ring", "Fin's Flute", "Kael's Axe", "Mthr Arrows", // 38
    "Dayblade", "Shield Staff", "Elf Cloak", "Hawkblade", // 44
    "Admt Sword", "Admt Shield", "Admt Helm", "Admt Gloves", "Pureblade", "Boomerang", // 48
    "Ali's Carpet", "Luckshield", "Dozer Fgn", "Admt Chain", "Death Stars", "Admt Plate", // 54
    "Admt Bracers", "Slayer Fgn", "Pure Shield", "Mage Staff", // 60
    "War Staff", "Thief Dagger", "Soul Mace", "Ogrewand", "Kato's bracer", "Sorerstaff", // 64
    "Galt's Flute", "Frost Horn", "Ag's Arrows", "Dmnd Shield", "Bard Bow", "Dmnd Helm", // 70
    "Elf Boots", "Vanquisher Fgn", "Conjurstaff", "Staff of Lor", // 76
    "Flame Sword", "Powerstaff", "Breath Ring", "Dragonshield", "Dmnd Plate", "Wargloves", // 80
    "Wizhelm", "Dragonwand", "Deathring", "Crystal Sword", "Speedboots", "Flame Horn", // 86
    "Zen Arrows", "Deathdrum", "Pipes of Pan", "Power Ring", // 92
    "Song Axe", "Trick Brick", "Dragon Fgn", "Mage Fgn", "Troll Ring", "Aram's Knife", // 96
    "Angra's Eye", "Herb Fgn", "Master Wand", "Brothers Fgn", "Dynamite", "Thor's Hammer", // 102
    "Stoneblade", "Holy Handgrenade", "Masterkey", "Nospin Ring", // 108
    "Crystal Lens", "Smokey Lens", "Black Lens", "Sphere of Lanatir", "Wand of Power", // 112
    "Acorn", "Wineskin", "Nightspear", "Tslotha's Head", "Tslotha's Heart", "Arefolia", // 117
    "Valarian's Bow", "Arws of Life", "Canteen", "Titan Plate", "Titan Shield", // 123
    "Titan Helm", "Fire Spear", "Willow Flute", "Firebrand", "Hold Sword", "Wand of Fury", // 128
    "Lightstar", "Crown of Truth", "Belt of Alliria", "Crystal Key", "Tao Ring", // 134
    "Stealth Arrows", "Yellow Staff", "Steady Eye", "Divine Halbard", "Incense", // 139
    "I-ching", "White Rose", "Blue Rose", "Red Rose", "Yellow Rose", "Rainbow Rose", // 144
    "Magic Triangle", "x", "Hammer of Wrath", "Ferofist's Helm", "x", "x", "Helm of Justice", // 150
    "Sceadu's Cloak", "Shadelance", "Black Arrows", // 157
    "Werra's Shield", "Strifespear", "Sheetmusic", "Right Key", "Left Key", "Lever", "Nut", // 160
    "Bolt", "Spanner", "Shadow Lock", "Shadow Door", "Misericorde", "Holy Avenger", // 167
    "Shadowshiv", "Kali's Garrote", "Flame Knife", // 173
    "Red's Stiletto", "Heartseeker", "x", "x", "x", "Dmnd Scale", "Holy TNT", // 176
    "Eternal Torch", "Oscon's Staff", "Angel's Ring", "Deathhorn", "Staff of Mangar", // 183
    "Telsa Ring", "Dmnd Bracers", "Death Fgn", "Thunder Sword", // 188
    "Poison Dagger", "Spark Blade", "Galvanic Oboe", "Harmonic Gem", "Tung Shield", // 192
    "Tung Plate", "Minstrels Glove", "Hunters Cloak", "Death Hammer", "Blood Mesh Robe", // 197
    "Soothing Balm", "Mages Cloak", "Familiar Fgn", "Hourglass", "Thieves Hood", // 202
    "Surehand Amulet", // 207
    "Thieves Dart", "Shrill Flute", "Angel's Harp", "The Book", "Trothh Lacne", "Dmnd Suit", // 208
    "Dmnd Flail", "Purple Heart", "Titan Bracers", "Eelskin Tunic", "Sorcerer's Hood", // 214
    "Dmnd Staff", "Crystal Gem", "Wand of Force", "Cli Lyre", "Youth Potion", // 219
    "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", // 224
    "Mthr Suit", "Titan Suit", "Mages Glove", "Flare Crystal", "Holy Missle", "Gods' Blade", // 240
    "Hunter Blade", "Staff of Gods", "Horn of Gods", // 246
};
// clang-format on

// One game's items: each code's name, and where picking an item presets its slot's uses, whether
// to 255 (true) or to 0 (false); no flags for a game whose picks preset nothing.
struct Items {
    // The position in the list is the item code, with no separate code stored: names[3] is
    // "Broadsword" in all three games. Quenfar 1 and 2 have 128 names each, Quenfar 3 has 249, so
    // a loop over the codes should take its end from the size of this list and not from a fixed
    // number.
    QStringList names;
    // Either empty or exactly as long as names, with the same index for the same item. Check for
    // empty before indexing. A false entry is not the same as no entry: false means that picking
    // the item sets the uses to 0, while an empty list means that picking leaves them alone.
    QList<bool> presets;
};

// Returns the tables by value, so a caller may change its copy without touching the shared
// constants; Qt's lists share their data until one is changed, which keeps the copy cheap. The
// games need separate tables because one code can carry different names: code 8 is "Mace" in
// Quenfar 1 but "Long Bow" in the other two, and code 18 is "Leather Glvs.", "Leather Glvs" and
// "Leather Gloves" in turn, the full stop included.
inline Items itemsOf(quenfar::GameKind kind)
{
    // There is no default case, so a compiler with switch warnings enabled can point out a game
    // added to the enumeration but not handled here.
    switch (kind) {
    case quenfar::GameKind::QF1:
        // The empty braces leave presets without entries. A list of 128 false values would say
        // something else, namely that every pick sets the uses to 0.
        return {Quenfar1Names, {}};
    // The braces give items a scope of its own. Without them the jump to the next case label would
    // pass over its initialization, which C++ does not allow.
    case quenfar::GameKind::QF2: {
        Items items;
        // Quenfar 2 keeps name and flag together in one table, so the pair is split here into the
        // two lists of the result. The walk must follow table order, because the position of a
        // pair is its code and nothing else records it. Binding by const reference avoids copying
        // each pair.
        for (const auto &[name, presetsUses] : Quenfar2Items) {
            items.names << name;
            // Appended in the same pass as the name, so both lists grow in step and neither can
            // lose an entry alone. For code 12 the pair {"Leather Armor", false} makes names[12]
            // "Leather Armor" and presets[12] false, so a pick sets the uses to 0; code 13, "Chain
            // Mail", gets true and thus 255.
            items.presets << presetsUses;
        }
        return items;
    }
    case quenfar::GameKind::QF3:
        // Names are not unique in this table: "x" stands at codes 151, 154, 155, 178 to 180 and
        // 224 to 239. A search by name finds only the first of them, so items should be addressed
        // by code. These entries also hold the later codes in place: dropping one of the sixteen
        // before "Mthr Suit" would move that item from 240 to 239.
        return {Quenfar3Names, {}};
    }
    // Reached only with a value that matches none of the cases, such as a number cast to the
    // enumeration. The caller then gets two empty lists, so a loop over the names does nothing and
    // a test that should compare items must check that there are some.
    return {};
}

} // namespace expecteditems
