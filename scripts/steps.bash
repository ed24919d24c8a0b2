# The steps of the scripts, sourced by them: each step says one line on the
# terminal, and what its commands print goes to a log, which is shown when
# the step fails.
#
#   step_log FILE                 the log of the steps that follow, made anew
#   step WHAT COMMAND [ARG...]    says WHAT, runs the command with its output
#                                 in the log, and ends with "done"; a command
#                                 that fails shows its output and ends the
#                                 script with its status
#   step_result TEXT              ends the line of a step with TEXT in place
#                                 of "done" (inside the step's command)
#
# Without a log (a script run on its own) the output shows as it comes. A
# step inside a step's command (one script run by another) is only run: its
# output goes to the outer step's log.

step_log() {
  mkdir -p "$(dirname "$1")"
  : >"$1"
  TRAXGEN_STEP_LOG="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  export TRAXGEN_STEP_LOG
}

step_result() {
  if [ -n "${TRAXGEN_STEP_RESULT:-}" ]; then printf '%s\n' "$1" >"$TRAXGEN_STEP_RESULT"; fi
}

step() {
  local what="$1"
  shift
  if [ -n "${TRAXGEN_IN_STEP:-}" ] || [ -z "${TRAXGEN_STEP_LOG:-}" ]; then
    echo "$what"
    "$@"
    return
  fi
  printf '%s ... ' "$what"
  local start status=0 result
  start="$(stat -c %s "$TRAXGEN_STEP_LOG")"
  result="$(mktemp)"
  printf '== %s\n' "$what" >>"$TRAXGEN_STEP_LOG"
  # In a subshell of its own, where a failing command ends the step (set -e
  # does not hold in a command whose status is tested).
  set +e
  (
    set -e
    export TRAXGEN_IN_STEP=1 TRAXGEN_STEP_RESULT="$result"
    "$@"
  ) >>"$TRAXGEN_STEP_LOG" 2>&1
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    rm -f "$result"
    echo "failed"
    {
      tail -c +"$((start + 1))" "$TRAXGEN_STEP_LOG"
      echo "failed with exit status $status: $what; its output is above, and the output" \
           "of every step in ${TRAXGEN_STEP_LOG#"$PWD/"}"
    } >&2
    exit "$status"
  fi
  if [ -s "$result" ]; then cat "$result"; else echo "done"; fi
  rm -f "$result"
}
