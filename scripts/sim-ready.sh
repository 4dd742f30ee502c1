# The terminal simulator's ready line for the shell scripts (run,
# scripts/screenshot, scripts/test-windows), which source this file: once
# its port is registered the simulator prints one line on standard output,
#   vadire-terminal-sim: COM<n> on <pty>
# (sim/ReadyLine.h, where the C++ side reads it too).

# sim_port FILE, sim_pty FILE: the COM number and the pseudo-terminal the
# ready line in FILE names; nothing before the line is there.
sim_port() {
  sed -n '1s/^vadire-terminal-sim: COM\([0-9][0-9]*\) on ..*$/\1/p' "$1" 2>/dev/null
}
sim_pty() {
  sed -n '1s/^vadire-terminal-sim: COM[0-9][0-9]* on \(..*\)$/\1/p' "$1" 2>/dev/null
}

# sim_wait FILE PID SECONDS: waits until FILE holds the ready line of the
# simulator PID. Fails when the simulator ends first or SECONDS pass.
sim_wait() {
  local file=$1 pid=$2 deadline=$((SECONDS + $3))
  until [ -n "$(sim_port "$file")" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
