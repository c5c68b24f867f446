# Prints the command-line examples of a Markdown file, one a line as "LINE<TAB>COMMAND": the
# lines that start with "quillgrid-cli " in its sh code blocks (fenced as ```sh) and its
# indented code blocks (four spaces or more after a blank line), without their indent.
# Other fences (```text for the usage lines, ```cmake ...) hold no examples.
function example(text) {
    sub(/^ +/, "", text)
    if (index(text, "quillgrid-cli ") == 1)
        printf "%d\t%s\n", NR, text
}

/^ *```/ {
    if (fence == "") {
        fence = $0
        sub(/^ *```/, "", fence)
        if (fence == "")
            fence = "plain"
    } else {
        fence = ""
    }
    indented = 0
    blank = 0
    next
}
fence == "sh" { example($0); next }
fence != "" { next }
/^ *$/ { blank = 1; next }
{
    indented = (blank || indented) && /^    /
    blank = 0
    if (indented)
        example($0)
}
