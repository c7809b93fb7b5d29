// SPDX-License-Identifier: GPL-3.0-or-later
#include "items/itemtables.h"

namespace quenfar {

namespace {

// Quenfar 1 item codes 0 to 127.
constexpr Item Quenfar1ItemList[] = {
    {u"None"},           // 0
    {u"Torch"},          // 1
    {u"Lamp"},           // 2
    {u"Broadsword"},     // 3
    {u"Short Sword"},    // 4
    {u"Dagger"},         // 5
    {u"War Axe"},        // 6
    {u"Halbard"},        // 7
    {u"Mace"},           // 8
    {u"Staff"},          // 9
    {u"Buckler"},        // 10
    {u"Tower Shield"},   // 11
    {u"Leather Armor"},  // 12
    {u"Chain Mail"},     // 13
    {u"Scale Armor"},    // 14
    {u"Plate Armor"},    // 15
    {u"Robes"},          // 16
    {u"Helm"},           // 17
    {u"Leather Glvs."},  // 18
    {u"Gauntlets"},      // 19
    {u"Mandolin"},       // 20
    {u"Harp"},           // 21
    {u"Flute"},          // 22
    {u"Mthr Sword"},     // 23
    {u"Mthr Shield"},    // 24
    {u"Mthr Chain"},     // 25
    {u"Mthr Scale"},     // 26
    {u"Samurai Fgn"},    // 27
    {u"Bracers [6]"},    // 28
    {u"Bardsword"},      // 29
    {u"Fire Horn"},      // 30
    {u"Lightwand"},      // 31
    {u"Mthr Dagger"},    // 32
    {u"Mthr Helm"},      // 33
    {u"Mthr Gloves"},    // 34
    {u"Mthr Axe"},       // 35
    {u"Mthr Mace"},      // 36
    {u"Mthr Plate"},     // 37
    {u"Ogre Fgn"},       // 38
    {u"Lak's Lyre"},     // 39
    {u"Shield Ring"},    // 40
    {u"Dork Ring"},      // 41
    {u"Fin's Flute"},    // 42
    {u"Kael's Axe"},     // 43
    {u"Blood Axe"},      // 44
    {u"Dayblade"},       // 45
    {u"Shield Staff"},   // 46
    {u"Elf Cloak"},      // 47
    {u"Hawkblade"},      // 48
    {u"Admt Sword"},     // 49
    {u"Admt Shield"},    // 50
    {u"Admt Dagger"},    // 51
    {u"Admt Helm"},      // 52
    {u"Admt Gloves"},    // 53
    {u"Admt Mace"},      // 54
    {u"Broom"},          // 55
    {u"Pureblade"},      // 56
    {u"Exorwand"},       // 57
    {u"Ali's Carpet"},   // 58
    {u"Magic Mouth"},    // 59
    {u"Luckshield"},     // 60
    {u"Giant Fgn"},      // 61
    {u"Admt Chain"},     // 62
    {u"Admt Scale"},     // 63
    {u"Admt Plate"},     // 64
    {u"Bracers [4]"},    // 65
    {u"Arcshield"},      // 66
    {u"Pure Shield"},    // 67
    {u"Mage Staff"},     // 68
    {u"War Staff"},      // 69
    {u"Thief Dagger"},   // 70
    {u"Soul Mace"},      // 71
    {u"Wither Staff"},   // 72
    {u"Sorcerstaff"},    // 73
    {u"Sword of Pak"},   // 74
    {u"Heal Harp"},      // 75
    {u"Galt's Flute"},   // 76
    {u"Frost Horn"},     // 77
    {u"Dmnd Sword"},     // 78
    {u"Dmnd Shield"},    // 79
    {u"Dmnd Dagger"},    // 80
    {u"Dmnd Helm"},      // 81
    {u"Golem Fgn"},      // 82
    {u"Titan Fgn"},      // 83
    {u"Conjurstaff"},    // 84
    {u"Arc's Hammer"},   // 85
    {u"Staff of Lor"},   // 86
    {u"Powerstaff"},     // 87
    {u"Mournblade"},     // 88
    {u"Dragonshield"},   // 89
    {u"Dmnd Plate"},     // 90
    {u"Wargloves"},      // 91
    {u"Lorehelm"},       // 92
    {u"Dragonwand"},     // 93
    {u"Kiel's Compass"}, // 94
    {u"Speedboots"},     // 95
    {u"Flame Horn"},     // 96
    {u"Truthdrum"},      // 97
    {u"Spiritdrum"},     // 98
    {u"Pipes of Pan"},   // 99
    {u"Ring of Power"},  // 100
    {u"Deathring"},      // 101
    {u"Ybarrashield"},   // 102
    {u"Spectre Mace"},   // 103
    {u"Dag Stone"},      // 104
    {u"Arc's Eye"},      // 105
    {u"Ogrewand"},       // 106
    {u"Spirithelm"},     // 107
    {u"Dragon Fgn"},     // 108
    {u"Mage Fgn"},       // 109
    {u"Troll Ring"},     // 110
    {u"Troll Staff"},    // 111
    {u"Onyx Key"},       // 112
    {u"Crystal Sword"},  // 113
    {u"Stoneblade"},     // 114
    {u"Travelhelm"},     // 115
    {u"Death Dagger"},   // 116
    {u"Mongo Fgn"},      // 117
    {u"Lich Fgn"},       // 118
    {u"Eye"},            // 119
    {u"Master Key"},     // 120
    {u"Wizwand"},        // 121
    {u"Silvr Square"},   // 122
    {u"Silvr Circle"},   // 123
    {u"Silvr Triang"},   // 124
    {u"Thor Fgn"},       // 125
    {u"Old Man Fgn"},    // 126
    {u"Spectre Snare"},  // 127
};

// Quenfar 2 item codes 0 to 127 with their uses flags.
constexpr Item Quenfar2ItemList[] = {
    {u"None", false},           // 0
    {u"Torch", true},           // 1
    {u"Lamp", true},            // 2
    {u"Broadsword", true},      // 3
    {u"Short Sword", true},     // 4
    {u"Dagger", true},          // 5
    {u"War Axe", true},         // 6
    {u"Halbard", true},         // 7
    {u"Long Bow", true},        // 8
    {u"Staff", true},           // 9
    {u"Buckler", true},         // 10
    {u"Tower Shield", true},    // 11
    {u"Leather Armor", false},  // 12
    {u"Chain Mail", true},      // 13
    {u"Scale Armor", true},     // 14
    {u"Plate Armor", true},     // 15
    {u"Robes", true},           // 16
    {u"Helm", true},            // 17
    {u"Leather Glvs", false},   // 18
    {u"Gauntlets", true},       // 19
    {u"Mandolin", true},        // 20
    {u"Spear", true},           // 21
    {u"Arrows", true},          // 22
    {u"Mthr Sword", true},      // 23
    {u"Mthr Shield", true},     // 24
    {u"Mthr Chain", true},      // 25
    {u"Mthr Scale", true},      // 26
    {u"Giant Fgn", true},       // 27
    {u"Bracers [6]", true},     // 28
    {u"Bardsword", true},       // 29
    {u"Cold Horn", true},       // 30
    {u"Lightwand", true},       // 31
    {u"Mthr Dagger", true},     // 32
    {u"Mthr Helm", true},       // 33
    {u"Mthr Gloves", true},     // 34
    {u"Mthr Axe", true},        // 35
    {u"Shuriken", true},        // 36
    {u"Mthr Plate", true},      // 37
    {u"Molten Fgn", true},      // 38
    {u"Spell Spear", true},     // 39
    {u"Shield Ring", true},     // 40
    {u"Fin's Flute", true},     // 41
    {u"Kael's Axe", true},      // 42
    {u"Mthr Arrows", true},     // 43
    {u"Dayblade", true},        // 44
    {u"Shield Staff", true},    // 45
    {u"Elf Cloak", true},       // 46
    {u"Hawkblade", true},       // 47
    {u"Admt Sword", true},      // 48
    {u"Admt Shield", true},     // 49
    {u"Admt Helm", true},       // 50
    {u"Admt Gloves", true},     // 51
    {u"Pureblade", true},       // 52
    {u"Boomerang", true},       // 53
    {u"Ali's Carpet", true},    // 54
    {u"Luckshield", true},      // 55
    {u"Bolldozer Fgn", false},  // 56
    {u"Admt Chain", true},      // 57
    {u"Death Stars", true},     // 58
    {u"Admt Plate", true},      // 59
    {u"Bracers [4]", true},     // 60
    {u"Slayer Fgn", true},      // 61
    {u"Pure Shield", true},     // 62
    {u"Mage Staff", true},      // 63
    {u"War Staff", true},       // 64
    {u"Thief Dagger", true},    // 65
    {u"Soul Mace", true},       // 66
    {u"Ogrewand", true},        // 67
    {u"Kato's Bracer", true},   // 68
    {u"Sorcerstaff", true},     // 69
    {u"Galts Flute", true},     // 70
    {u"Frost Horn", true},      // 71
    {u"Ag's Arrows", true},     // 72
    {u"Dmnd Shield", true},     // 73
    {u"Bard Bow", true},        // 74
    {u"Dmnd Helm", true},       // 75
    {u"Elf Boots", true},       // 76
    {u"Van Fgn", true},         // 77
    {u"Conjurstaff", true},     // 78
    {u"Staff of Lor", true},    // 79
    {u"Ring of Return", false}, // 80
    {u"Powerstaff", true},      // 81
    {u"Breathring", true},      // 82
    {u"Dragonshield", true},    // 83
    {u"Dmnd Plate", true},      // 84
    {u"Wargloves", true},       // 85
    {u"Wizhelm", true},         // 86
    {u"Dragonwand", true},      // 87
    {u"Deathring", true},       // 88
    {u"Crystal Sword", false},  // 89
    {u"Speedboots", true},      // 90
    {u"Flame Horn", true},      // 91
    {u"Zen Arrows", true},      // 92
    {u"Drums of Death", false}, // 93
    {u"Pipes of Pan", true},    // 94
    {u"Ring of Power", true},   // 95
    {u"Song Axe", true},        // 96
    {u"Trick Brick", true},     // 97
    {u"Dragon Fgn", true},      // 98
    {u"Mastermage Fgn", false}, // 99
    {u"Troll Ring", true},      // 100
    {u"Aram's Knife", true},    // 101
    {u"Angra's Eye", true},     // 102
    {u"Herb Fgn", true},        // 103
    {u"Master Wand", true},     // 104
    {u"Brothers Fgn", true},    // 105
    {u"Dynamite", true},        // 106
    {u"Thor's Hammer", false},  // 107
    {u"Stoneblade", true},      // 108
    {u"Grenade", true},         // 109
    {u"Master Key", true},      // 110
    {u"Nospen Ring", true},     // 111
    {u"Torch!", true},          // 112
    {u"Sword of Zar", true},    // 113
    {u"Vial", true},            // 114
    {u"Item of K", true},       // 115
    {u"The Ring", true},        // 116
    {u"Troy P", true},          // 117
    {u"Dagger!", true},         // 118
    {u"Seg 1", true},           // 119
    {u"Seg 2", true},           // 120
    {u"Seg 3", true},           // 121
    {u"Seg 4", true},           // 122
    {u"Seg 5", true},           // 123
    {u"Seg 6", true},           // 124
    {u"Seg 7", true},           // 125
    {u"The Scepter", true},     // 126
    {u"Spectre Snare", true},   // 127
};

// Quenfar 3 item codes 0 to 248; the placeholder "x" stands at 22 of them.
constexpr Item Quenfar3ItemList[] = {
    {u"None"},              // 0
    {u"Torch"},             // 1
    {u"Lamp"},              // 2
    {u"Broadsword"},        // 3
    {u"Short Sword"},       // 4
    {u"Dagger"},            // 5
    {u"War Axe"},           // 6
    {u"Halbard"},           // 7
    {u"Long Bow"},          // 8
    {u"Staff"},             // 9
    {u"Buckler"},           // 10
    {u"Tower Shield"},      // 11
    {u"Leather Armor"},     // 12
    {u"Chain Mail"},        // 13
    {u"Scale Armor"},       // 14
    {u"Plate Armor"},       // 15
    {u"Robes"},             // 16
    {u"Helm"},              // 17
    {u"Leather Gloves"},    // 18
    {u"Gauntlets"},         // 19
    {u"Mandolin"},          // 20
    {u"Spear"},             // 21
    {u"Arrows"},            // 22
    {u"Mthr Sword"},        // 23
    {u"Mthr Shield"},       // 24
    {u"Mthr Chain"},        // 25
    {u"Mthr Scale"},        // 26
    {u"Giant Fgn"},         // 27
    {u"Mthr Bracers"},      // 28
    {u"Bardsword"},         // 29
    {u"Fire Horn"},         // 30
    {u"Litewand"},          // 31
    {u"Mthr Dagger"},       // 32
    {u"Mthr Helm"},         // 33
    {u"Mthr Gloves"},       // 34
    {u"Mthr Axe"},          // 35
    {u"Shuriken"},          // 36
    {u"Mthr Plate"},        // 37
    {u"Molten Fgn"},        // 38
    {u"Spell Spear"},       // 39
    {u"Shield Ring"},       // 40
    {u"Fin's Flute"},       // 41
    {u"Kael's Axe"},        // 42
    {u"Mthr Arrows"},       // 43
    {u"Dayblade"},          // 44
    {u"Shield Staff"},      // 45
    {u"Elf Cloak"},         // 46
    {u"Hawkblade"},         // 47
    {u"Admt Sword"},        // 48
    {u"Admt Shield"},       // 49
    {u"Admt Helm"},         // 50
    {u"Admt Gloves"},       // 51
    {u"Pureblade"},         // 52
    {u"Boomerang"},         // 53
    {u"Ali's Carpet"},      // 54
    {u"Luckshield"},        // 55
    {u"Dozer Fgn"},         // 56
    {u"Admt Chain"},        // 57
    {u"Death Stars"},       // 58
    {u"Admt Plate"},        // 59
    {u"Admt Bracers"},      // 60
    {u"Slayer Fgn"},        // 61
    {u"Pure Shield"},       // 62
    {u"Mage Staff"},        // 63
    {u"War Staff"},         // 64
    {u"Thief Dagger"},      // 65
    {u"Soul Mace"},         // 66
    {u"Ogrewand"},          // 67
    {u"Kato's bracer"},     // 68
    {u"Sorerstaff"},        // 69
    {u"Galt's Flute"},      // 70
    {u"Frost Horn"},        // 71
    {u"Ag's Arrows"},       // 72
    {u"Dmnd Shield"},       // 73
    {u"Bard Bow"},          // 74
    {u"Dmnd Helm"},         // 75
    {u"Elf Boots"},         // 76
    {u"Vanquisher Fgn"},    // 77
    {u"Conjurstaff"},       // 78
    {u"Staff of Lor"},      // 79
    {u"Flame Sword"},       // 80
    {u"Powerstaff"},        // 81
    {u"Breath Ring"},       // 82
    {u"Dragonshield"},      // 83
    {u"Dmnd Plate"},        // 84
    {u"Wargloves"},         // 85
    {u"Wizhelm"},           // 86
    {u"Dragonwand"},        // 87
    {u"Deathring"},         // 88
    {u"Crystal Sword"},     // 89
    {u"Speedboots"},        // 90
    {u"Flame Horn"},        // 91
    {u"Zen Arrows"},        // 92
    {u"Deathdrum"},         // 93
    {u"Pipes of Pan"},      // 94
    {u"Power Ring"},        // 95
    {u"Song Axe"},          // 96
    {u"Trick Brick"},       // 97
    {u"Dragon Fgn"},        // 98
    {u"Mage Fgn"},          // 99
    {u"Troll Ring"},        // 100
    {u"Aram's Knife"},      // 101
    {u"Angra's Eye"},       // 102
    {u"Herb Fgn"},          // 103
    {u"Master Wand"},       // 104
    {u"Brothers Fgn"},      // 105
    {u"Dynamite"},          // 106
    {u"Thor's Hammer"},     // 107
    {u"Stoneblade"},        // 108
    {u"Holy Handgrenade"},  // 109
    {u"Masterkey"},         // 110
    {u"Nospin Ring"},       // 111
    {u"Crystal Lens"},      // 112
    {u"Smokey Lens"},       // 113
    {u"Black Lens"},        // 114
    {u"Sphere of Lanatir"}, // 115
    {u"Wand of Power"},     // 116
    {u"Acorn"},             // 117
    {u"Wineskin"},          // 118
    {u"Nightspear"},        // 119
    {u"Tslotha's Head"},    // 120
    {u"Tslotha's Heart"},   // 121
    {u"Arefolia"},          // 122
    {u"Valarian's Bow"},    // 123
    {u"Arws of Life"},      // 124
    {u"Canteen"},           // 125
    {u"Titan Plate"},       // 126
    {u"Titan Shield"},      // 127
    {u"Titan Helm"},        // 128
    {u"Fire Spear"},        // 129
    {u"Willow Flute"},      // 130
    {u"Firebrand"},         // 131
    {u"Hold Sword"},        // 132
    {u"Wand of Fury"},      // 133
    {u"Lightstar"},         // 134
    {u"Crown of Truth"},    // 135
    {u"Belt of Alliria"},   // 136
    {u"Crystal Key"},       // 137
    {u"Tao Ring"},          // 138
    {u"Stealth Arrows"},    // 139
    {u"Yellow Staff"},      // 140
    {u"Steady Eye"},        // 141
    {u"Divine Halbard"},    // 142
    {u"Incense"},           // 143
    {u"I-ching"},           // 144
    {u"White Rose"},        // 145
    {u"Blue Rose"},         // 146
    {u"Red Rose"},          // 147
    {u"Yellow Rose"},       // 148
    {u"Rainbow Rose"},      // 149
    {u"Magic Triangle"},    // 150
    {u"x"},                 // 151
    {u"Hammer of Wrath"},   // 152
    {u"Ferofist's Helm"},   // 153
    {u"x"},                 // 154
    {u"x"},                 // 155
    {u"Helm of Justice"},   // 156
    {u"Sceadu's Cloak"},    // 157
    {u"Shadelance"},        // 158
    {u"Black Arrows"},      // 159
    {u"Werra's Shield"},    // 160
    {u"Strifespear"},       // 161
    {u"Sheetmusic"},        // 162
    {u"Right Key"},         // 163
    {u"Left Key"},          // 164
    {u"Lever"},             // 165
    {u"Nut"},               // 166
    {u"Bolt"},              // 167
    {u"Spanner"},           // 168
    {u"Shadow Lock"},       // 169
    {u"Shadow Door"},       // 170
    {u"Misericorde"},       // 171
    {u"Holy Avenger"},      // 172
    {u"Shadowshiv"},        // 173
    {u"Kali's Garrote"},    // 174
    {u"Flame Knife"},       // 175
    {u"Red's Stiletto"},    // 176
    {u"Heartseeker"},       // 177
    {u"x"},                 // 178
    {u"x"},                 // 179
    {u"x"},                 // 180
    {u"Dmnd Scale"},        // 181
    {u"Holy TNT"},          // 182
    {u"Eternal Torch"},     // 183
    {u"Oscon's Staff"},     // 184
    {u"Angel's Ring"},      // 185
    {u"Deathhorn"},         // 186
    {u"Staff of Mangar"},   // 187
    {u"Telsa Ring"},        // 188
    {u"Dmnd Bracers"},      // 189
    {u"Death Fgn"},         // 190
    {u"Thunder Sword"},     // 191
    {u"Poison Dagger"},     // 192
    {u"Spark Blade"},       // 193
    {u"Galvanic Oboe"},     // 194
    {u"Harmonic Gem"},      // 195
    {u"Tung Shield"},       // 196
    {u"Tung Plate"},        // 197
    {u"Minstrels Glove"},   // 198
    {u"Hunters Cloak"},     // 199
    {u"Death Hammer"},      // 200
    {u"Blood Mesh Robe"},   // 201
    {u"Soothing Balm"},     // 202
    {u"Mages Cloak"},       // 203
    {u"Familiar Fgn"},      // 204
    {u"Hourglass"},         // 205
    {u"Thieves Hood"},      // 206
    {u"Surehand Amulet"},   // 207
    {u"Thieves Dart"},      // 208
    {u"Shrill Flute"},      // 209
    {u"Angel's Harp"},      // 210
    {u"The Book"},          // 211
    {u"Trothh Lacne"},      // 212
    {u"Dmnd Suit"},         // 213
    {u"Dmnd Flail"},        // 214
    {u"Purple Heart"},      // 215
    {u"Titan Bracers"},     // 216
    {u"Eelskin Tunic"},     // 217
    {u"Sorcerer's Hood"},   // 218
    {u"Dmnd Staff"},        // 219
    {u"Crystal Gem"},       // 220
    {u"Wand of Force"},     // 221
    {u"Cli Lyre"},          // 222
    {u"Youth Potion"},      // 223
    {u"x"},                 // 224
    {u"x"},                 // 225
    {u"x"},                 // 226
    {u"x"},                 // 227
    {u"x"},                 // 228
    {u"x"},                 // 229
    {u"x"},                 // 230
    {u"x"},                 // 231
    {u"x"},                 // 232
    {u"x"},                 // 233
    {u"x"},                 // 234
    {u"x"},                 // 235
    {u"x"},                 // 236
    {u"x"},                 // 237
    {u"x"},                 // 238
    {u"x"},                 // 239
    {u"Mthr Suit"},         // 240
    {u"Titan Suit"},        // 241
    {u"Mages Glove"},       // 242
    {u"Flare Crystal"},     // 243
    {u"Holy Missle"},       // 244
    {u"Gods' Blade"},       // 245
    {u"Hunter Blade"},      // 246
    {u"Staff of Gods"},     // 247
    {u"Horn of Gods"},      // 248
};

} // namespace

// An item's code is stored nowhere: it is the row's position, since columnsOf() appends the names
// in list order and name() looks them up by index. The numbers beside the rows are only comments,
// so inserting or removing a row shifts every later code. The last row is 127, so highestCode()
// gives 127 and name(128) an empty string. With false as the second value, columnsOf() leaves the
// flags column empty and never reads a row's presetsUses, so hasUsesFlag() is false for every
// code. The table must outlive every catalogue filled from it, because the cells point at its
// text.
constinit const ItemTable Quenfar1Items{Quenfar1ItemList, false};
// The true makes columnsOf() append one flag text for each name, which keeps both columns the same
// length and lets one code index either. A flag of false still counts as a flag: code 12, Leather
// Armor, gives "False", so hasUsesFlag(12) is true while presetsUses(12) is false. Code 1, Torch,
// gives "True", and both are true. Code 128 is past the end, so its text is empty and both are
// false. Were the second value false, the flags written in the rows would be ignored and no item
// would preset its uses.
constinit const ItemTable Quenfar2Items{Quenfar2ItemList, true};
// The "x" rows must stay, because they hold the later names at their codes: without the one at
// 151, Hammer of Wrath would move from 152 to 151 and all the rows after it would shift too. To
// the catalogue an "x" is an ordinary name, so name(151) returns "x" rather than an empty string,
// and names() lists it once for each such code. A name therefore does not identify a code here;
// the position does. The 249 rows, codes 0 to 248, equal ItemCatalogue::RowCount, so a row added
// here needs that constant checked as well. No flags are held, as for Quenfar 1.
constinit const ItemTable Quenfar3Items{Quenfar3ItemList, false};

} // namespace quenfar
