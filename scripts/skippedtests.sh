# shellcheck shell=bash
# Sourced by the scripts that run ctest with --output-junit FILE:
#   skipped_tests FILE   prints a line "why<TAB>case" for each case of a ctest entry that ctest
#                        counted as skipped: the reason the case gave (the line GoogleTest
#                        prints after "Skipped"), or ctest's own where the entry gave none;
#   skipped_summary      reads those lines and prints each reason once, with how many cases
#                        gave it and which tests they are.
skipped_tests() {   # JUnit file of ctest
  [ -f "$1" ] || return 0
  awk '
    function unescaped(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
      gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s)
      return s
    }
    function attribute(line, key,    rest) {
      rest = line
      if (!sub(".*[ \t]" key "=\"", "", rest)) return ""
      sub(/".*/, "", rest)
      return unescaped(rest)
    }
    /<testcase / {
      entry = attribute($0, "name"); sub(/  # .*/, "", entry)
      skipped = attribute($0, "status") == "notrun"
      ctest_reason = ""; gave = 0; running = entry; next_is_reason = 0
      next
    }
    skipped && /<skipped / { ctest_reason = "ctest: " attribute($0, "message"); next }
    skipped {
      line = $0; sub(/.*<system-out>/, "", line)
      if (next_is_reason) { print unescaped(line) "\t" running; gave = 1; next_is_reason = 0 }
      else if (line ~ /^\[ RUN      \] /) { running = substr(line, 14) }
      else if (line ~ /: Skipped$/) { next_is_reason = 1 }
    }
    /<\/testcase>/ {
      if (skipped && !gave) print ctest_reason "\t" entry
      skipped = 0
    }
  ' "$1"
}

skipped_summary() {
  awk -F '\t' '
    !($1 in count) { order[++reasons] = $1 }
    {
      count[$1]++
      test = $2; sub(/\/.*/, "", test)
      if (!(($1, test) in cases)) tests[$1] = tests[$1] (tests[$1] == "" ? "" : ", ") test
      cases[$1, test]++
    }
    END {
      for (i = 1; i <= reasons; i++) {
        r = order[i]
        printf "  %d %s skipped: %s\n", count[r], count[r] == 1 ? "case" : "cases", r
        n = split(tests[r], list, ", ")
        for (j = 1; j <= n; j++)
          printf "      %s%s\n", list[j], (cases[r, list[j]] > 1 ? " (" cases[r, list[j]] " cases)" : "")
      }
    }
  '
}
