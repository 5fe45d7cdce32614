# copy_demo_read_changelog(FILE VERSION_VAR EPOCH_VAR): reads the newest entry
# of the Debian changelog FILE, and sets VERSION_VAR to its version and
# EPOCH_VAR to its date in seconds since 1970 (UTC). The packages take their
# file times from that date, so that they depend on the source alone.

# days_since_epoch(YEAR MONTH DAY VAR): the civil date's day number, counted
# from 1970-01-01, by the proleptic Gregorian calendar.
function(days_since_epoch year month day var)
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
        math(EXPR month_from_march "${month} + 9")
    else()
        math(EXPR month_from_march "${month} - 3")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era
        "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
    set(${var} ${days} PARENT_SCOPE)
endfunction()

function(copy_demo_read_changelog file version_var epoch_var)
    file(STRINGS ${file} heading LIMIT_COUNT 1)
    if(NOT heading MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\) ")
        message(FATAL_ERROR "${file}: the first line is no changelog entry's heading")
    endif()
    set(version ${CMAKE_MATCH_1})

    # The entry's trailer: " -- NAME <EMAIL>  Wed, 16 Dec 2026 12:00:00 +0000".
    file(STRINGS ${file} lines)
    set(found FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([+-])([0-9][0-9])([0-9][0-9])$")
            set(found TRUE)
            foreach(index RANGE 1 9)
                set(field${index} ${CMAKE_MATCH_${index}})
            endforeach()
            break()
        endif()
    endforeach()
    if(NOT found)
        message(FATAL_ERROR "${file}: the newest entry has no trailer line with its date")
    endif()
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${field2} month)
    math(EXPR month "${month} + 1")
    # Two-digit fields lose a leading zero before they reach math().
    foreach(index 1 4 5 6 8 9)
        string(REGEX REPLACE "^0([0-9])$" "\\1" part${index} "${field${index}}")
    endforeach()
    math(EXPR offset "${part8} * 3600 + ${part9} * 60")
    if(field7 STREQUAL "-")
        math(EXPR offset "-${offset}")
    endif()
    days_since_epoch(${field3} ${month} ${part1} days)
    math(EXPR epoch
        "${days} * 86400 + ${part4} * 3600 + ${part5} * 60 + ${part6} - (${offset})")

    set(${version_var} ${version} PARENT_SCOPE)
    set(${epoch_var} ${epoch} PARENT_SCOPE)
endfunction()
