#!/bin/sh
# Stands in for Windows PowerShell in the voice tests: it is copied as "powershell" into a folder
# put first on the search path, and speaks the speech script's line protocol in the way that
# QUILLET_STANDIN_MODE asks. It writes its arguments (one per line) to QUILLET_STANDIN_ARGS and
# its process id to QUILLET_STANDIN_PID when those are set.
PATH=/usr/bin:/bin:$PATH
[ -n "$QUILLET_STANDIN_PID" ] && echo $$ > "$QUILLET_STANDIN_PID"
[ -n "$QUILLET_STANDIN_ARGS" ] && printf '%s\n' "$@" > "$QUILLET_STANDIN_ARGS"
text=${QUILLET_STANDIN_TEXT:-Basmati Rice}

case "$QUILLET_STANDIN_MODE" in
text)
    # A byte-order mark before the first line, CR LF line ends, padding, a second listening line.
    printf '\357\273\277STATE:LISTENING\r\n'
    sleep 0.2
    printf 'STATE:LISTENING\r\n'
    printf '  TEXT:  %s  \r\n' "$text"
    ;;
late-text)
    printf 'STATE:LISTENING\n'
    sleep 1.5
    printf 'TEXT:%s\n' "$text"
    ;;
very-late-text)
    # A text long after listening began: a capture that ends sooner was cut short.
    printf 'STATE:LISTENING\n'
    sleep 5
    printf 'TEXT:%s\n' "$text"
    ;;
error)
    printf 'STATE:LISTENING\n'
    printf 'ERR:No speech heard on mic. Speak right after "Speak NOW!" appears, or tap box & press Win + H.\n'
    ;;
silent)
    printf 'STATE:LISTENING\n'
    exec sleep 60
    ;;
garbage)
    printf 'hello\nTEXTX\nSTATE:LISTENINGX\n\n'
    printf '\377\376 Bad\000 input \200\r\nsecond line\n' >&2
    exit 3
    ;;
reads-input)
    # Reads its standard input to the end first, as a console program may.
    cat > /dev/null
    printf 'TEXT:%s\n' "$text"
    ;;
quiet)
    exit 0
    ;;
quiet-failure)
    exit 1
    ;;
two-texts)
    printf 'ERR:ignored because a text came\nTEXT:first\nTEXT:second\n'
    ;;
empty-text)
    printf 'TEXT:   \nERR:  Microphone unavailable. Type product name or press Win + H to dictate.  \n'
    ;;
split-lines)
    # A line end split across two writes, a lone CR as a line end, no line end at the very end.
    printf 'STATE:LISTENING\r'
    sleep 0.2
    printf '\nERR:first\rTEXT:%s' "$text"
    ;;
*)
    echo "unknown mode: $QUILLET_STANDIN_MODE" >&2
    exit 2
    ;;
esac
