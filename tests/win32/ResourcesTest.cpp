// The resources of VADire.exe as the system reads them: dialog templates
// 102 and 100 control by control against the dialog tables every front end
// builds from, string 101, icon 128, the version information and the
// manifest, all in the language Chinese (PRC).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/win32/WineHarness.h"
#include "ui/DialogTemplate.h"
#include "ui/Resource.h"
#include "ui/win32/WideText.h"

#include <commctrl.h>

namespace {

// Every lookup in this file asks for this language, and FindResourceExW matches it exactly, so a
// resource present only in another language reads as missing.
const WORD kChinesePrc = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// Resource types, by number.
constexpr WORD kTypeDialog = 5;
// The same numbers as RT_GROUP_ICON and RT_MANIFEST; Find passes them through MAKEINTRESOURCEW as
// integer type ids.
constexpr WORD kTypeGroupIcon = 14;
constexpr WORD kTypeManifest = 24;

// VADire.exe loaded as a data file, so its resources can be read without
// running it.
class CProgramResources {
public:
    // Loaded as a data file and image resource, no code of the program runs; a failed load leaves
    // m_hModule null, which the fixture's SetUp asserts against before any test body runs.
    CProgramResources()
        : m_hModule(::LoadLibraryExW(Widen(WinePath(VADIRE_EXE_PATH)).c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~CProgramResources()
    {
        // Covers a failed load, where there is no module to free.
        if (m_hModule != nullptr)
            ::FreeLibrary(m_hModule);
    }
    // Copying is deleted so that the module is freed exactly once.
    CProgramResources(const CProgramResources&) = delete;
    CProgramResources& operator=(const CProgramResources&) = delete;

    HMODULE Module() const { return m_hModule; }

    // The bytes of a resource in Chinese (PRC), empty when there is none.
    std::vector<BYTE> Find(WORD nType, int nId) const
    {
        // The id is passed as an integer, so a resource stored under a name is never found here.
        const HRSRC hInfo = ::FindResourceExW(m_hModule, MAKEINTRESOURCEW(nType),
                                              MAKEINTRESOURCEW(nId), kChinesePrc);
        if (hInfo == nullptr)
            return {};
        // The locked pointer points into the loaded module and stays valid only while m_hModule is
        // loaded, so the bytes are copied out before returning.
        const auto* data =
            static_cast<const BYTE*>(::LockResource(::LoadResource(m_hModule, hInfo)));
        return std::vector<BYTE>(data, data + ::SizeofResource(m_hModule, hInfo));
    }

private:
    HMODULE m_hModule;
};

// A name or an ordinal in a dialog template.
struct SNameOrOrdinal {
    // Holds the name in the string form; it stays empty, with ordinal 0, when the template holds
    // the 0x0000 marker for none.
    std::wstring name;
    WORD ordinal = 0;  // 0 when a name (or nothing) is given
};

// One control as read from a DLGITEMTEMPLATEEX; the help id and the creation data are skipped, not
// kept.
struct SItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int nId = 0;
    SNameOrOrdinal windowClass;
    SNameOrOrdinal title;
};

// The dialog header and its controls in template order; pointSize and typeface stay 0 and empty
// unless the style carries DS_SETFONT.
struct SDialog {
    DWORD style = 0;
    DWORD exStyle = 0;
    short cx = 0, cy = 0;
    std::wstring caption;
    WORD pointSize = 0;
    std::wstring typeface;
    std::vector<SItem> items;
};

// Reads an extended dialog template (DLGTEMPLATEEX and DLGITEMTEMPLATEEX).
class CTemplateReader {
public:
    // Holds a reference to bytes, so the vector must outlive the reader; each test makes and uses
    // the reader within one expression.
    explicit CTemplateReader(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}

