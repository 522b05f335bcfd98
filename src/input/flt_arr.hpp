// Reader of arrays stored as text: numbers separated by blanks, one record
// per line, first index fastest.
#pragma once

#include <span>
#include <string_view>

namespace scintomo {

// Reads the array file cFile of type cType into Array(nx, ny).
//   cType  "ASCII" (the other array types, "BYTE", "SHORT INT", "LONG INT"
//          and "REAL", are reported as not supported and give result 0)
//   Scale, Offset  each value v is stored as Scale v + Offset
//   nx, ny in/out: a zero dimension is determined from the file (the
//          numbers per record, the number of records)
//   Array  at least nx ny values; cells the file does not fill are set to
//          the bad value
// Leading blank lines and lines beginning with ";" are skipped, as are ";"
// lines among the data. Progress and anomalies are reported through Say from
// "iFltArr" (identifiers Format, PreRead, Reading, NotAsc, Incmplt, DirtNaN,
// Stored, NoDim, ReadError). Returns the length of the file name when the
// array was read, 0 when the file cannot be opened or the dimensions cannot
// be determined.
int iFltArr(std::string_view cFile, std::string_view cType, float Scale, float Offset, int& nx,
            int& ny, std::span<float> Array);
// The reading of an ASCII array of iFltArr from a text unit that is already
// open (named cFile in messages); the unit stays open. For readers driven
// from memory.
int iFltArrUnit(int iU, std::string_view cFile, float Scale, float Offset, int& nx, int& ny,
                std::span<float> Array);

}  // namespace scintomo
