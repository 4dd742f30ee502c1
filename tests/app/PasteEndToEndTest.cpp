// Pastes that would smuggle a command line onto the wire, made in the built
// VADire program on a virtual X display: the clipboard is set with xclip,
// Ctrl+V (or a middle click, for the primary selection) pastes into the
// product type or the MAC field, and a click on "写入" must bring up the box
// naming the field, leave "通讯异常." in the result list, and send nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/app/XvfbSession.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"

namespace {

// Positions are in dialog units of the 299 x 203 template, scaled to the
// window. The box and the result list copy their text with Ctrl+C; each
// copy is awaited by watching the clipboard change.
constexpr const char* kPasteDriver = R"sh(
set -eu
exe=$1 port=$2 name=$3 field=$4 how=$5 paste=$6 out=$7
"$exe" & pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orvane VADire' | head -n1)
xdotool windowfocus --sync "$wid"
eval "$(xdotool getwindowgeometry --shell "$wid")"
at() { echo $(($1 * WIDTH / 299)) $(($2 * HEIGHT / 203)); }
click() { xdotool mousemove --window "$wid" $(at "$1" "$2") click "${3:-1}"; }
# Sets the clipboard to a marker, runs a copy, waits until the clipboard
# holds something else and writes that to a file.
copy_to() {
  echo -n '(nothing copied)' | xclip -selection clipboard -i 2>/dev/null
  "$@"
  for _ in $(seq 100); do
    xclip -o -selection clipboard > "$out/copied" 2>/dev/null || true
    [ "$(cat "$out/copied")" != '(nothing copied)' ] && return 0
    sleep 0.1
  done
  echo "nothing was copied"; exit 1
}
visible_box() { xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n1; }
# xclip takes the selection in a process of its own after the command has
# returned; a paste before that would bring the previous owner's text.
offer() {
  xclip -selection "$1" -i "$paste" 2>/dev/null
  for _ in $(seq 100); do
    xclip -o -selection "$1" 2>/dev/null | cmp -s - "$paste" && return 0
    sleep 0.1
  done
  echo "xclip did not take the $1 selection"; exit 1
}

xdotool type --delay 40 "$port"          # the focus starts in the port list
case "$field" in
  product) x=120 y=49 ;;                 # 产品类型 is selected from the start
  mac) x=120 y=67; click 20 66 ;;        # MAC地址
esac
if [ "$how" = middle ]; then
  offer primary
  click $x $y 2
else
  click $x $y
  xdotool key ctrl+a
  offer clipboard
  xdotool key ctrl+v
fi
click 263 13                             # 写入

box=$(timeout 15 xdotool search --sync --onlyvisible --name "^$name\$" | head -n1)
copy_to xdotool windowfocus --sync "$box" key ctrl+c
mv "$out/copied" "$out/box"
xdotool key Return
for _ in $(seq 100); do [ -z "$(visible_box)" ] && break; sleep 0.1; done

copy_to eval 'click 100 167; xdotool key ctrl+c'   # the first line of the result list
mv "$out/copied" "$out/list"

xdotool windowfocus --sync "$wid" key Escape
wait $pid
)sh";

struct PasteCase {
    std::string name;
    std::string field;  // "product" or "mac"
    std::string how;    // "ctrl+v" or "middle"
    std::string text;   // the bytes on the clipboard
    std::string fieldName;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PastedLineEnd : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PastedLineEnd, IsRefusedNamingTheFieldAndNothingIsSent)
{
    if (const std::string missing = MissingSessionTools({"xclip"}); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " (packages xvfb, xauth, xdotool, xclip)";
    const PasteCase& c = GetParam();
    ScopedRuntimeDir runtimeDir;
    SimulatorProcess sim;
    XvfbSession session("RenamedVADire");
    const std::string paste = session.WorkDir() + "/paste";
    std::ofstream(paste, std::ios::binary) << c.text;

    ASSERT_TRUE(
        session.Run(kPasteDriver, {session.ProgramPath(), sim.PortText(), session.ProgramName(),
                                   c.field, c.how, paste, session.WorkDir()}))
        << session.Output();

    const std::string rule = "---------------------------\n";
    EXPECT_EQ(FileText(session.WorkDir() + "/box"),
              rule + session.ProgramName() + "\n" + rule + "“" + c.fieldName +
                  "”中有回车、换行等控制字符，未发送.\n" + rule);
    EXPECT_EQ(FileText(session.WorkDir() + "/list"), "通讯异常.");
    EXPECT_TRUE(sim.WireLines().empty());
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Pastes, PastedLineEnd,
    ::testing::Values(
        PasteCase{"ProductTypeCrLf", "product", "ctrl+v", "vEdge\r\nQZ_EEP 43", "产品类型"},
        PasteCase{"ProductTypeLf", "product", "ctrl+v", "vEdge\nQZ_EEP 43", "产品类型"},
        PasteCase{"ProductTypeNul", "product", "ctrl+v", "vEdge\0QZ_EEP 43"s, "产品类型"},
        PasteCase{"ProductTypeMiddleClickLf", "product", "middle", "vEdge\nQZ_EEP 43", "产品类型"},
        PasteCase{"MacCrLf", "mac", "ctrl+v", "02:5A:C1:01:02:03\"\r\nXP0000 0958\r\nXP0701\r\n\"",
                  "MAC地址"},
        PasteCase{"MacLf", "mac", "ctrl+v", "02:5A:C1:01:02:03\"\nXP0000 0958\nXP0701\n\"",
                  "MAC地址"},
        PasteCase{"MacNul", "mac", "ctrl+v", "02:5A:C1:01:02:03\0XP0701"s, "MAC地址"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