    // Walks the template front to back. Each accessor advances m_pos, so the order of the calls is
    // the layout itself, and no step may be dropped even when its value goes unused.
    SDialog Read()
    {
        SDialog dlg;
        const WORD version = Word();
        const WORD signature = Word();
        EXPECT_EQ(version, 1);
        EXPECT_EQ(signature, 0xFFFF);
        Dword();  // help id
        dlg.exStyle = Dword();
        dlg.style = Dword();
        const WORD count = Word();
        // The dialog's x and y, read only to step past them; position is not compared.
        Short();
        Short();
        dlg.cx = Short();
        dlg.cy = Short();
        NameOrOrdinal();  // menu
        NameOrOrdinal();  // window class
        dlg.caption = String();
        // The font block exists only with DS_SETFONT, and reading it without the check would shift
        // every later field.
        if (dlg.style & DS_SETFONT) {
            dlg.pointSize = Word();
            Word();  // weight
            // Italic and character set are one byte each, consumed together as a single word.
            Word();  // italic, character set
            dlg.typeface = String();
        }
        for (WORD i = 0; i < count; ++i) {
            // Each item starts on a 4-byte boundary counted from the start of the resource; a
            // previous item ending at offset 26 puts the next one at 28.
            Align();
            SItem item;
            Dword();  // help id
            item.exStyle = Dword();
            item.style = Dword();
            item.x = Short();
            item.y = Short();
            item.cx = Short();
            item.cy = Short();
            item.nId = static_cast<int>(Dword());
            item.windowClass = NameOrOrdinal();
            item.title = NameOrOrdinal();
            // The word is the byte count of the creation data that follows; adding it skips those
            // bytes, and a count of 0 skips nothing.
            m_pos += Word();  // creation data
            dlg.items.push_back(item);
        }
        return dlg;
    }

private:
    // Past the end it returns 0 but still advances, so a truncated template ends its strings and
    // reads as zero fields instead of reading outside the vector.
    WORD Word()
    {
        WORD value = 0;
        if (m_pos + 2 <= m_bytes.size())
            std::memcpy(&value, m_bytes.data() + m_pos, 2);
        m_pos += 2;
        return value;
    }
    short Short() { return static_cast<short>(Word()); }
    DWORD Dword()
    {
        // Low word first, then the high word shifted up: the words 0x0003 then 0x0001 give
        // 0x00010003.
        const DWORD low = Word();
        return low | (static_cast<DWORD>(Word()) << 16);
    }
    std::wstring String()
    {
        std::wstring text;
        // Stops at the terminating zero; past the end Word returns 0, and the position check stops
        // the loop there as well.
        for (WORD c = Word(); c != 0 && m_pos <= m_bytes.size(); c = Word())
            text.push_back(static_cast<wchar_t>(c));
        return text;
    }
    SNameOrOrdinal NameOrOrdinal()
    {
        // The first word chooses the form: 0 means none, 0xFFFF means an ordinal in the next word,
        // and any other value is the first character of a zero-terminated name.
        const WORD first = Word();
        if (first == 0)
            return {};
        if (first == 0xFFFF)
            return {{}, Word()};
        // Steps back so that String reads that first character again as part of the name.
        m_pos -= 2;
        return {String(), 0};
    }
    // Rounds up to a multiple of 4: positions 25 through 28 all give 28.
    void Align() { m_pos = (m_pos + 3) & ~std::size_t{3}; }

    const std::vector<BYTE>& m_bytes;
    std::size_t m_pos = 0;
};

// The window class of each kind of control, and the bits of the style that
// hold its type. A resource compiler may store a predefined class by its
// atom or by its name.
struct SKindForm {
    // The atom and the name stand for the same predefined class; IsClass compares whichever form
    // the template holds.
    WORD classAtom;  // 0: no predefined atom
    const wchar_t* className;
    // A typeMask of 0 makes the type check pass for any style, so Edit, IP address and ListBox
    // controls are checked by class only.
    DWORD typeMask;
    DWORD type;
};

// ComboBox uses mask 0x3, the low two style bits that select simple, drop-down or drop-down list;
// Picture shares the Static class with Label and differs only by the SS_ICON type.
SKindForm FormOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label: return {0x0082, L"Static", SS_TYPEMASK, SS_LEFT};
    case ControlKind::Picture: return {0x0082, L"Static", SS_TYPEMASK, SS_ICON};
    case ControlKind::PushButton: return {0x0080, L"Button", BS_TYPEMASK, BS_PUSHBUTTON};
    case ControlKind::DefPushButton: return {0x0080, L"Button", BS_TYPEMASK, BS_DEFPUSHBUTTON};
    case ControlKind::GroupBox: return {0x0080, L"Button", BS_TYPEMASK, BS_GROUPBOX};
    case ControlKind::RadioButton: return {0x0080, L"Button", BS_TYPEMASK, BS_AUTORADIOBUTTON};
    case ControlKind::ComboBox: return {0x0085, L"ComboBox", 0x3, CBS_DROPDOWN};
    case ControlKind::Edit: return {0x0081, L"Edit", 0, 0};
    case ControlKind::IpAddress: return {0, WC_IPADDRESSW, 0, 0};
    case ControlKind::ListBox: return {0x0083, L"ListBox", 0, 0};
    }
    return {};
}

