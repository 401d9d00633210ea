# Shortens ctest's result lines for a terminal: ctest pads every name to the longest one, so a
# line is as wide as the longest test name plus forty columns. Each result becomes its status and
# time, then the name, folded under it when the line would pass 79 columns. "Start" lines of a
# parallel run are dropped; everything else (failure output, the summary) passes through.
/^ *Start +[0-9]+: / { next }
/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
    line = $0
    sub(/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: /, "", line)
    name = line
    sub(/ .*$/, "", name)
    rest = substr(line, length(name) + 1)
    sub(/^ *\.* */, "", rest)
    gsub(/ +/, " ", rest)
    head = sprintf("%-18s ", rest)
    if (length(head) + length(name) <= 79) {
        print head name
    } else {
        print head
        for (i = 1; i <= length(name); i += 74) print "    " substr(name, i, 74)
    }
    next
}
{ print }
