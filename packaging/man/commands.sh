#!/bin/sh
# commands.sh <kettrix> <output>: the COMMANDS section of kettrix(1) for help2man, made of each
# command's own --help text, for every command that `kettrix --help` lists.
set -eu
tool=$1
output=$2

# Text as roff: backslashes printed as such, no line taken for a request.
roff() {
    sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}

commands=$("$tool" --help | sed -n '/^[A-Za-z]*commands:$/,/^$/p' |
    sed -n 's/^  *\([a-z][a-z-]*\)  .*/\1/p')
if [ -z "$commands" ]; then
    echo "commands.sh: '$tool --help' lists no commands under a line 'commands:'" >&2
    exit 1
fi
{
    echo "[COMMANDS]"
    for command in $commands; do
        "$tool" "$command" --help >"$output.part"
        printf '.SS "%s"\n' "$(head -n 1 "$output.part" | sed 's/^[Uu]sage: //' | roff)"
        echo ".nf"
        tail -n +2 "$output.part" | sed '1{/^$/d}' | roff
        echo ".fi"
    done
} >"$output.part2"
rm -f "$output.part"
mv "$output.part2" "$output"