// An ordinal is compared with the atom and a name is compared case-insensitively; the IP address
// kind has atom 0, so it matches only when stored by name.
bool IsClass(const SNameOrOrdinal& windowClass, const SKindForm& form)
{
    if (windowClass.ordinal != 0)
        return windowClass.ordinal == form.classAtom;
    return ::lstrcmpiW(windowClass.name.c_str(), form.className) == 0;
}

// The window-style bit that stands for one of the table's styles on a kind
// of control; 0 where the style means nothing to that kind (the bit then
// belongs to the control's own type).
DWORD StyleBit(ControlStyle style, ControlKind kind)
{
    switch (style) {
    case kStyleTabStop: return WS_TABSTOP;
    case kStyleGroup: return WS_GROUP;
    case kStyleDisabled: return WS_DISABLED;
    case kStyleVScroll: return WS_VSCROLL;
    case kStyleBorder: return WS_BORDER;
    // Sort is a list-box bit on a ListBox and a combo-box bit on a ComboBox; on an Edit it gives 0
    // and the comparison loop skips it.
    case kStyleSort:
        return kind == ControlKind::ListBox    ? LBS_SORT
               : kind == ControlKind::ComboBox ? CBS_SORT
                                               : 0;
    case kStyleNotify: return kind == ControlKind::ListBox ? LBS_NOTIFY : 0;
    case kStyleNoIntegralHeight: return kind == ControlKind::ListBox ? LBS_NOINTEGRALHEIGHT : 0;
    case kStyleAutoHScroll: return kind == ControlKind::Edit ? ES_AUTOHSCROLL : 0;
    case kStyleNoPrefix: return kind == ControlKind::Label ? SS_NOPREFIX : 0;
    default: return 0;
    }
}

// The styles the comparison walks through; a table style not listed here is never checked against
// the template.
constexpr ControlStyle kStyles[] = {
    kStyleTabStop,          kStyleGroup,       kStyleDisabled, kStyleSort,
    kStyleVScroll,          kStyleAutoHScroll, kStyleBorder,   kStyleNotify,
    kStyleNoIntegralHeight, kStyleNoPrefix,
};

