// Ports from the registry tree HKLM\Enum (enumerator, device, instance keys).
#include "tests/ports/FakePlatformTest.h"

namespace {

using EnumWalk = FakePlatformTest<>;

TEST_F(EnumWalk, RecordsFromPortNameAndFriendlyName)
{
    // Selects the HKLM\Enum walk instead of device sets, so the values set below are what Collect
    // reads.
    UseEnumWalk();
    m_platform.SetTextValue("Enum\\ACPI\\*PNP0501\\0000", "PORTNAME", "COM1");
    m_platform.SetTextValue("Enum\\ACPI\\*PNP0501\\0000", "FRIENDLYNAME",
                            "Communications Port (COM1)");
    // Instance 0001 has a FRIENDLYNAME but no PORTNAME, and the expected list has no record for
    // it: the port name is what lists a key.
    m_platform.SetTextValue("Enum\\ACPI\\*PNP0501\\0001", "FRIENDLYNAME", "No port name (COM9)");
    // With no FRIENDLYNAME, both the display name and the description fall back to the port name,
    // as the COM2 record shows.
    m_platform.SetTextValue("Enum\\ACPI\\*PNP0501\\0002", "PORTNAME", "COM2");
    m_platform.SetTextValue("Enum\\USBPORTS\\VID_0403\\0000", "PORTNAME", "COM5");
    m_platform.SetTextValue("Enum\\USBPORTS\\VID_0403\\0000", "FRIENDLYNAME", "USB Serial (COM5)");

    EXPECT_EQ(Collect(),
              SerInfoArray({{"\\\\.\\COM1", "COM1", "Communications Port (COM1)", FALSE,
                             "Communications Port"},
                            {"\\\\.\\COM2", "COM2", "COM2", FALSE, "COM2"},
                            {"\\\\.\\COM5", "COM5", "USB Serial (COM5)", TRUE, "USB Serial"}}));
}

TEST_F(EnumWalk, SameComNameKeepsFirstPlaceWithLaterValues)
{
    UseEnumWalk();
    m_platform.SetTextValue("Enum\\Root\\*PNP0501\\0000", "PORTNAME", "COM1");
    m_platform.SetTextValue("Enum\\Root\\*PNP0501\\0000", "FRIENDLYNAME", "First (COM1)");
    m_platform.SetTextValue("Enum\\Root\\*PNP0501\\0001", "PORTNAME", "COM2");
    // This later USB key reuses COM1. The first record keeps its place but takes this key's
    // values, so its display becomes plain "COM1" and its USB flag TRUE.
    m_platform.SetTextValue("Enum\\USBPORTS\\VID_0403\\0000", "PORTNAME", "COM1");
    // Names are compared by exact case, so "com2" is not a duplicate of COM2 and adds a third
    // record.
    m_platform.SetTextValue("Enum\\USBPORTS\\VID_0403\\0001", "PORTNAME", "com2");

    EXPECT_EQ(Collect(), SerInfoArray({{"\\\\.\\COM1", "COM1", "COM1", TRUE, "COM1"},
                                       {"\\\\.\\COM2", "COM2", "COM2", FALSE, "COM2"},
                                       {"\\\\.\\com2", "com2", "com2", TRUE, "com2"}}));
}

TEST_F(EnumWalk, FailingEnumerationEndsTheWalkSilently)
{
    UseEnumWalk();
    m_platform.SetTextValue("Enum\\Root\\*PNP0501\\0000", "PORTNAME", "COM1");
    // Enumerating subkeys is refused, so the walk stops with no records. Unlike a failure to open
    // a key, this throws nothing, and Collect returns an empty array.
    m_platform.FailCall(PortCall::RegEnumKeyEx, ERROR_ACCESS_DENIED);

    EXPECT_TRUE(Collect().empty());
}

// One table row: a single instance key Enum\<enumerator>\<device>\0000 with PORTNAME COM3, whether
// it should be listed, and, if so, the USB flag it should carry.
struct AcceptRow {
    const char* name;
    const char* enumerator;
    const char* device;
    bool accepted;
    BOOL onUsb;
};

// Lets gtest show a row by its name alone.
void PrintTo(const AcceptRow& row, std::ostream* out) { *out << row.name; }

class DeviceKeyAcceptance : public FakePlatformTest<::testing::TestWithParam<AcceptRow>> {};

TEST_P(DeviceKeyAcceptance, PortKeysOnlyWhereTheyBelong)
{
    UseEnumWalk();
    m_platform.SetTextValue(std::string("Enum\\") + GetParam().enumerator + "\\" +
                                GetParam().device + "\\0000",
                            "PORTNAME", "COM3");

    const SerInfoArray ports = Collect();

    // ASSERT stops the test before ports[0] is read when nothing was listed.
    ASSERT_EQ(ports.size(), GetParam().accepted ? 1u : 0u);
    if (GetParam().accepted) {
        EXPECT_EQ(ports[0].m_bOnUsb, GetParam().onUsb);
    }
}

// Only the device names *PNP0501 and *PNP0500 are accepted, and only in that exact case. Under an
// enumerator spelled exactly USBPORTS, any device name is accepted and marked as USB. Spelled
// usbports in lower case, it counts as an ordinary enumerator.
INSTANTIATE_TEST_SUITE_P(
    Keys, DeviceKeyAcceptance,
    ::testing::Values(
        AcceptRow{"Pnp0501", "Root", "*PNP0501", true, FALSE},
        AcceptRow{"Pnp0500", "ISAPNP", "*PNP0500", true, FALSE},
        AcceptRow{"LowerCasePnp0501Skipped", "Root", "*pnp0501", false, FALSE},
        AcceptRow{"OtherDeviceSkipped", "Root", "PNP0C0F", false, FALSE},
        AcceptRow{"AnyNameUnderUsbPorts", "USBPORTS", "VID_0403&PID_6001", true, TRUE},
        AcceptRow{"LowerCaseNameUnderUsbPorts", "USBPORTS", "*pnp0501", true, TRUE},
        AcceptRow{"LowerCaseUsbPortsIsOrdinary", "usbports", "VID_0403&PID_6001", false, FALSE},
        AcceptRow{"Pnp0501UnderLowerCaseUsbPortsNotUsb", "usbports", "*PNP0501", true, FALSE}),
    RowName<AcceptRow>);

// A key name of 128 characters does not fit the 128-character buffer with
// its NUL: it ends its level, and the keys after it are not visited.
enum class Level { Enumerator, Device, Instance };

// One row: the level at which a key of the given length is added, before the port key
// Enum\USBPORTS\VID_0403\0000, and whether that port key is still reached.
struct KeyNameRow {
    const char* name;
    Level level;
    std::size_t length;
    bool laterKeyVisited;
};

void PrintTo(const KeyNameRow& row, std::ostream* out) { *out << row.name; }

class KeyNameLength : public FakePlatformTest<::testing::TestWithParam<KeyNameRow>> {};

TEST_P(KeyNameLength, LongNameEndsItsLevel)
{
    UseEnumWalk();
    // 127 characters plus the NUL take exactly 128 slots and fit; 128 characters need 129.
    const std::string longName(GetParam().length, 'k');
    switch (GetParam().level) {
    case Level::Enumerator: m_platform.AddKey("Enum\\" + longName); break;
    case Level::Device: m_platform.AddKey("Enum\\USBPORTS\\" + longName); break;
    case Level::Instance: m_platform.AddKey("Enum\\USBPORTS\\VID_0403\\" + longName); break;
    }
    m_platform.SetTextValue("Enum\\USBPORTS\\VID_0403\\0000", "PORTNAME", "COM4");

    // The port key is the only one with a PORTNAME, so one record means the walk went past the
    // long key.
    EXPECT_EQ(Collect().size(), GetParam().laterKeyVisited ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, KeyNameLength,
    ::testing::Values(KeyNameRow{"Enumerator127Fits", Level::Enumerator, 127, true},
                      KeyNameRow{"Enumerator128Ends", Level::Enumerator, 128, false},
                      KeyNameRow{"Device127Fits", Level::Device, 127, true},
                      KeyNameRow{"Device128Ends", Level::Device, 128, false},
                      KeyNameRow{"Instance127Fits", Level::Instance, 127, true},
                      KeyNameRow{"Instance128Ends", Level::Instance, 128, false}),
    RowName<KeyNameRow>);

// One row: the raw bytes of PORTNAME and, when not empty, of FRIENDLYNAME, whether the key is
// listed, and the names expected if it is.
struct ValueRow {
    const char* name;
    std::string portNameBytes;      // as stored, NUL included where there is one
    std::string friendlyNameBytes;  // empty: no such value
    bool listed;
    std::string expectedComName;
    std::string expectedDisplayName;
};

void PrintTo(const ValueRow& row, std::ostream* out) { *out << row.name; }

class ValueLength : public FakePlatformTest<::testing::TestWithParam<ValueRow>> {};

TEST_P(ValueLength, ValuesBeyond128BytesCannotBeRead)
{
    UseEnumWalk();
    const std::string key = "Enum\\Root\\*PNP0501\\0000";
    // SetValueBytes stores the bytes exactly as given, so a row decides whether a NUL ends the
    // value and how long the data is.
    m_platform.SetValueBytes(key, "PORTNAME", GetParam().portNameBytes);
    if (!GetParam().friendlyNameBytes.empty())
        m_platform.SetValueBytes(key, "FRIENDLYNAME", GetParam().friendlyNameBytes);

    const SerInfoArray ports = Collect();

    ASSERT_EQ(ports.size(), GetParam().listed ? 1u : 0u);
    if (GetParam().listed) {
        EXPECT_EQ(ports[0].m_strComName, GetParam().expectedComName);
        EXPECT_EQ(ports[0].m_strDisplayName, GetParam().expectedDisplayName);
    }
}

// 3 + 124 = 127 characters; with its NUL the value is 128 bytes and fits the buffer.
const std::string kName127 = "COM" + std::string(124, '7');
// 3 + 125 = 128 characters; with its NUL it takes 129 bytes, one more than can be read, so that
// key is not listed. The same 128 characters stored without a NUL fill the buffer exactly and are
// read whole.
const std::string kName128 = "COM" + std::string(125, '8');

// The explicit lengths keep embedded NULs, where a plain literal would stop. A FRIENDLYNAME of 129
// bytes cannot be read, yet the port is still listed, with its port name as the display name.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueLength,
    ::testing::Values(
        ValueRow{"PortName127CharactersListed", kName127 + '\0', "", true, kName127, kName127},
        ValueRow{"PortName128CharactersUnlisted", kName128 + '\0', "", false, "", ""},
        ValueRow{"FriendlyNameTooLongLeftToCompletion", std::string("COM1\0", 5),
                 std::string(128, 'f') + '\0', true, "COM1", "COM1"},
        ValueRow{"PortNameCutAtFirstNul", std::string("COM2\0junk\0", 10), "", true, "COM2",
                 "COM2"},
        // Stored without a NUL: the text ends with the data, not past the buffer.
        ValueRow{"UnterminatedPortNameEndsWithItsData", "COM3", "", true, "COM3", "COM3"},
        ValueRow{"Unterminated128BytesFillTheBuffer", kName128, "", true, kName128, kName128}),
    RowName<ValueRow>);

}  // namespace
