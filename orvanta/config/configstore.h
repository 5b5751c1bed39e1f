#pragma once
// Bounded access of the editor to the program's configuration image (the CFG pointer): reads
// outside the image give zeros, writes outside it are dropped, so an item's address can never
// reach past the image.

#include <QByteArray>
#include <cstdint>

uint32_t CfgWord(uint32_t offset);
void SetCfgWord(uint32_t offset, uint32_t value);
// The bytes [offset, offset + length), zeros where they pass the image's end.
QByteArray CfgField(uint32_t offset, int length);
// The text of at most length bytes at the offset, ended by the first zero byte.
QByteArray CfgText(uint32_t offset, int length);
// Writes the first length bytes of the text at the offset, zero-filled to length bytes.
void SetCfgText(uint32_t offset, int length, const QByteArray& text);
