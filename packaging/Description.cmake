# What the package says about itself, in English and Simplified Chinese:
# the Debian control file and the AppStream metainfo both take it from here.
# Paragraphs are wrapped for the control file (at most 72 columns, a Chinese
# character taking two); the metainfo joins the lines of a paragraph again,
# English with a blank, Chinese without.
set(VADIRE_SUMMARY "Service tool for the settings of retail weighing terminals")
set(VADIRE_SUMMARY_ZH "零售称重终端的配置维护工具")

set(VADIRE_DESCRIPTION
  "VADire reads and writes the identity and network settings of a retail
weighing terminal over a serial line (product type, MAC address, IP
address) and clears its configuration memories. A technician picks a
serial port and an operation in one dialog and presses Read or Write."
  "Two more programs come with it: vadire-cli runs the same operations from
scripts, with results a script can read, and vadire-terminal-sim plays a
terminal on a pseudo-terminal, for trying the tool without a device."
)
set(VADIRE_DESCRIPTION_ZH
  "VADire 通过串口读写零售称重终端的标识与网络设置（产品类型、
MAC 地址、IP 地址），并可清除终端的配置存储器。技术人员在一个
对话框中选择串口和操作，按“读取”或“写入”即可。"
  "另附两个程序：vadire-cli 在脚本中完成同样的操作，结果便于程序
读取；vadire-terminal-sim 在伪终端上模拟一台终端，无需设备即可试用。"
)
