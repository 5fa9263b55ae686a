# fish completion for vume: its switches, and the word that names where to
# start and what to delete, offered only where vume takes it. A directory
# is one below the current directory (where vume starts), reached through
# no symbolic link, hidden directory or mount point; a path from / leads
# into the current directory; an extension comes with its dot, from the
# names of the files here, of any length (in batch mode never
# EXE, COM, SYS or BAT). vume takes one such word.

# The mount points below the start, as the file system names them.
function __vume_mount_points
    set -l start (pwd -P)
    set -l below $start/
    test $start = / && set below /
    test -r /proc/self/mountinfo || return
    while read -l id parent device root point rest
        set point (printf '%b' $point) # \040 is a blank
        string match -q -- "$below?*" $point
        and string sub -s (math (string length -- $below) + 1) -- $point
    end </proc/self/mountinfo
end

# Whether vume takes the relative path $argv[1] as a start directory: it
# stays below the start, and no level of it is hidden, a link, or a mount
# point (one of $argv[2..]). A last level with a leading dot is an
# extension (docs/.old).
function __vume_takes_directory
    set -l levels (string split / -- $argv[1])
    set -l mounts $argv[2..-1]
    string match -q -- '.*' $levels[-1] && return 1
    set -l kept
    for level in $levels
        switch $level
            case '' .
            case ..
                test (count $kept) -gt 0 || return 1
                set -e kept[-1]
            case '.*'
                return 1
            case '*'
                set -a kept $level
                set -l path (string join / -- $kept)
                test -L $path && return 1
                contains -- $path $mounts && return 1
        end
    end
    return 0
end

# The directories vume would start in that begin with the relative path
# $argv[1], each with $argv[2] before it and a slash after it.
function __vume_directories
    set -l typed $argv[1]
    set -l mounts (__vume_mount_points)
    set -l parent (string match -r -- '^.*/' $typed)
    or set parent ''
    set -l length (string length -- $typed)
    # Directories themselves: a link to one is no directory here.
    for found in $parent*/
        set found (string replace -r -- '/$' '' $found)
        test (string sub -l $length -- $found) = "$typed" || continue
        test -L $found && continue
        __vume_takes_directory $found $mounts && printf "%s\n" $argv[2]$found/
    end
end

# The extensions of the files here that begin with $argv[1] (".b");
# $argv[2] is 1 in batch mode.
function __vume_extensions
    set -l typed (string lower -- $argv[1])
    set -l seen
    for name in *.*
        test -f $name -a ! -L $name || continue
        set -l extension (string replace -r -- '.*\.' '' $name)
        set -l lower (string lower -- $extension)
        string match -qr -- '^[^[:space:][:cntrl:]:*?]+$' $extension || continue
        test (string sub -l (string length -- $typed) -- .$lower) = "$typed" || continue
        if test $argv[2] = 1
            contains -- $lower exe com sys bat && continue
        end
        contains -- $lower $seen && continue
        set -a seen $lower
        printf "%s\n" .$extension
    end
end

function __vume_candidates
    set -l current (commandline -ct | string unescape)
    set -l operand 0
    set -l batch 0
    set -l ended 0
    set -l count 0
    for word in (commandline -opc)[2..-1]
        if test $ended = 1
            test -n "$word" && set operand 1
            continue
        end
        # The word after --jobs is its count, whatever it looks like.
        if test $count = 1
            set count 0
            continue
        end
        test "$word" = --jobs && set count 1
        switch (string lower -- $word)
            case --
                set ended 1
            case /b -b -n --dry-run
                set batch 1
            case /e '/?' '?' /h '-*'
            case '?*'
                set operand 1
        end
    end
    # The count --jobs awaits is typed.
    test $count = 1 && return
    set -l length (string length -- $current)
    set -l offer_switches 0
    if string match -qr -- '^[-/]' "$current"; or test $operand = 1 -a -z "$current"
        test $ended = 0 && set offer_switches 1
    end
    if test $offer_switches = 1
        for switch in /b /e '/?' -b -e -n -h --dry-run --trash --jobs --help --version --
            test (string sub -l $length -- $switch) = "$current" && printf "%s\n" $switch
        end
    end
    # One word names the start and the extension; vume refuses a second.
    test $operand = 1 && return
    test $ended = 0 && string match -q -- '-*' $current && return
    switch $current
        case '~*'
            # the shell spells a home directory out; type it from /
        case '/*'
            set -l physical (pwd -P)
            for start in $PWD $physical
                set -l below $start/
                test $start = / && set below /
                set -l belowLength (string length -- $below)
                if test (string sub -l $belowLength -- $current) = "$below"
                    __vume_directories (string sub -s (math $belowLength + 1) -- $current) $below
                else if test (string sub -l $length -- $below) = "$current"
                    printf "%s\n" $start/
                end
                test $PWD = $physical && break
            end
        case .
            __vume_extensions $current $batch
        case './*' .. '../*'
            __vume_directories $current ''
        case '.*'
            __vume_extensions $current $batch
        case '*'
            __vume_directories $current ''
    end
end

complete -c vume -f -a '(__vume_candidates)'