// Every control of the table, in its order, with its id, class, caption,
// rectangle and the styles the tool relies on; nothing more in the template.
void ExpectTemplateMatches(const SDialog& dlg, const SDialogTemplate& table)
{
    // The table's caption is widened first, so both sides are compared as UTF-16.
    EXPECT_EQ(dlg.caption, Widen(table.caption));
    EXPECT_EQ(dlg.cx, table.cx);
    EXPECT_EQ(dlg.cy, table.cy);
    EXPECT_EQ(dlg.pointSize, table.nFontPointSize);
    EXPECT_EQ(dlg.typeface, L"MS Shell Dlg");
    EXPECT_EQ((dlg.style & WS_MINIMIZEBOX) != 0, table.bMinimizeBox);
    // The maximize box must be absent on every dialog, while the minimize box follows the table.
    EXPECT_EQ(dlg.style & WS_MAXIMIZEBOX, 0u);
    EXPECT_NE(dlg.style & DS_MODALFRAME, 0u);
    EXPECT_NE(dlg.style & WS_SYSMENU, 0u);
    EXPECT_NE(dlg.style & WS_CAPTION, 0u);

    // An ASSERT here returns from this function, so with a different count no item is compared,
    // and a shifted index raises no cascade of mismatches.
    ASSERT_EQ(dlg.items.size(), table.controls.size());
    for (std::size_t i = 0; i < dlg.items.size(); ++i) {
        const SItem& item = dlg.items[i];
        const SControlTemplate& control = table.controls[i];
        // Adds the table's control name and its index to every failure below.
        SCOPED_TRACE(std::string(control.pszName) + " at position " + std::to_string(i));

        EXPECT_EQ(item.nId, control.nId);
        EXPECT_EQ(item.x, control.x);
        EXPECT_EQ(item.y, control.y);
        EXPECT_EQ(item.cx, control.cx);
        EXPECT_EQ(item.cy, control.cy);

        const SKindForm form = FormOf(control.kind);
        EXPECT_TRUE(IsClass(item.windowClass, form))
            << Narrow(item.windowClass.name) << " #" << item.windowClass.ordinal;
        // Only the type bits are compared: a plain push button in the template fails against
        // BS_DEFPUSHBUTTON in the table even when every other bit is equal.
        EXPECT_EQ(item.style & form.typeMask, form.type);

        // A picture's title is the ordinal of the icon resource, not a text.
        if (control.kind == ControlKind::Picture) {
            EXPECT_EQ(item.title.ordinal, IDR_MAINFRAME);
        } else {
            EXPECT_EQ(item.title.name, Widen(control.caption));
        }

        for (const ControlStyle style : kStyles) {
            const DWORD bit = StyleBit(style, control.kind);
            if (bit == 0)
                continue;
            // Checked both ways: a bit set in the template but absent from the table fails just as
            // the reverse does.
            EXPECT_EQ((item.style & bit) != 0, (control.styles & style) != 0)
                << "style bit 0x" << std::hex << bit;
        }
    }
}

class ProgramResources : public ::testing::Test {
protected:
    // Stops every test early, naming the path, when the executable could not be loaded.
    void SetUp() override { ASSERT_NE(program.Module(), nullptr) << VADIRE_EXE_PATH; }

    CProgramResources program;
};

TEST_F(ProgramResources, MainDialogTemplateIsTemplate102ControlByControl)
{
    const std::vector<BYTE> bytes = program.Find(kTypeDialog, IDD_MAIN);
    ASSERT_FALSE(bytes.empty());
    const SDialog dlg = CTemplateReader(bytes).Read();
    ExpectTemplateMatches(dlg, MainDialogTemplate());
    // Beyond the shared checks, the main dialog must open centred and visible, and carry
    // WS_EX_APPWINDOW.
    EXPECT_NE(dlg.style & DS_CENTER, 0u);
    EXPECT_NE(dlg.style & WS_VISIBLE, 0u);
    EXPECT_NE(dlg.exStyle & WS_EX_APPWINDOW, 0u);
}

TEST_F(ProgramResources, AboutBoxTemplateIsTemplate100ControlByControl)
{
    const std::vector<BYTE> bytes = program.Find(kTypeDialog, IDD_ABOUTBOX);
    ASSERT_FALSE(bytes.empty());
    const SDialog dlg = CTemplateReader(bytes).Read();
    ExpectTemplateMatches(dlg, AboutDialogTemplate());
    // Placed by its owner when it opens, and shown by the modal run.
    EXPECT_EQ(dlg.style & (DS_CENTER | WS_VISIBLE), 0u);
}

TEST_F(ProgramResources, AboutEntryTextIsString101)
{
    const wchar_t* text = nullptr;
    // With a buffer length of 0, LoadStringW stores a read-only pointer to the string inside the
    // module and returns its length; that string is not zero-terminated, hence the length-bounded
    // wstring.
    const int nLength =
        ::LoadStringW(program.Module(), IDS_ABOUTBOX, reinterpret_cast<wchar_t*>(&text), 0);
    ASSERT_GT(nLength, 0);
    // Compared with the text that the other front ends load for the same id.
    EXPECT_EQ(std::wstring(text, static_cast<std::size_t>(nLength)),
              Widen(LoadStringResource(IDS_ABOUTBOX)));
}

