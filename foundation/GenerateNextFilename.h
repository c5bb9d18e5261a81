#pragma once
// The next free file name, made by putting 1, 2, 3 ... between name and extension (saved
// waveforms, waveform CSV files, a new datalog name). Nothing is reserved: a caller that
// creates the file creates it exclusively and asks again when the name was taken meanwhile.
#include <string>

class CGenerateNextFilename
{
public:
    virtual ~CGenerateNextFilename() = default;

    // The path itself when it is free, else the first free numbered form of it.
    static std::string NextIfExists(const char* path);
    // The four parts joined as they are (no separator is put between them).
    static std::string NextIfExists(const char* drive, const char* dir, const char* name, const char* ext);

    // Always a numbered name: the first free drive+dir+name+n+ext, n = 1, 2, ...
    static std::string NextNumbered(const char* path);
    static std::string NextNumbered(const char* drive, const char* dir, const char* name, const char* ext);
};
