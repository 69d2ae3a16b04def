# Build step: writes OUTPUT, a C++ source that defines the character array
# NAME holding the text of INPUT (which must not contain the sequence
# ")text").
file(READ ${INPUT} content)
file(WRITE ${OUTPUT}.tmp "// Made by the build from ${INPUT}.\nextern const char ${NAME}[];\nconst char ${NAME}[] = R\"text(${content})text\";\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
