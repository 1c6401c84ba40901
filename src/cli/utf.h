// UTF-8 and UTF-16 counting over a script's bytes, which need not be UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <utility>

// Where a byte that is not UTF-8 stands in text sent over a protocol: U+F780..U+F7FF.
constexpr char32_t cByteEscape = 0xF700;

// Length of the valid UTF-8 sequence at the start of S, with its code point in Cp; 0 if none.
int DecodeUtf8(std::string_view S, char32_t &Cp);
void AppendUtf8(std::string &Out, char32_t Cp);

// Bytes that are not UTF-8 become the private-use characters U+F780..U+F7FF, one each, so a
// client that sends a script's bytes as they are is still understood; ScriptBytes turns them
// back into the bytes.
std::string RepairUtf8(std::string_view Body);
// The bytes a text stands for: each escaped byte back as itself.
std::string ScriptBytes(std::string_view Text);

// The UTF-16 columns where the characters holding bytes From..To of Line start and end; a
// character cut by either end is included, bytes past the line's end are left out.
std::pair<int, int> UnitRange(std::string_view Line, size_t From, size_t To);
// The byte of Line where UTF-16 column Column falls: the start of the character it is in;
// the line's size at or past its end.
size_t ByteOfUnit(std::string_view Line, int Column);
