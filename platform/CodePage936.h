// Code page 936 (GBK), the 8-bit code page of every text the tool sends,
// receives and lists: where its characters begin.
#pragma once

// A byte from 0x81 to 0xFE leads a two-byte character; any other byte is a
// character of its own.
bool IsGbkLeadByte(unsigned char byte);
