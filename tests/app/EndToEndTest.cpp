// The built VADire program on a virtual X display, driven with real key and
// mouse events (xdotool) against the terminal simulator on a pseudo-terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/XvfbSession.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"

namespace {

// The operator's session. Positions are in dialog units of the 299 x 203
// template and scaled to the window's size, whatever the font. The program
// runs under another name, so the message box's caption shows that name.
constexpr const char* kDriver = R"sh(
set -eu
exe=$1 port=$2 name=$3
"$exe" & pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orvane VADire' | head -n1)
xdotool windowfocus --sync "$wid"
eval "$(xdotool getwindowgeometry --shell "$wid")"
click() { xdotool mousemove --window "$wid" $(($1 * WIDTH / 299)) $(($2 * HEIGHT / 203)) click 1; sleep 0.3; }

xdotool type --delay 40 "$port"   # the focus starts in the port list
click 20 66                       # MAC地址
click 203 13                      # 读取: the address read comes back into the MAC field
sleep 1
xdotool key Tab Return            # from 读取 on to 写入, Enter: write it back
sleep 1

# No port: the refusal's box carries the program's name.
click 60 13
xdotool key ctrl+a BackSpace Return
box=$(timeout 15 xdotool search --sync --onlyvisible --name "^$name\$" | head -n1)
xdotool windowfocus --sync "$box" key Return
sleep 0.5

xdotool windowfocus --sync "$wid" key Escape
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "still running after Escape"; exit 1; fi
wait $pid
)sh";

}  // namespace

TEST(EndToEnd, OperatorReadsMacWritesItBackAndClosesWithEscape)
{
    if (const std::string missing = MissingSessionTools(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " (packages xvfb, xauth, xdotool)";
    ScopedRuntimeDir runtimeDir;
    SimulatorProcess sim;
    XvfbSession session("RenamedVADire");
    ASSERT_TRUE(
        session.Run(kDriver, {session.ProgramPath(), sim.PortText(), session.ProgramName()}))
        << session.Output();

    const std::vector<std::string> expected = {
        "XP0000 0958\r\n", "XP3301\r\n",                        // the Read
        "XP0000 0958\r\n", "XP3301 \"02:5A:C1:00:00:01\"\r\n",  // the address written back
    };
    EXPECT_EQ(sim.WireLines(), expected) << session.Output();
}
