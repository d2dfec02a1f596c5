#pragma once
// The result codes shared by every picture loader and bitmap operation of
// the program and by the image-loader modules.

constexpr int kLoadOk = 0;
constexpr int kLoadNoMemory = 1;       // out of memory, or a block that cannot be locked
constexpr int kLoadUnsupported = 2;    // not a supported format
constexpr int kLoadInvalid = 3;        // an invalid bitmap or metafile
constexpr int kLoadUnreadable = 4;     // cannot be opened, ends early or is damaged
constexpr int kLoadLibraryFailure = 5; // any other failure of the Photo CD library