TEST_F(ProgramResources, IconGroup128HoldsThirteenImagesInOrder)
{
    const std::vector<BYTE> bytes = program.Find(kTypeGroupIcon, IDR_MAINFRAME);
    ASSERT_GE(bytes.size(), 6u);
    // Reads a little-endian word at a byte offset; after the size assertion, every offset used is
    // within bytes.
    const auto word = [&](std::size_t offset) {
        WORD value = 0;
        std::memcpy(&value, bytes.data() + offset, 2);
        return value;
    };
    // The group header is 6 bytes with the image count at offset 4, and each entry after it takes
    // 14 bytes, so 13 images make 6 + 14 * 13 = 188 bytes.
    const WORD count = word(4);
    ASSERT_EQ(count, 13);
    ASSERT_EQ(bytes.size(), 6u + 14u * count);

    struct SImage {
        int size;
        int bits;
        bool operator==(const SImage&) const = default;
    };
    std::vector<SImage> images;
    for (WORD i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 14 * i;
        // A width byte of 0 stands for 256; the entry's bit count is the word at offset 6 within
        // it.
        const int size = bytes[entry] == 0 ? 256 : bytes[entry];
        images.push_back({size, word(entry + 6)});
    }
    const std::vector<SImage> expected = {
        {48, 4}, {32, 4},   {24, 4},  {16, 4},  {48, 8},  {32, 8},  {24, 8},
        {16, 8}, {256, 32}, {48, 32}, {32, 32}, {24, 32}, {16, 32},
    };
    // Compared as a whole vector, so the order of the images counts as well as their sizes and
    // depths.
    EXPECT_TRUE(images == expected);
}

// A string of the version information's Chinese (PRC), code page 936 block.
std::wstring VersionString(const std::vector<BYTE>& info, const wchar_t* name)
{
    // The block name is language 0x0804 followed by code page 936 (0x03A8), written in hex.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\080403a8\\") + name;
    void* value = nullptr;
    UINT length = 0;
    // A missing value returns a marker text, so the failed expectation prints that rather than an
    // empty string.
    if (!::VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0)
        return L"(missing)";
    // length counts the terminating zero in characters, hence length - 1.
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST_F(ProgramResources, VersionInformationIs1003InChineseCodePage936)
{
    const std::wstring path = Widen(WinePath(VADIRE_EXE_PATH));
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The most significant words hold major and minor, the least significant build and revision:
    // 0x00010000 and 0x00000003 read as 1.0.0.3.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000003u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000003u);
    // Only the flags the mask marks as valid are looked at, and none of them may be set.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    EXPECT_EQ(VersionString(info, L"FileDescription"), L"TODO: QZ Configuration Tool");
    EXPECT_EQ(VersionString(info, L"FileVersion"), L"1.0.0.3");
    EXPECT_EQ(VersionString(info, L"InternalName"), L"VADire.exe");
    EXPECT_EQ(VersionString(info, L"OriginalFilename"), L"VADire.exe");
    EXPECT_EQ(VersionString(info, L"ProductName"), Widen("TODO: <产品名>"));
    EXPECT_EQ(VersionString(info, L"ProductVersion"), L"1.0.0.3");

    WORD* translation = nullptr;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                                 reinterpret_cast<void**>(&translation), &length));
    ASSERT_GE(length, 4u);
    // The first translation pair must be language 0x0804 with code page 936, the same as the
    // string block read above.
    EXPECT_EQ(translation[0], 0x0804);
    EXPECT_EQ(translation[1], 936);
}

TEST_F(ProgramResources, ManifestAsksForCommonControls6AsInvokerAndDpiAwareness)
{
    // Id 1 is where an executable's manifest is read from.
    const std::vector<BYTE> bytes = program.Find(kTypeManifest, 1);
    ASSERT_FALSE(bytes.empty());
    // Treats the bytes as text and looks for each piece anywhere in it, so attribute order and
    // spacing are not checked.
    const std::string manifest(bytes.begin(), bytes.end());
    for (const char* piece : {
             R"(name="Microsoft.Windows.Common-Controls")",
             R"(version="6.0.0.0")",
             R"(publicKeyToken="6595b64144ccf1df")",
             R"(level="asInvoker")",
             R"(uiAccess="false")",
             R"(>true</dpiAware>)",
         })
        EXPECT_NE(manifest.find(piece), std::string::npos) << piece;
}

}  // namespace
