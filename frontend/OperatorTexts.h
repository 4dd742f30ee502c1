// The texts the operator sees for an operation, used exactly by every front
// end (the dialog's result list and message boxes, vadire-cli's output).
#pragma once

namespace optexts {

inline constexpr const char* kSelectPort = "请选择一个串口.";
inline constexpr const char* kNotSupported = "这个指令目前不支持.";
inline constexpr const char* kReadNotSupported = "读取不支持.";
inline constexpr const char* kRiskyConfirm = "这个指令风险较大，是否继续(Y/N)?";
inline constexpr const char* kResultHeader = "通讯结果：";
inline constexpr const char* kFailure = "通讯异常.";

// The fields a refusal names.
inline constexpr const char* kFieldPort = "串口号";
inline constexpr const char* kFieldProductType = "产品类型";
inline constexpr const char* kFieldMac = "MAC地址";
inline constexpr const char* kFieldIp = "IP地址";

}  // namespace optexts
