# shellcheck shell=sh
# How the documents state the output, for the tests that read them. Sourced
# after testlib.sh.

# The documents a reader reads, as the source's folder holds them (a pattern
# for the shell to expand there); the phrases in which they state a value of
# the output ("holding 11", "set to 77", "i = 77") and count its lines ("six
# lines"), as extended regular expressions; number_word N: N, from 1 to 12,
# as the documents count.
# shellcheck disable=SC2034 # for the scripts that source this file
reader_documents='README.md CONTRIBUTING.md docs/*.md man/*.in packaging/*/*.in'
# shellcheck disable=SC2034
value_phrase='(holding|holds|to|i =|constructor:|Destructor:) [0-9]+'
# shellcheck disable=SC2034
count_phrase='(one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve) lines'
number_word() {
    echo one two three four five six seven eight nine ten eleven twelve | cut -d ' ' -f "$1"
}
