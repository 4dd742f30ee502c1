// Code page 936 (GBK), the 8-bit code page of every text the tool sends,
// receives and lists: where its characters begin and what may follow.
#pragma once

// A byte from 0x81 to 0xFE leads a two-byte character; any other byte is a
// character of its own.
bool IsGbkLeadByte(unsigned char byte);

// The second byte of a two-byte character: 0x40 to 0xFE, except 0x7F.
bool IsGbkTrailByte(unsigned char byte);
