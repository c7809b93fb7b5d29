# SPDX-License-Identifier: GPL-3.0-or-later
# Fails unless the players' documents cover every game of charfile/gamekind.h: README.md a section
# on its file ("### Quenfar N: ..."), the manual page its command of the Character menu, and the
# metainfo a line of its list of what the editor opens. Run by CTest:
#   cmake -DSOURCE=<the project's root> -P playersdocs.cmake
file(STRINGS ${SOURCE}/charfile/gamekind.h count_line REGEX "GameCount = [0-9]+")
if(NOT count_line MATCHES "GameCount = ([0-9]+)")
    message(FATAL_ERROR "No GameCount found in charfile/gamekind.h")
endif()
set(game_count ${CMAKE_MATCH_1})

file(READ ${SOURCE}/README.md readme)
file(READ ${SOURCE}/packaging/quenfar-editor.1.in manual)
file(READ ${SOURCE}/packaging/org.quenfar.CharacterEditor.metainfo.xml metainfo)
set(missing)
foreach(game RANGE 1 ${game_count})
    foreach(place IN ITEMS "readme|### Quenfar ${game}: " "manual|\"Edit a Quenfar ${game} Character\""
                           "metainfo|<li>Quenfar ${game} ")
        string(REPLACE "|" ";" place "${place}")
        list(GET place 0 document)
        list(GET place 1 wanted)
        string(FIND "${${document}}" "${wanted}" found)
        if(found EQUAL -1)
            list(APPEND missing "${document} lacks “${wanted}”")
        endif()
    endforeach()
endforeach()
if(missing)
    list(JOIN missing "\n  " missing)
    message(FATAL_ERROR "The players' documents leave a game out:\n  ${missing}")
endif()
message(STATUS "README.md, the manual page and the metainfo cover all ${game_count} games")
