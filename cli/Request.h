// One operation as a command or a plan row asks for it, and the checks the
// dialog makes before anything is sent: the same refusals, the same texts.
#pragma once

#include <optional>
#include <string>

#include "cli/ExitCode.h"
#include "device/DeviceOperation.h"
#include "frontend/CodePage.h"

// The operations vadire-cli offers: the dialog's enabled ones.
enum class CliOperation { ProductType, Mac, Ip, AdEeprom, MainEeprom };

struct SRequest {
    unsigned port = 0;
    CliOperation operation = CliOperation::ProductType;
    bool read = true;
    std::string value;    // UTF-8, a write's value
    bool verify = false;  // MAC writes: read the address back
};

// A request ready to run: the bytes each setter gets.
struct SPrepared {
    SRequest request;
    DeviceOperation op = ProductType;
    std::string wireValue;  // 8-bit (code page 936); IP in "%d.%d.%d.%d"
    bool risky = false;     // asks before it runs
    std::string verifyMac;  // --verify: the 12 hex digits written, lower case
};

struct SRefusal {
    ExitCode code = ExitCode::Refused;
    std::string message;            // the dialog's text where it has one
    bool readNotSupported = false;  // "读取不支持.": the dialog still shows "通讯结果："
};

// Checks and encodes a request; a refusal sends nothing.
struct SPreparation {
    std::optional<SPrepared> prepared;
    SRefusal refusal;
};
SPreparation Prepare(const SRequest& request, const ICodePage& codePage);

// "product-type", "mac", "ip", "ad-eeprom", "main-eeprom".
const char* OperationName(CliOperation operation);
std::optional<CliOperation> OperationFromName(const std::string& name);

// Four decimal fields 0-255 joined by '.', leading zeros allowed: the
// address with the first field in the highest byte.
std::optional<unsigned long> ParseIpAddress(const std::string& text);

// The 12 hex digits of a MAC address in lower case, separators (':', '-',
// '.', blanks) ignored; nothing when it holds anything else or another count.
std::optional<std::string> MacDigits(const std::string& text);
