// vadire-rcgen OUTPUT: writes the dialog templates (102, 100) and the string
// table of VADire.rc from the tables in ui/DialogTemplate.cpp, so that the
// Windows program's resources and the Qt dialogs come from one source. The
// output is UTF-8 resource-script text for a script already in code page
// 65001 that includes <windows.h> and <commctrl.h>.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/DialogTemplate.h"
#include "ui/Resource.h"

namespace {

// A quoted resource-script string: quotes doubled, backslashes escaped.
std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += "\"\"";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out + "\"";
}

struct SKindForm {
    const char* windowClass;
    const char* type;  // the style bits of the control's type, or null
};

SKindForm FormOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label: return {"Static", "SS_LEFT"};
    case ControlKind::Picture: return {"Static", "SS_ICON"};
    case ControlKind::PushButton: return {"Button", "BS_PUSHBUTTON"};
    case ControlKind::DefPushButton: return {"Button", "BS_DEFPUSHBUTTON"};
    case ControlKind::GroupBox: return {"Button", "BS_GROUPBOX"};
    case ControlKind::RadioButton: return {"Button", "BS_AUTORADIOBUTTON"};
    case ControlKind::ComboBox: return {"ComboBox", "CBS_DROPDOWN"};
    case ControlKind::Edit: return {"Edit", "ES_LEFT"};
    case ControlKind::IpAddress: return {"SysIPAddress32", nullptr};
    case ControlKind::ListBox: return {"ListBox", nullptr};
    }
    throw std::logic_error("a control kind without a window class");
}

// The window style that stands for one of the table's styles on a kind of
// control; a style the kind cannot take is an error in the table.
std::string StyleName(ControlStyle style, const SControlTemplate& control)
{
    const ControlKind kind = control.kind;
    switch (style) {
    case kStyleTabStop: return "WS_TABSTOP";
    case kStyleGroup: return "WS_GROUP";
    case kStyleDisabled: return "WS_DISABLED";
    case kStyleVScroll: return "WS_VSCROLL";
    case kStyleBorder: return "WS_BORDER";
    case kStyleSort:
        if (kind == ControlKind::ListBox)
            return "LBS_SORT";
        if (kind == ControlKind::ComboBox)
            return "CBS_SORT";
        break;
    case kStyleNotify:
        if (kind == ControlKind::ListBox)
            return "LBS_NOTIFY";
        break;
    case kStyleNoIntegralHeight:
        if (kind == ControlKind::ListBox)
            return "LBS_NOINTEGRALHEIGHT";
        break;
    case kStyleAutoHScroll:
        if (kind == ControlKind::Edit)
            return "ES_AUTOHSCROLL";
        break;
    case kStyleNoPrefix:
        if (kind == ControlKind::Label)
            return "SS_NOPREFIX";
        break;
    case kStyleNone: break;
    }
    throw std::invalid_argument(std::string(control.pszName) +
                                ": a style its kind of control cannot take");
}

std::string Styles(const SControlTemplate& control)
{
    std::vector<std::string> names;
    if (const char* type = FormOf(control.kind).type)
        names.emplace_back(type);
    for (unsigned bit = 1; bit != 0 && bit <= control.styles; bit <<= 1) {
        if ((control.styles & bit) != 0)
            names.push_back(StyleName(static_cast<ControlStyle>(bit), control));
    }
    if (names.empty())
        return "0";
    std::string text = names.front();
    for (std::size_t i = 1; i < names.size(); ++i)
        text += " | " + names[i];
    return text;
}

void WriteDialog(std::ostream& out, const SDialogTemplate& dlg)
{
    out << dlg.nId << " DIALOGEX 0, 0, " << dlg.cx << ", " << dlg.cy << "\n"
        << "STYLE DS_SETFONT | DS_MODALFRAME | DS_FIXEDSYS"
        << (dlg.bAppWindow ? " | DS_CENTER" : "") << " | WS_POPUP"
        << (dlg.bAppWindow ? " | WS_VISIBLE" : "") << " | WS_CAPTION | WS_SYSMENU"
        << (dlg.bMinimizeBox ? " | WS_MINIMIZEBOX" : "") << "\n";
    if (dlg.bAppWindow)
        out << "EXSTYLE WS_EX_APPWINDOW\n";
    out << "CAPTION " << Quoted(dlg.caption) << "\n"
        << "FONT " << dlg.nFontPointSize << ", \"MS Shell Dlg\", 0, 0, 0x1\n"
        << "BEGIN\n";
    for (const SControlTemplate& control : dlg.controls) {
        // A picture shows the application icon, named by its number.
        const std::string text = control.kind == ControlKind::Picture
                                     ? std::to_string(IDR_MAINFRAME)
                                     : Quoted(control.caption);
        out << "    CONTROL " << text << ", " << control.nId << ", \""
            << FormOf(control.kind).windowClass << "\", " << Styles(control) << ", " << control.x
            << ", " << control.y << ", " << control.cx << ", " << control.cy << "  // "
            << control.pszName << "\n";
    }
    out << "END\n\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vadire-rcgen OUTPUT\n");
        return 2;
    }
    try {
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out << "// Written by vadire-rcgen (res/win32/rcgen) from ui/DialogTemplate.cpp at\n"
               "// build time: the dialog templates and string table of VADire.rc.\n\n";
        WriteDialog(out, AboutDialogTemplate());
        WriteDialog(out, MainDialogTemplate());
        out << "STRINGTABLE\nBEGIN\n    " << IDS_ABOUTBOX << " "
            << Quoted(LoadStringResource(IDS_ABOUTBOX)) << "\nEND\n";
        out.close();
        if (!out)
            throw std::runtime_error(std::string("cannot write ") + argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vadire-rcgen: %s\n", e.what());
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
